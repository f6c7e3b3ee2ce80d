// Undo and redo through the pointer: a placement that pushed two bands off is taken back and put
// back, and the scene comes back exactly, as the scene dump shows; a tap removal is a gesture of
// its own; a band too small to stay is none.
#include <sstream>
#include <string>

#include "BandTestSupport.h"
#include "app/SceneDump.h"
#include "bands/BandHistory.h"
#include "platform/Prefs.h"
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {
namespace {

class Undo : public BandTest {
 protected:
  // The open board, with the first-run walkthrough already behind the player: its hand moves on
  // its own and would tell two dumps apart.
  void start_board() {
    scenes::Options options;
    options.asset_dir = level_dir(kOpen3x3);
    start("", options);
    eng().prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
    script_.set_plane(taut::board::kScriptBoard);
    step(1);
    tap("PlayButton");
    ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  }
  taut::BandHistory& history() { return *scene().find_object_of_type<taut::BandHistory>(); }
  // Long enough for every wave, sink, sound source and post check to be over.
  std::string settled_dump() {
    seconds(3);
    return app::dump_scene_json(scene());
  }
};

// Equal dumps, or the first line where they part.
::testing::AssertionResult same_scene(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  std::istringstream x(a), y(b);
  std::string la, lb;
  for (int n = 1;; ++n) {
    bool ga = static_cast<bool>(std::getline(x, la)), gb = static_cast<bool>(std::getline(y, lb));
    if (!ga && !gb) break;
    if (la != lb || ga != gb) return ::testing::AssertionFailure() << "line " << n << ":\n  " << la << "\n  " << lb;
  }
  return ::testing::AssertionFailure() << "differ";
}

TEST_F(Undo, APlacementThatRemovedTwoBandsIsUndoneAndRedoneExactly) {
  start_board();
  stroke(0.1f, -0.1f, 0.9f, -0.9f);  // cell (0, 0)
  seconds(0.5);
  stroke(1.1f, -0.1f, 1.9f, -0.9f);  // cell (1, 0)
  const std::string two = settled_dump();
  ASSERT_EQ(bands().size(), 2u);
  const std::vector<int> colours = {bands()[0]->colourOrder, bands()[1]->colourOrder};

  // One band over both: they go while it is dragged, and the whole gesture is one step back.
  stroke(0.1f, -0.1f, 1.9f, -0.9f);
  const std::string one = settled_dump();
  ASSERT_EQ(bands().size(), 1u);
  ASSERT_EQ(bands()[0]->GetGridCounts(), 2);
  ASSERT_NE(one, two);
  const int releases = plays("rubber_release");
  tap("UndoButton");
  EXPECT_TRUE(same_scene(settled_dump(), two));
  ASSERT_EQ(bands().size(), 2u);
  EXPECT_EQ(bands()[0]->colourOrder, colours[0]) << "a band brought back keeps its colour";
  EXPECT_EQ(bands()[1]->colourOrder, colours[1]);
  EXPECT_EQ(plays("rubber_release"), releases + 2) << "each comes back through the release step";
  for (auto* b : bands()) EXPECT_EQ(b->GetGridCounts(), 1);

  tap("RedoButton");
  EXPECT_TRUE(same_scene(settled_dump(), one));
  tap("UndoButton");
  EXPECT_TRUE(same_scene(settled_dump(), two));
  tap("RedoButton");
  EXPECT_TRUE(same_scene(settled_dump(), one));
  EXPECT_FALSE(history().CanRedo());
}

// Each control looks pressable only while it has something to do, and answers only then.
TEST_F(Undo, TheControlsLookIdleWithNothingToTakeBackOrPutBack) {
  start_board();
  // Whether each of the two controls is offered, and whether its look says so.
  auto offered = [&](const char* name) {
    auto* b = named(name).get_component<engine::Button>();
    const float ink = named(std::string(name) + "Label").get_component<engine::Text>()->color.a;
    EXPECT_EQ(b->interactable, ink > 0.99f) << name << " looks other than it answers";
    return b->interactable;
  };
  auto expect = [&](bool undo, bool redo, const char* when) {
    EXPECT_EQ(offered("UndoButton"), undo) << when;
    EXPECT_EQ(offered("RedoButton"), redo) << when;
  };
  expect(false, false, "on a fresh board");
  stroke(0.1f, -0.1f, 0.9f, -0.9f);
  seconds(1);
  expect(true, false, "after a band");
  tap("UndoButton");
  seconds(1);
  ASSERT_TRUE(bands().empty());
  expect(false, true, "after taking it back");
  tap("UndoButton");  // idle: nothing happens, not even a pressed look
  seconds(1);
  EXPECT_TRUE(bands().empty());
  tap("RedoButton");
  seconds(1);
  ASSERT_EQ(bands().size(), 1u);
  expect(true, false, "after putting it back");
}

TEST_F(Undo, TapsAreGesturesAndTooSmallBandsAreNot) {
  start_board();
  stroke(0.1f, -0.1f, 1.9f, -1.9f);  // cells (0, 0) to (1, 1)
  const std::string placed = settled_dump();
  stroke(2.1f, -2.1f, 2.2f, -2.2f);  // let go on its own post: removed as too small
  seconds(1);
  press(1.5f, -1.5f);  // tap the band away
  release();
  seconds(1);
  ASSERT_TRUE(bands().empty());

  tap("UndoButton");  // the tap, not the sliver
  EXPECT_TRUE(same_scene(settled_dump(), placed));
  tap("UndoButton");
  seconds(1);
  EXPECT_TRUE(bands().empty());
  EXPECT_FALSE(history().CanUndo());
  tap("UndoButton");  // nothing left to take back
  seconds(1);
  EXPECT_TRUE(bands().empty());

  // A new gesture after an undo drops what could have been redone.
  tap("RedoButton");
  seconds(1);
  ASSERT_EQ(bands().size(), 1u);
  stroke(2.1f, -2.1f, 2.9f, -2.9f);
  seconds(1);
  EXPECT_TRUE(history().CanUndo());
  EXPECT_FALSE(history().CanRedo());
}

}  // namespace
}  // namespace testing_game
