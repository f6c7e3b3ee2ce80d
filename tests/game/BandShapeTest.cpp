// The band's corners, outline, fill box and stretch sound, with the band made and stretched by the
// pointer on a real board.
#include "BandTestSupport.h"
#include "NamedCase.h"

namespace testing_game {
namespace {

using engine::Vec3;
constexpr float kBandY = taut::board::kBandHeight;  // where every band corner and outline point lies

class BandShape : public BandTest {};

TEST_F(BandShape, PressNextToAPostStartsATinyBandThere) {
  start_level(kOpen3x3);
  // (2.9, -1.9) lies in cell (2, 1), a tenth away from post (3, 2) at (3, 0, -2).
  press(2.9f, -1.9f);
  ASSERT_EQ(bands().size(), 1u);
  taut::RubberBand& band = *newest_band();
  EXPECT_VEC3_NEAR(pos_of(band.A), 3.0f, kBandY, -2.0f, 1e-5f);
  EXPECT_VEC3_NEAR(pos_of(band.B), 3.2f, kBandY, -2.0f, 1e-5f);
  EXPECT_VEC3_NEAR(pos_of(band.C), 3.0f, kBandY, -2.2f, 1e-5f);
  EXPECT_VEC3_NEAR(pos_of(band.D), 3.2f, kBandY, -2.2f, 1e-5f);
  EXPECT_VEC3_NEAR(band.fillCollider->size(), 0.001f, 0.001f, 0.001f, 1e-7f);
  EXPECT_TRUE(band.fillCollider->is_trigger);
  EXPECT_TRUE(band.points.empty()) << "no outline before the first drag frame";
  EXPECT_FALSE(band.IsSettled());
}

struct PressCase {
  const char* what;
  const char* level;
  float x, z;    // the press on the board
  bool anchored;
  float ax, az;  // the anchor post, when one is in reach
};
TAUT_CASE_PRINTS_ITS_NAME(PressCase)

class Press : public BandTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(Press, AnchorsAtTheFirstPostWithinHalfACellOrNowhere) {
  const PressCase& k = GetParam();
  start_level(k.level);
  stroke(k.x, k.z, 2.9f, -2.9f, /*let_go=*/false);
  ASSERT_EQ(bands().size(), k.anchored ? 1u : 0u);
  if (k.anchored) {
    EXPECT_VEC3_NEAR(pos_of(newest_band()->A), k.ax, kBandY, k.az, 1e-5f);
  }
  release();
  EXPECT_EQ(plays("rubber_release"), k.anchored ? 1 : 0);
}

// The board with posts on its four outer corners only.
constexpr const char* kCornersOnly = "size x3_3\ngrid\n. . .\n. . .\n. . 9\nposts\n+..+\n....\n....\n+..+\n";

INSTANTIATE_TEST_SUITE_P(
    Band, Press,
    ::testing::Values(
        // Mid-cell, all four corner posts are in reach; the first made (row by row) wins.
        PressCase{"mid_cell_takes_the_first_corner", kOpen3x3, 1.5f, -1.5f, true, 1, -1},
        PressCase{"only_post_in_reach", kOpen3x3, 2.3f, -1.7f, true, 2, -2},
        PressCase{"no_post_in_reach", kCornersOnly, 1.5f, -1.5f, false, 0, 0},
        // The board's press area reaches half a cell past the edge posts, so a finger on the outer
        // side of a corner post still takes it; farther out is off the board.
        PressCase{"outside_the_corner_post", kOpen3x3, -0.3f, 0.3f, true, 0, 0},
        PressCase{"off_the_board", kOpen3x3, -0.8f, 0.8f, false, 0, 0}),
    testing_support::CaseName());

TEST_F(BandShape, DraggedSquareOutlineBulgesAndSettledOneSitsInside) {
  start_level(kOpen3x3);
  engine::Ref<taut::RubberBand> ref = stroke(0.1f, -0.1f, 2.0f, -2.0f, /*let_go=*/false);
  ASSERT_TRUE(ref);
  taut::RubberBand& band = *ref;
  EXPECT_VEC3_NEAR(pos_of(band.D), 2.0f, kBandY, -2.0f, 1e-3f);
  const auto& drawn = band.Line->positions();
  ASSERT_EQ(drawn.size(), 9u);
  const float d = 0.1f / std::sqrt(2.0f);
  EXPECT_VEC3_NEAR(drawn[0], -d, kBandY, d, 1e-3f);
  EXPECT_VEC3_NEAR(drawn[8], -d, kBandY, d, 1e-3f);
  EXPECT_VEC3_NEAR(drawn[1], 1.0f, kBandY, 0.075f, 1e-3f);
  // B pinches in towards the centre; the pulled corner D bulges out.
  EXPECT_VEC3_NEAR(drawn[2], 2.0f - 0.15f / std::sqrt(2.0f), kBandY, -0.15f / std::sqrt(2.0f), 1e-3f);
  EXPECT_VEC3_NEAR(drawn[4], 2.0f + d, kBandY, -2.0f - d, 1e-3f);

  release();
  seconds(0.3);
  ASSERT_TRUE(ref) << "a 2 by 2 band stays";
  ASSERT_EQ(band.points.size(), 9u);
  EXPECT_VEC3_NEAR(band.points[1], 1.0f, kBandY, -0.075f, 1e-4f);
  EXPECT_VEC3_NEAR(band.points[0], d, kBandY, -d, 1e-4f);
  EXPECT_VEC3_NEAR(band.points[2], 2.0f - d, kBandY, -d, 1e-4f);
  // Drawn, it is hooked on its posts: corners on them, edges straight between.
  ASSERT_EQ(band.Line->positions().size(), 9u);
  EXPECT_VEC3_NEAR(band.Line->positions()[0], 0.0f, kBandY, 0.0f, 1e-4f);
  EXPECT_VEC3_NEAR(band.Line->positions()[1], 1.0f, kBandY, 0.0f, 1e-4f);
  EXPECT_VEC3_NEAR(band.Line->positions()[4], 2.0f, kBandY, -2.0f, 1e-4f);
}

// On every board size, a placed band's drawn corners and the balls of its raised posts fall on
// the same pixels.
TEST_F(BandShape, APlacedBandsCornersSitOnItsPostsHeadsOnEveryBoard) {
  const struct {
    const char* size;
    int w, h;
  } boards[] = {{"x3_3", 3, 3}, {"x5_5", 5, 5}, {"x5_9", 5, 9}, {"x9_9", 9, 9}, {"x9_12", 9, 12}};
  for (const auto& b : boards) {
    SCOPED_TRACE(b.size);
    // Open but for a 9 in the far corner, out of the test band's way.
    std::string level = std::string("size ") + b.size + "\ngrid\n";
    for (int r = 0; r < b.h; ++r)
      for (int c = 0; c < b.w; ++c) level += (r == b.h - 1 && c == b.w - 1) ? "9\n" : c == b.w - 1 ? ".\n" : ". ";
    TearDown();
    script_ = engine::InputScript{};
    start_level(level, /*walkthrough_done=*/true);
    // A band from the top-left post to (2, 2), placed and given time for its posts to rise.
    engine::Ref<taut::RubberBand> ref = stroke(0.1f, -0.1f, 2.0f, -2.0f);
    seconds(0.8);
    ASSERT_TRUE(ref);
    auto* cam = scene().find_object_of_type<engine::Camera>();
    ASSERT_NE(cam, nullptr);
    const auto& drawn = ref->Line->positions();
    ASSERT_EQ(drawn.size(), 9u);
    const int corner_posts[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};  // A, B, D, C: points 0, 2, 4, 6
    for (int k = 0; k < 4; ++k) {
      engine::GameObject* ball = post(corner_posts[k][0], corner_posts[k][1]).transform().child(0)->transform().child(0);
      ASSERT_NE(ball, nullptr);
      engine::Vec3 head = cam->world_to_screen(ball->transform().position());
      engine::Vec3 corner = cam->world_to_screen(drawn[static_cast<std::size_t>(2 * k)]);
      EXPECT_NEAR(corner.x, head.x, 1.0f) << "corner " << k;
      EXPECT_NEAR(corner.y, head.y, 1.0f) << "corner " << k;
    }
  }
}

TEST_F(BandShape, CornersOnOnePointGiveNineEqualOutlinePoints) {
  start_level(kOpen3x3);
  // Released next to its own post, D snaps back onto the anchor and B and C follow it there.
  engine::Ref<taut::RubberBand> band = stroke(1.1f, -1.1f, 1.2f, -1.2f);
  seconds(0.15);
  ASSERT_TRUE(band) << "its removal takes a little longer";
  ASSERT_EQ(band->points.size(), 9u);
  for (const Vec3& p : band->points) EXPECT_VEC3_NEAR(p, 1.0f, kBandY, -1.0f, 1e-5f);
}

struct FillCase {
  const char* what;
  float dx, dz;          // pointer offset from the anchor post (0, 0)
  float size_x, size_z;  // fill box size expected
};
TAUT_CASE_PRINTS_ITS_NAME(FillCase)

class FillBox : public BandTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillBox, FollowsTheBandInsetByAQuarterOnEachSide) {
  const FillCase& c = GetParam();
  start_level(kOpen3x3);
  engine::Ref<taut::RubberBand> ref = stroke(0.05f, -0.05f, c.dx, c.dz, /*let_go=*/false);
  step();
  ASSERT_TRUE(ref);
  taut::RubberBand& band = *ref;
  EXPECT_NEAR(band.fillCollider->size().x, c.size_x, 1e-4f);
  EXPECT_NEAR(band.fillCollider->size().z, c.size_z, 1e-4f);
  EXPECT_GE(band.fillCollider->size().x, 0.0f);
  EXPECT_GE(band.fillCollider->size().z, 0.0f);
  if (c.size_x > 0.01f) {
    EXPECT_VEC3_NEAR(band.fillCollider->center(), c.dx / 2, kBandY, c.dz / 2, 2e-3f);
  }
}

// On the 3x3 board the band's reach is 4.25, so tension 0.04 is a stretch of 0.17.
INSTANTIATE_TEST_SUITE_P(
    Band, FillBox,
    ::testing::Values(FillCase{"wide", 2.0f, -1.5f, 1.5f, 1.0f},
                      FillCase{"narrow_is_clamped_not_negative", 0.3f, -2.0f, 0.0f, 1.5f},
                      FillCase{"shallow_is_clamped_not_negative", 2.0f, -0.2f, 1.5f, 0.0f},
                      FillCase{"slack_is_a_speck", 0.11f, -0.11f, 0.001f, 0.001f},
                      FillCase{"just_taut_enough_has_its_inset_size", 0.13f, -0.13f, 0.0f, 0.0f}),
    testing_support::CaseName());

TEST_F(BandShape, StretchSoundPlaysOnceAtTheFirstRealStretch) {
  start_level(kOpen3x3);
  press(0.05f, -0.05f);
  // Tension 0.2 on this board is a stretch of 0.85; a short pull stays quiet.
  move(0.4f, -0.4f);
  move(0.5f, -0.5f);
  step(2);
  EXPECT_EQ(plays("rubber_stretch"), 0);
  move(2.0f, -2.0f);
  move(2.0f, -2.0f);
  EXPECT_EQ(plays("rubber_stretch"), 1);
  move(0.3f, -0.3f);
  move(0.3f, -0.3f);
  move(2.9f, -2.9f);
  move(2.9f, -2.9f);
  release();
  seconds(0.5);
  EXPECT_EQ(plays("rubber_stretch"), 1);
  EXPECT_EQ(plays("rubber_release"), 1);
}

}  // namespace
}  // namespace testing_game
