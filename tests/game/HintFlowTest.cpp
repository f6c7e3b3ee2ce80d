// Hints on a real board, through the frame step and the pointer: the hand shows a band of the
// answer on a fresh and on a half-solved board, points at a wrong band first, never draws a band
// itself, and following it wins the level.
#include <algorithm>
#include <cmath>
#include <optional>

#include "BandTestSupport.h"
#include "board/LevelProperties.h"
#include "core/Hints.h"
#include "core/SaveKeys.h"
#include "platform/Render.h"
#include "platform/Prefs.h"
#include "puzzle/Solver.h"
#include "tutorial/TutorialModule_DynamicHand.h"

namespace testing_game {
namespace {

namespace TS = QUENTARO::TUTORIAL_SYSTEM;

class HintFlow : public BandTest {
 protected:
  // The shipped level 7, loaded the way a returning player reaches it: straight into play.
  void start_level_seven(bool reduced_motion = false) {
    start();
    script_.set_plane(taut::board::kScriptBoard);
    eng().prefs().set_int(taut::keys::kSceneSaved, 7);
    if (reduced_motion) eng().prefs().set_int(taut::keys::kReducedMotion, 1);
    eng().load_scene(taut::kGameScene);
    step(3);
    ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
    level = scene().find_object_of_type<taut::LevelProperties>()->level;
    answer = puzzle::solve(level, 1).first;
  }
  taut::Hints& hints() { return *scene().find_object_of_type<taut::Hints>(); }
  TS::TutorialModule_DynamicHand& hand() {
    return *named("HintHand").get_component<TS::TutorialModule_DynamicHand>();
  }
  bool in_answer(const puzzle::Rect& r) { return std::find(answer.begin(), answer.end(), r) != answer.end(); }
  // Asks with the pointer and checks what the screen shows against the hint the game worked out.
  taut::Hints::Shown ask() {
    tap("HintButton");
    EXPECT_TRUE(hints().Current());
    if (!hints().Current()) return {};
    taut::Hints::Shown shown = *hints().Current();
    EXPECT_TRUE(on("HintHand"));
    EXPECT_TRUE(on("HintPanel"));
    EXPECT_EQ(named("HintText").get_component<engine::Text>()->text, shown.reason);
    EXPECT_EQ(shown.reason, shown.hint.reason) << "in English the screen says what the puzzle worked out";
    EXPECT_VEC3_NEAR(pos_of(hand().A), shown.from.x, shown.from.y, shown.from.z, 1e-5f);
    EXPECT_VEC3_NEAR(pos_of(hand().B), shown.to.x, shown.to.y, shown.to.z, 1e-5f);
    return shown;
  }
  // Draws from post to post as a player would: pressed and let go just inside the band.
  void follow(const taut::Hints::Shown& s) {
    float dx = s.to.x > s.from.x ? 0.08f : -0.08f, dz = s.to.z > s.from.z ? 0.08f : -0.08f;
    stroke(s.from.x + dx, s.from.z + dz, s.to.x - dx, s.to.z - dz);
    seconds(0.5);
  }
  taut::GridChecker& checker_of(int clue) {
    const puzzle::Clue& c = level.clues[static_cast<std::size_t>(clue)];
    return checker(c.col, c.row);
  }
  puzzle::Level level;
  std::vector<puzzle::Rect> answer;
};

TEST_F(HintFlow, TheHandShowsABandOfTheAnswerAndFollowingItSatisfiesItsNumber) {
  start_level_seven();
  taut::Hints::Shown first = ask();
  ASSERT_EQ(first.hint.kind, puzzle::Hint::Kind::Band);
  EXPECT_TRUE(in_answer(first.hint.band));
  EXPECT_EQ(hand().HandMovementType, TS::HandMovementType::Movement);
  seconds(3);
  EXPECT_TRUE(bands().empty()) << "a hint never draws a band";

  follow(first);
  EXPECT_TRUE(shows_green(level.clues[std::size_t(first.hint.clue)].col, level.clues[std::size_t(first.hint.clue)].row));
  EXPECT_FALSE(hints().Current()) << "the board changed, so the hint went";
  EXPECT_FALSE(on("HintHand"));
  EXPECT_FALSE(on("HintPanel"));

  // Half-solved: the next hint is another band of the answer.
  taut::Hints::Shown second = ask();
  ASSERT_EQ(second.hint.kind, puzzle::Hint::Kind::Band);
  EXPECT_TRUE(in_answer(second.hint.band));
  EXPECT_NE(second.hint.band, first.hint.band);
}

TEST_F(HintFlow, AWrongBandIsPointedAtAndHintsThenWinTheLevel) {
  start_level_seven();
  // One band of the answer first, then a wrong one beside it.
  taut::Hints::Shown first = ask();
  ASSERT_EQ(first.hint.kind, puzzle::Hint::Kind::Band);
  follow(first);
  std::optional<puzzle::Rect> wrong;
  // A 1 x 1 band on a cell of the answer's band for another number can never be right.
  for (std::size_t k = 0; k < answer.size() && !wrong; ++k)
    if (answer[k].area() > 1 && answer[k] != first.hint.band) wrong = puzzle::Rect{answer[k].col, answer[k].row, 1, 1};
  ASSERT_TRUE(wrong);
  stroke(wrong->col + 0.08f, -(wrong->row + 0.08f), wrong->col + 0.92f, -(wrong->row + 0.92f));
  seconds(0.5);
  ASSERT_EQ(bands().size(), 2u);

  taut::Hints::Shown pointed = ask();
  ASSERT_EQ(pointed.hint.kind, puzzle::Hint::Kind::WrongBand);
  EXPECT_EQ(pointed.hint.band, *wrong);
  EXPECT_EQ(pointed.hint.reason, "This band cannot be part of the answer");
  EXPECT_EQ(hand().HandMovementType, TS::HandMovementType::ClickOnly);
  EXPECT_VEC3_NEAR(pointed.from, wrong->col + 0.5f, 0.25f, -(wrong->row + 0.5f), 1e-5f);

  // Tapped away where the hand points, then hint after hint to the end.
  press(pointed.from.x, pointed.from.z);
  release();
  seconds(0.5);
  ASSERT_EQ(bands().size(), 1u);
  int asked = 0;
  while (gm().GameStatus == taut::GameStatus::Playing && asked < 40) {
    taut::Hints::Shown next = ask();
    ASSERT_EQ(next.hint.kind, puzzle::Hint::Kind::Band) << "hint " << asked;
    ASSERT_TRUE(in_answer(next.hint.band));
    follow(next);
    ++asked;
  }
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Win);
  EXPECT_EQ(asked + 1, static_cast<int>(level.clues.size()));
  // Each hint went into the statistics as it was taken.
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kLevelHints, 0), asked + 2);
}

// With motion reduced the hint's hand travels nowhere: it stands pressed on the band's first post
// with the whole band drawn to the last, for as long as the hint shows. The settings panel turns
// the gesture back on and, mid-gesture, off again.
TEST_F(HintFlow, WithMotionReducedTheHandStandsOnItsPostWithTheBandDrawn) {
  start_level_seven(/*reduced_motion=*/true);
  engine::GameObject& picture = named("HintHandPicture");
  auto* line = named("HintHandBand").get_component<engine::LineRenderer>();
  // The frames of `frames` in which the hand stood off its first post, or was not pressed (its
  // picture at nine tenths: neither let go nor shrunk away), or the band was not drawn from post
  // to post.
  auto unsettled = [&](const taut::Hints::Shown& s, int frames) {
    int off = 0;
    for (int i = 0; i < frames; ++i) {
      step();
      const engine::Vec3 at = named("HintHand").transform().position();
      const bool whole = line->position_count() == 5 && engine::distance(line->position(0), s.from) < 1e-4f &&
                         std::fabs(line->position(2).x - s.to.x) < 1e-4f && std::fabs(line->position(2).z - s.to.z) < 1e-4f;
      if (engine::distance(at, s.from) > 1e-4f || std::fabs(picture.transform().lossy_scale().x - 0.9f) > 1e-4f || !whole) ++off;
    }
    return off;
  };
  taut::Hints::Shown still = ask();
  ASSERT_EQ(still.hint.kind, puzzle::Hint::Kind::Band);
  ASSERT_GT(engine::distance(still.from, still.to), 1.0f);
  EXPECT_EQ(unsettled(still, 240), 0) << "four seconds, the gesture's length twice over";
  EXPECT_EQ(picture.get_component<engine::SpriteRenderer>()->sprite, hand().clickHand) << "pressing";

  auto toggle_motion = [&] {
    tap("GearButton");
    tap("SettingsMotion");
    tap("SettingsClose");
  };
  toggle_motion();
  ASSERT_EQ(eng().prefs().get_int(taut::keys::kReducedMotion), 0);
  taut::Hints::Shown moving = ask();
  EXPECT_GT(unsettled(moving, 120), 30) << "with motion full the hand draws its band";
  EXPECT_GT(engine::distance(named("HintHand").transform().position(), moving.from), 0.1f) << "mid-gesture";
  // Turned off again mid-gesture, on the hint still shown (a press would take the hint away).
  named("SettingsPanel").set_active(true);
  eng().input().queue_click("SettingsMotion");
  step(2);
  named("SettingsPanel").set_active(false);
  ASSERT_EQ(eng().prefs().get_int(taut::keys::kReducedMotion), 1);
  ASSERT_TRUE(hints().Current());
  EXPECT_EQ(unsettled(moving, 240), 0);
}

// The hint stays outlined on its band until the player does anything: a press anywhere or a key.
// While it shows, the hand's picture never lies over the number it points at, unless its
// fingertip is crossing that number on its way.
TEST_F(HintFlow, TheOutlineStaysUntilThePlayerActsAndTheHandKeepsOffItsNumber) {
  start_level_seven();
  taut::Hints::Shown first = ask();
  ASSERT_TRUE(on("HintOutline"));
  auto* outline = named("HintOutline").get_component<engine::LineRenderer>();
  ASSERT_EQ(outline->position_count(), 5);
  const puzzle::Rect& r = first.hint.band;
  // Round the hinted band's cells, inside its posts.
  for (int k = 0; k < 4; ++k) {
    engine::Vec3 p = outline->position(k);
    EXPECT_GT(p.x, static_cast<float>(r.col));
    EXPECT_LT(p.x, static_cast<float>(r.col + r.w));
    EXPECT_LT(p.z, -static_cast<float>(r.row));
    EXPECT_GT(p.z, -static_cast<float>(r.row + r.h));
  }
  auto* cam = scene().find_object_of_type<engine::Camera>();
  ASSERT_NE(cam, nullptr);
  const puzzle::Clue& clue = level.clues[static_cast<std::size_t>(first.hint.clue)];
  const engine::Vec3 number = cam->world_to_screen(taut::board::cell_centre(clue.col, clue.row, 0.16f));
  engine::GameObject& picture = named("HintHandPicture");
  const auto* sprite = picture.get_component<engine::SpriteRenderer>();
  int covered = 0, frames = 0;
  for (int i = 0; i < 240; ++i) {  // four seconds: the gesture more than once
    step();
    if (!picture.active_in_hierarchy()) continue;
    ++frames;
    const engine::Vec3 c = cam->world_to_screen(picture.transform().position());
    const engine::Vec3 edge = cam->world_to_screen(picture.transform().position() + cam->transform().right());
    const float ppu = std::fabs(edge.x - c.x);
    const float half = sprite->size.x * 0.5f * ppu * picture.transform().lossy_scale().x;
    const engine::Vec3 tip = cam->world_to_screen(named("HintHand").transform().position());
    // The fingertip at the number (its disc and the picture's edge behind the tip) covers it whichever
    // way the hand hangs.
    const bool crossing = std::hypot(tip.x - number.x, tip.y - number.y) < 0.45f * ppu;
    if (!crossing && std::fabs(number.x - c.x) < half && std::fabs(number.y - c.y) < half) ++covered;
  }
  EXPECT_GT(frames, 100);
  EXPECT_EQ(covered, 0) << "frames where the hand covered its number";
  EXPECT_TRUE(hints().Current()) << "four seconds on, the hint still shows";
  EXPECT_TRUE(on("HintOutline"));

  // A press anywhere, even off the board, is the player acting.
  eng().input().queue_press({270, 900});
  step();
  EXPECT_FALSE(hints().Current());
  EXPECT_FALSE(on("HintOutline"));
  EXPECT_FALSE(on("HintHand"));
  eng().input().queue_release({270, 900});
  step(2);
  ask();
  eng().input().queue_key('Q');
  step();
  EXPECT_FALSE(hints().Current()) << "and so is a key";
  EXPECT_FALSE(on("HintOutline"));
}

}  // namespace
}  // namespace testing_game
