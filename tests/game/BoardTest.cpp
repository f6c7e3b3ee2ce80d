// What the board does around placed bands: the numbers' verdicts, the posts that light up under a
// band's edges, the pins that pop up in the band's colour and sink when it goes, and the particle
// that runs along an accepted band.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "BandTestSupport.h"
#include "NamedCase.h"
#include "platform/Render.h"
#include "platform/Tween.h"
#include "puzzle/Level.h"
#include "scenes/Look.h"

namespace testing_game {
namespace {

using engine::Vec3;

struct Stroke {
  float x1, z1, x2, z2;
};
struct Shown {
  int c, r;
  bool green;
};
struct VerdictCase {
  const char* what;
  const char* level;
  std::vector<Stroke> strokes;
  std::vector<Shown> numbers;
  int claim_c, claim_r;  // the checker that claims the first band; -1 for none
  bool band_correct;     // what the first band was last told
  bool won;
};
TAUT_CASE_PRINTS_ITS_NAME(VerdictCase)

class Verdicts : public BandTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdicts, EveryNumberAnswersAfterEachBandChange) {
  const VerdictCase& k = GetParam();
  start_level(k.level);
  std::vector<engine::Ref<taut::RubberBand>> made;
  for (const Stroke& s : k.strokes) made.emplace_back(stroke(s.x1, s.z1, s.x2, s.z2));
  seconds(0.4);
  for (const Shown& n : k.numbers) {
    EXPECT_EQ(shows_green(n.c, n.r), n.green) << "number at " << n.c << "," << n.r;
    EXPECT_EQ(shows_red(n.c, n.r), !n.green) << "number at " << n.c << "," << n.r;
  }
  ASSERT_TRUE(made[0]);
  taut::RubberBand& band = *made[0];  // still there: the checks above stepped no frame
  if (k.claim_c < 0) {
    EXPECT_FALSE(band.LastGridChecker);
  } else {
    EXPECT_EQ(band.LastGridChecker.get(), &checker(k.claim_c, k.claim_r));
  }
  EXPECT_EQ(band.IsCorrectSettled(), k.band_correct);
  EXPECT_EQ(band.correctParticle->active_self(), k.band_correct);
  EXPECT_EQ(gm().GameStatus, k.won ? taut::GameStatus::Win : taut::GameStatus::Playing);
}

INSTANTIATE_TEST_SUITE_P(
    Board, Verdicts,
    ::testing::Values(
        VerdictCase{"right_size", "size x3_3\ngrid\n2 . .\n. . .\n. . .\n",
                    {{0.1f, -0.1f, 2, -1}}, {{0, 0, true}}, 0, 0, true, true},
        VerdictCase{"wrong_size", "size x3_3\ngrid\n2 . .\n. . .\n. . .\n",
                    {{0.1f, -0.1f, 3, -1}}, {{0, 0, false}}, -1, -1, false, false},
        VerdictCase{"a_number_with_no_band", "size x3_3\ngrid\n2 . .\n. . .\n. . 1\n",
                    {{0.1f, -0.1f, 2, -1}}, {{0, 0, true}, {2, 2, false}}, 0, 0, true, false},
        VerdictCase{"two_fitting_numbers_under_one_band", "size x3_3\ngrid\n2 2 .\n. . .\n. . .\n",
                    {{0.1f, -0.1f, 2, -1}}, {{0, 0, true}, {1, 0, false}}, 0, 0, true, false},
        // The 3 tells the band "wrong" first; the 2, asked after it, then claims it.
        VerdictCase{"wrong_number_then_right_number", "size x3_3\ngrid\n3 2 .\n. . .\n. . .\n",
                    {{0.1f, -0.1f, 2, -1}}, {{0, 0, false}, {1, 0, true}}, 1, 0, true, false},
        VerdictCase{"every_number_satisfied", "size x3_3\ngrid\n3 2 .\n. . .\n. . .\n",
                    {{0.1f, -0.1f, 1, -3}, {1.1f, -0.1f, 2, -2}}, {{0, 0, true}, {1, 0, true}}, 0, 0, true, true}),
    testing_support::CaseName());

TEST_F(BandTest, ABandStillBeingStretchedOverANumberNeverSatisfiesIt) {
  start_level("size x3_3\ngrid\n1 . .\n. . .\n. . 1\n");
  stroke(2.1f, -2.1f, 3, -3);  // the bottom-right 1: its win check is 0.2 s away
  press(0.1f, -0.1f);
  move(0.5f, -0.5f);
  move(1.0f, -1.0f);  // over the top-left 1 and held there through the check
  engine::Ref<taut::RubberBand> held(newest_band());
  seconds(0.3);
  ASSERT_TRUE(held);
  EXPECT_TRUE(shows_green(2, 2)) << "the check ran";
  EXPECT_TRUE(shows_red(0, 0));
  EXPECT_FALSE(held->LastGridChecker);
  EXPECT_FALSE(held->IsCorrectSettled());
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  release();
  seconds(0.3);
  EXPECT_TRUE(shows_green(0, 0));
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Win);
}

TEST_F(BandTest, PostsUnderABandsEdgesRiseAndSinkOnceItIsGone) {
  start_level(kOpen3x3);
  seconds(0.5);
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 3; ++i) EXPECT_NEAR(head_height(i, j), -0.55f, 1e-4f) << "post " << i << "," << j;

  engine::Ref<taut::RubberBand> band(stroke(0.1f, -0.1f, 2, -2));
  seconds(0.6);
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 3; ++i) {
      // The edges of the square from (0, 0) to (2, 2); the post in its middle only has fill over it.
      bool on_edge = (i <= 2 && j <= 2) && (i == 0 || i == 2 || j == 0 || j == 2);
      EXPECT_NEAR(head_height(i, j), on_edge ? 0.0f : -0.55f, 1e-4f) << "post " << i << "," << j;
    }

  press(1.5f, -1.5f);  // tap it away
  release();
  seconds(1.5);
  ASSERT_FALSE(band);
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 3; ++i) EXPECT_NEAR(head_height(i, j), -0.55f, 1e-4f) << "post " << i << "," << j;
}

TEST_F(BandTest, APostBetweenTwoBandsStaysUpWhileEitherIsThere) {
  start_level(kOpen3x3);
  engine::Ref<taut::RubberBand> left(stroke(0.1f, -0.1f, 1, -1));
  engine::Ref<taut::RubberBand> right(stroke(1.1f, -0.1f, 2, -1));
  seconds(0.6);
  EXPECT_NEAR(head_height(1, 0), 0.0f, 1e-4f);
  EXPECT_NEAR(head_height(1, 1), 0.0f, 1e-4f);
  press(0.5f, -0.5f);  // tap the left one away
  release();
  seconds(1.5);
  ASSERT_FALSE(left);
  ASSERT_TRUE(right);
  EXPECT_NEAR(head_height(0, 0), -0.55f, 1e-4f);
  EXPECT_NEAR(head_height(1, 0), 0.0f, 1e-4f);
  EXPECT_NEAR(head_height(1, 1), 0.0f, 1e-4f);
}

// The periodic check leaves a head that is already in place alone, so it must still bring back
// one that something knocked off, and a head at -0 asked for 0 is not "in place": the tween
// there would write 0, and the dump and the picture would show the difference.
TEST_F(BandTest, ThePostCheckStillMovesAHeadThatIsOffItsPlace) {
  start_level(kOpen3x3);
  engine::Ref<taut::RubberBand> band(stroke(0.1f, -0.1f, 1, -1));
  seconds(1.2);
  engine::GameObject& low = *post(3, 3).transform().child(0);
  engine::GameObject& high = *post(0, 0).transform().child(0);
  ASSERT_EQ(low.transform().local_position().y, -0.55f);
  ASSERT_EQ(high.transform().local_position().y, 0.0f);
  EXPECT_EQ(eng().tweens().count_for(low), 0) << "a head in place is left alone";
  EXPECT_EQ(eng().tweens().count_for(high), 0);

  auto at_height = [](engine::GameObject& o, float y) {
    engine::Vec3 p = o.transform().local_position();
    o.transform().set_local_position({p.x, y, p.z});
  };
  at_height(low, 0.25f);
  at_height(high, -0.0f);
  seconds(0.8);  // past the next check and the head's move
  ASSERT_TRUE(band);
  EXPECT_EQ(low.transform().local_position().y, -0.55f);
  EXPECT_EQ(high.transform().local_position().y, 0.0f);
  EXPECT_FALSE(std::signbit(high.transform().local_position().y)) << "the check wrote 0 over -0";
}

// The camera keeps its list of the controls' graphics while the hierarchy stands still; a control
// root switched on must still make the board move aside, while what comes and goes under a root
// that is on has its room kept from the start and moves nothing.
TEST_F(BandTest, TheBoardMakesRoomForAControlRootAndKeepsRoomForWhatComesAndGoesUnderIt) {
  start_level(kOpen3x3, /*walkthrough_done=*/true);
  seconds(1);
  engine::Transform& cam = eng().main_camera()->transform();
  const Vec3 alone = cam.position();
  engine::GameObject& panel = named("HintPanel");
  ASSERT_FALSE(panel.active_self());
  panel.set_active(true);
  step(1);
  EXPECT_LT(distance(cam.position(), alone), 1e-4f) << "the board moved for the hint's reason";
  panel.set_active(false);
  step(1);
  EXPECT_LT(distance(cam.position(), alone), 1e-4f);

  engine::GameObject& banner = named("BossPanel");
  ASSERT_FALSE(banner.active_self());
  banner.set_active(true);
  step(1);
  const Vec3 aside = cam.position();
  EXPECT_GT(distance(aside, alone), 0.05f) << "the board kept its place under the banner";
  banner.set_active(false);
  step(1);
  EXPECT_LT(distance(cam.position(), alone), 1e-4f) << "the board did not come back";
}

TEST_F(BandTest, BandsTakeThePaletteInTurnAndTheirPinsShowIt) {
  start_level(kOpen3x3);
  const auto& palette = taut::VisualManager::Instance()->Materials;
  ASSERT_GE(palette.size(), 5u);
  engine::Ref<taut::RubberBand> first(stroke(0.1f, -0.1f, 1, -1));
  engine::Ref<taut::RubberBand> second(stroke(1.1f, -0.1f, 3, -1));
  seconds(1.5);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->Line->material, palette[1]);
  EXPECT_EQ(second->Line->material, palette[2]);
  EXPECT_EQ(first->Line->sorting_order, 1);
  EXPECT_EQ(second->Line->sorting_order, 2);
  auto pins_of = [&](int c, int r) { return cell(c, r).GridPins; };
  const std::vector<std::tuple<int, int, engine::MaterialRef>> covered = {
      {0, 0, palette[1]}, {1, 0, palette[2]}, {2, 0, palette[2]}};
  for (const auto& [c, r, mat] : covered)
    for (auto& pin : pins_of(c, r)) {
      EXPECT_TRUE(pin->active_self());
      EXPECT_NEAR(pin->transform().local_position().y, -0.3f, 1e-4f) << "cell " << c << "," << r;
      EXPECT_NEAR(pin->transform().local_scale().x, 1.0f, 1e-4f);
      EXPECT_EQ(pin_material(pin), mat) << "cell " << c << "," << r;
    }
  for (auto& pin : pins_of(1, 1)) {
    EXPECT_EQ(pin_material(pin)->name, "pin-rest");
    EXPECT_NEAR(pin->transform().local_position().y, scenes::look::kPinRestY, 1e-4f) << "an uncovered cell stays at rest";
  }

  // A removed band does not hand its colour back; the pins it covered sink and switch off.
  press(2.5f, -0.5f);
  release();
  seconds(1.0);
  ASSERT_FALSE(second);
  for (int c : {1, 2})
    for (auto& pin : pins_of(c, 0)) {
      EXPECT_FALSE(pin->active_self());
      EXPECT_NEAR(pin->transform().local_position().y, -0.6f, 1e-4f);
    }
  // The tap also started (and lost) a band of its own, so the next one is the fourth made.
  engine::Ref<taut::RubberBand> fourth(stroke(1.1f, -0.1f, 2, -1));
  seconds(1.5);
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->Line->material, palette[4]);
  for (auto& pin : pins_of(1, 0)) {
    EXPECT_TRUE(pin->active_self()) << "the wave brings hidden pins back";
    EXPECT_NEAR(pin->transform().local_position().y, -0.3f, 1e-4f);
  }
}

TEST_F(BandTest, ABandRedrawnOverSinkingPinsBringsThemBack) {
  start_level(kOpen3x3);
  engine::Ref<taut::RubberBand> old(stroke(0.1f, -0.1f, 1, -1));
  seconds(1.5);
  // One stroke from inside the band: the press taps it away and starts a new band at (0, 0), which
  // is let go over the same cell while the old band's pins are still sinking.
  engine::Ref<taut::RubberBand> redrawn(stroke(0.5f, -0.5f, 1, -1, true, 3));
  seconds(2.0);
  ASSERT_FALSE(old);
  ASSERT_TRUE(redrawn);
  EXPECT_EQ(redrawn->GetGridCounts(), 1);
  for (auto& pin : cell(0, 0).GridPins) {
    EXPECT_TRUE(pin->active_self()) << "the sinking pin's switch-off was cancelled";
    EXPECT_NEAR(pin->transform().local_position().y, -0.3f, 1e-4f);
    EXPECT_EQ(pin_material(pin), redrawn->Line->material);
  }
}

TEST_F(BandTest, AcceptedBandsParticleRunsRoundTheOutline) {
  start_level("size x3_3\ngrid\n4 . .\n. . .\n. . .\n");
  engine::Ref<taut::RubberBand> band(stroke(0.1f, -0.1f, 2, -2));
  seconds(0.25);
  ASSERT_TRUE(band);
  ASSERT_TRUE(band->correctParticle->active_self());
  const std::vector<Vec3> outline = band->Line->positions();
  ASSERT_EQ(outline.size(), 9u);
  std::vector<int> visits;  // outline points the particle came within 0.05 of, in order
  for (int f = 0; f < 240; ++f) {
    step();
    ASSERT_TRUE(band);
    Vec3 p = band->correctParticle->transform().position();
    EXPECT_GE(p.x, -0.01f);
    EXPECT_LE(p.x, 2.01f);
    for (int i = 0; i < 8; ++i)
      if (distance(p, outline[static_cast<std::size_t>(i)]) < 0.05f && (visits.empty() || visits.back() != i))
        visits.push_back(i);
  }
  // Round and round: A, edge, B, edge, D, edge, C, edge, and back to A.
  ASSERT_GE(visits.size(), 10u);
  for (std::size_t v = 1; v < visits.size(); ++v)
    EXPECT_EQ(visits[v], (visits[v - 1] + 1) % 8) << "visit " << v;
}

// A wave over pins we lay out ourselves: 27 pins at known distances from the pivot, spread over
// three cells listed farthest first, with two pins at exactly the same distance.
TEST_F(BandTest, WaveStartsPinsInTensFromThePivotAndPopsOnTheFirst) {
  start_level(kOpen3x3);
  const Vec3 pivot{0, 0.25f, 0};
  engine::GameObject* cells[3];
  const float cell_x[3] = {3, 1, 2};  // cells[1] is nearest the pivot, cells[0] farthest
  std::vector<engine::Ref<taut::Grid>> grids;
  for (int i = 0; i < 3; ++i) {
    cells[i] = &scene().create_object("WaveCell" + std::to_string(i));
    cells[i]->transform().set_position({cell_x[i], 0, 0});
    grids.emplace_back(&cells[i]->add_component<taut::Grid>());
  }
  std::vector<engine::GameObject*> by_rank(27);  // by_rank[k]: the pin expected k-th in the wave
  for (int k = 26; k >= 0; --k) {
    int home = k == 11 ? 0 : k % 3;
    Vec3 at{1 + 0.05f * static_cast<float>(k), -0.55f, 0};
    if (k == 10) at = {1.5f, -0.55f, 0.3f};
    if (k == 11) at = {1.5f, -0.55f, -0.3f};  // as far as pin 10, but in a farther cell
    engine::GameObject& pin = scene().create_object("WavePin" + std::to_string(k), cells[home]);
    pin.transform().set_position(at);
    if (k % 4 == 0) pin.set_active(false);  // the wave switches pins on
    grids[static_cast<std::size_t>(home)]->GridPins.emplace_back(&pin);
    by_rank[static_cast<std::size_t>(k)] = &pin;
  }

  // Small steps, so the 0.0125 s between groups shows.
  constexpr float dt = 0.0025f;
  eng().audio().clear_record();
  const double t0 = eng().time();
  std::vector<double> completed;
  taut::VisualManager::Instance()->GridCapsulesWaveAnimation(grids, pivot, [&] { completed.push_back(eng().time()); });
  std::vector<int> first_move(27, -1);
  for (int n = 1; n <= 600; ++n) {
    eng().step(dt);
    for (int k = 0; k < 27; ++k)
      if (first_move[k] < 0 && std::fabs(by_rank[k]->transform().local_position().y - (-0.55f)) > 1e-6f)
        first_move[k] = n;
  }
  for (int k = 0; k < 27; ++k) {
    int group = k == 0 ? 0 : (k - 1) / 10 + 1;  // 0 | 1-10 | 11-20 | 21-26
    double delay = 0.0125 * group;
    // A tween waiting d seconds shows its first movement on the step after d.
    EXPECT_EQ(first_move[k], static_cast<int>(std::lround(delay / dt)) + 1) << "pin ranked " << k;
    EXPECT_TRUE(by_rank[k]->active_self());
    EXPECT_NEAR(by_rank[k]->transform().local_position().y, -0.3f, 1e-4f);
  }
  std::vector<double> pops = play_times("pop");
  ASSERT_EQ(pops.size(), 1u) << "only the first pin pops in a wave of fewer than 51";
  EXPECT_NEAR(pops[0] - t0, 0.125, dt + 1e-6);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_NEAR(completed[0] - t0, 0.0375 + 0.125, dt + 1e-6) << "when the last pin's rise ends";
}

TEST_F(BandTest, ThirtyCellBandPopsThreeTimesAsItsWaveSpreads) {
  // 9 by 12 board; the 1 in the far corner keeps the level open.
  std::string level = "size x9_12\ngrid\n";
  for (int r = 0; r < 12; ++r) level += r == 11 ? ". . . . . . . . 1\n" : ". . . . . . . . .\n";
  start_level(level);
  engine::Ref<taut::RubberBand> band(stroke(0.1f, -0.1f, 5, -6, true, 12));
  const double t = eng().time();
  seconds(2.0);
  ASSERT_TRUE(band);
  EXPECT_EQ(band->GetGridCounts(), 30);
  // Pins 0, 50 and 100 pop when their rise ends: the wave starts 0.1 s after the release, and pin
  // i rises for 0.125 s after a start delay of 0.0125 per group of ten.
  std::vector<double> pops = play_times("pop");
  ASSERT_EQ(pops.size(), 3u);
  const double expected[3] = {0.1 + 0.125, 0.1 + 0.0625 + 0.125, 0.1 + 0.125 + 0.125};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(pops[static_cast<std::size_t>(i)] - t, expected[i], kFrame + 1e-6) << i;
}

// Every board size is shown whole, and large, and is played with the reach the puzzle model plans
// its levels with.
TEST_F(BandTest, EachBoardSizeIsFramedWholeAndPlaysWithTheModelsReach) {
  for (puzzle::GridSize size : puzzle::kAllGridSizes) {
    const std::string name(puzzle::grid_size_name(size));
    SCOPED_TRACE(name);
    const int w = puzzle::grid_width(size), h = puzzle::grid_height(size);
    // One band per row: each row's first cell asks for the whole row.
    std::string text = "size " + name + "\ngrid\n";
    for (int r = 0; r < h; ++r) {
      text += std::to_string(w);
      for (int c = 1; c < w; ++c) text += " .";
      text += "\n";
    }
    start_level(text, /*walkthrough_done=*/true);
    engine::Camera* camera = eng().main_camera();
    ASSERT_NE(camera, nullptr);
    const engine::Vec2 screen = eng().screen_size();
    float lo_x = 1e9f, hi_x = -1e9f, lo_y = 1e9f, hi_y = -1e9f;
    for (Vec3 corner : {Vec3{0, 0, 0}, Vec3{float(w), 0, 0}, Vec3{0, 0, -float(h)}, Vec3{float(w), 0, -float(h)}}) {
      Vec3 s = camera->world_to_screen(corner);
      lo_x = std::min(lo_x, s.x), hi_x = std::max(hi_x, s.x);
      lo_y = std::min(lo_y, s.y), hi_y = std::max(hi_y, s.y);
    }
    EXPECT_GE(lo_x, 0.0f);
    EXPECT_LE(hi_x, screen.x);
    EXPECT_GE(lo_y, 0.0f);
    EXPECT_LE(hi_y, screen.y);
    EXPECT_TRUE(hi_x - lo_x >= 0.5f * screen.x || hi_y - lo_y >= 0.5f * screen.y)
        << "the board takes " << (hi_x - lo_x) << " by " << (hi_y - lo_y) << " of " << screen.x << " by " << screen.y;
    EXPECT_FLOAT_EQ(taut::GameController::Instance()->GetMaxRubberBandDistance(),
                    static_cast<float>(puzzle::max_band_distance(size)));
  }
}

}  // namespace
}  // namespace testing_game
