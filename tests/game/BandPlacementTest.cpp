// Releasing a band: the snap onto a post, the size check a moment later, removal when no post is in
// reach, bands dragged over other bands, and taps on placed bands.
#include "BandTestSupport.h"
#include "NamedCase.h"
#include "scenes/Look.h"

namespace testing_game {
namespace {

using engine::Vec3;
constexpr float kBandY = taut::board::kBandHeight;  // where every band corner and outline point lies

// Frames from the release to the moment the snap's delayed checks fall due (0.1 s).
constexpr int kSnapFrames = 6;

struct ReleaseCase {
  const char* what;
  float px, pz;  // press, next to the anchor post
  float rx, rz;  // where the pointer was last dragged before letting go
  bool kept;
  Vec3 a, b, c, d;  // corners once snapped
  int cells;        // cells collected by a kept band
};
TAUT_CASE_PRINTS_ITS_NAME(ReleaseCase)

class Release : public BandTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Release, SnapsOntoTheNearestPostAndKeepsOnlyBandsOfACellOrMore) {
  const ReleaseCase& k = GetParam();
  start_level(kOpen3x3);
  engine::Ref<taut::RubberBand> band(stroke(k.px, k.pz, k.rx, k.rz));
  ASSERT_TRUE(band);
  EXPECT_TRUE(band->IsSettled()) << "settled at the release itself";
  EXPECT_EQ(plays("rubber_release"), 1);
  step(kSnapFrames - 1);
  ASSERT_TRUE(band);
  EXPECT_FALSE(band->IsDestroyed()) << "the size check waits for the snap";
  EXPECT_EQ(band->GetGridCounts(), 0) << "cells are collected once the snap is done";
  EXPECT_VEC3_NEAR(pos_of(band->A), k.a.x, k.a.y, k.a.z, 1e-4f);
  EXPECT_VEC3_NEAR(pos_of(band->B), k.b.x, k.b.y, k.b.z, 1e-4f);
  EXPECT_VEC3_NEAR(pos_of(band->C), k.c.x, k.c.y, k.c.z, 1e-4f);
  EXPECT_VEC3_NEAR(pos_of(band->D), k.d.x, k.d.y, k.d.z, 1e-4f);
  step();
  ASSERT_TRUE(band) << "a removed band lingers while it collapses";
  EXPECT_EQ(band->IsDestroyed(), !k.kept);
  if (k.kept) {
    EXPECT_EQ(band->GetGridCounts(), k.cells);
  }
  seconds(0.4);
  EXPECT_EQ(static_cast<bool>(band), k.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Band, Release,
    ::testing::Values(
        ReleaseCase{"worked_example", 0.1f, -0.1f, 2.3f, -1.2f, true,
                    {0, .25f, 0}, {2, .25f, 0}, {0, .25f, -1}, {2, .25f, -1}, 2},
        // (3, 2) is nearest and lies outside the band, but within the 0.4 the search adds around it.
        ReleaseCase{"nearest_post_just_beyond_the_band", 0.1f, -0.1f, 2.6f, -1.6f, true,
                    {0, .25f, 0}, {3, .25f, 0}, {0, .25f, -2}, {3, .25f, -2}, 6},
        ReleaseCase{"one_by_one_stays", 0.1f, -0.1f, 1.1f, -1.1f, true,
                    {0, .25f, 0}, {1, .25f, 0}, {0, .25f, -1}, {1, .25f, -1}, 1},
        ReleaseCase{"dragged_up_and_left", 2.9f, -2.9f, 0.8f, -0.9f, true,
                    {3, .25f, -3}, {1, .25f, -3}, {3, .25f, -1}, {1, .25f, -1}, 4},
        ReleaseCase{"whole_board", 0.1f, -0.1f, 2.95f, -2.95f, true,
                    {0, .25f, 0}, {3, .25f, 0}, {0, .25f, -3}, {3, .25f, -3}, 9},
        ReleaseCase{"zero_width_goes", 0.1f, -0.1f, 0.2f, -2.1f, false,
                    {0, .25f, 0}, {0, .25f, 0}, {0, .25f, -2}, {0, .25f, -2}, 0},
        ReleaseCase{"zero_depth_goes", 0.1f, -0.1f, 2.1f, -0.2f, false,
                    {0, .25f, 0}, {2, .25f, 0}, {0, .25f, 0}, {2, .25f, 0}, 0},
        ReleaseCase{"back_on_the_anchor_goes", 1.1f, -1.1f, 1.2f, -1.2f, false,
                    {1, .25f, -1}, {1, .25f, -1}, {1, .25f, -1}, {1, .25f, -1}, 0}),
    testing_support::CaseName());

TEST_F(BandTest, EquallyNearPostsGoToTheFirstTheQueryReturns) {
  // Post (1, 2) is missing, so a corner let go at (1, -2) is exactly 1 from both (1, 1) and (0, 2).
  start_level("size x3_3\ngrid\n. . .\n. . .\n. . 9\nposts\n++++\n++++\n+.++\n++++\n");
  engine::Ref<taut::RubberBand> ref = stroke(0.1f, -0.1f, 1.0f, -2.0f, /*let_go=*/false);
  ASSERT_TRUE(ref);
  taut::RubberBand& band = *ref;
  // The pointer lands within a millionth of the point; put the corner on it so the tie is exact.
  ASSERT_NEAR(pos_of(band.D).x, 1.0f, 1e-5f);
  ASSERT_NEAR(pos_of(band.D).z, -2.0f, 1e-5f);
  band.D->transform().set_position({1, kBandY, -2});
  band.B->transform().set_position({1, kBandY, 0});
  release();
  seconds(0.3);
  // Posts are made row by row, so (1, 1) comes before (0, 2): a 1 by 1 band rather than a sliver.
  ASSERT_TRUE(ref);
  ASSERT_FALSE(band.IsDestroyed());
  EXPECT_VEC3_NEAR(pos_of(band.D), 1.0f, kBandY, -1.0f, 1e-4f);
  EXPECT_EQ(band.GetGridCounts(), 1);
}

TEST_F(BandTest, NoPostInReachRemovesTheBandAndStillSoundsTheRelease) {
  start_level(kOpen3x3);
  engine::Ref<taut::RubberBand> ref = stroke(0.1f, -0.1f, 2.0f, -2.0f, /*let_go=*/false);
  ASSERT_TRUE(ref);
  named("Posts").set_active(false);  // a board with no post left around the band
  release();
  EXPECT_TRUE(ref->IsDestroyed());
  EXPECT_FALSE(ref->IsSettled());
  EXPECT_EQ(plays("rubber_release"), 1);
  seconds(0.3);
  EXPECT_FALSE(ref);
}

// The band the other one is dragged over: cells (0, 0) to (1, 1).
class Overlap : public BandTest {
 protected:
  engine::Ref<taut::RubberBand> placed;
  void SetUp() override {
    BandTest::SetUp();
    start_level(kOpen3x3);
    placed = engine::Ref<taut::RubberBand>(stroke(0.1f, -0.1f, 2.0f, -2.0f));
    seconds(0.4);
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->GetGridCounts(), 4);
  }
};

TEST_F(Overlap, DraggingOverAPlacedBandRemovesItWithinAFrame) {
  press(2.9f, -2.9f);
  move(2.5f, -2.5f);  // still clear of the placed band
  move(2.5f, -2.5f);
  // Into its cell (1, 1) but short of the cell's middle: the dragged band's inset box stops
  // short of the placed band's fill box.
  move(1.6f, -1.6f);
  move(1.6f, -1.6f);
  ASSERT_TRUE(placed);
  EXPECT_FALSE(placed->IsDestroyed());
  move(1.4f, -1.4f);  // past the middle
  ASSERT_TRUE(placed);
  EXPECT_TRUE(placed->IsDestroyed());
  release();
  seconds(0.4);
  EXPECT_FALSE(placed);
  ASSERT_EQ(bands().size(), 1u);
  EXPECT_EQ(bands()[0]->GetGridCounts(), 4);
}

TEST_F(Overlap, BandsSharingAnEdgeOrACornerLeaveEachOtherAlone) {
  stroke(2.1f, -0.1f, 3.0f, -2.0f);  // right of it, along x = 2
  stroke(0.1f, -2.9f, 2.0f, -2.0f);  // below it, along z = -2
  stroke(2.9f, -2.9f, 2.0f, -2.0f);  // the single cell touching its corner
  seconds(0.4);
  ASSERT_TRUE(placed);
  EXPECT_FALSE(placed->IsDestroyed());
  EXPECT_EQ(bands().size(), 4u);
  for (auto* b : bands()) EXPECT_FALSE(b->IsDestroyed());
}

TEST_F(BandTest, ABandLetGoOverOneStillSnappingPushesItOff) {
  start_level(kOpen3x3);
  // Let go short of the post it snaps onto, (2, 2): until its boxes follow the snap 0.1 s later,
  // the other bands see its box from before the snap.
  engine::Ref<taut::RubberBand> snapping(stroke(0.1f, -0.1f, 1.55f, -1.55f, true, 1));
  // Dragged in that moment past the old box but onto cell (1, 1) of its new one, and let go there.
  engine::Ref<taut::RubberBand> over(stroke(2.9f, -2.9f, 1.4f, -1.4f, true, 1));
  seconds(1);
  EXPECT_FALSE(snapping) << "two bands lie over cell (1, 1)";
  ASSERT_TRUE(over);
  EXPECT_EQ(over->GetGridCounts(), 4);
  EXPECT_EQ(taut::GameController::Instance()->BoardInPlay().bands(), (std::vector<puzzle::Rect>{{1, 1, 2, 2}}));
}

TEST_F(Overlap, TappingAPlacedBandRemovesIt) {
  press(1.5f, -1.5f);  // mid-cell, inside the band's fill box
  ASSERT_TRUE(placed);
  EXPECT_TRUE(placed->IsDestroyed());
  release();
  seconds(0.4);
  EXPECT_FALSE(placed);
}

TEST_F(BandTest, TappingABandStillSnappingIntoPlaceRemovesIt) {
  start_level(kOpen3x3);
  engine::Ref<taut::RubberBand> band(stroke(0.1f, -0.1f, 2.0f, -2.0f));
  step(2);  // its 0.1 s snap is under way
  press(1.5f, -1.5f);
  ASSERT_TRUE(band);
  EXPECT_TRUE(band->IsDestroyed());
  release();
  seconds(1.5);
  EXPECT_TRUE(bands().empty());
  // The snap's cell collection was still due when the band went: it must not light anything up.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (auto& pin : cell(c, r).GridPins) {
        ASSERT_TRUE(pin);
        if (!pin->active_self()) continue;
        EXPECT_LE(pin->transform().local_position().y, scenes::look::kPinRestY + 1e-3f) << "cell " << c << "," << r;
      }
}

TEST_F(BandTest, TapsAreIgnoredOnceTheLevelHasEnded) {
  start_level("size x3_3\ngrid\n. . .\n. . .\n. . 1\n");
  engine::Ref<taut::RubberBand> band(stroke(2.1f, -2.1f, 3.0f, -3.0f));
  seconds(0.5);
  ASSERT_EQ(gm().GameStatus, taut::GameStatus::Win);
  press(2.5f, -2.5f);
  release();
  seconds(0.4);
  ASSERT_TRUE(band);
  EXPECT_FALSE(band->IsDestroyed());
}

}  // namespace
}  // namespace testing_game
