// What a screen reader is told, on a real Game scene played from the keyboard: the board as rows
// of cells with their numbers and whether they are happy, the cursor's cell, the controls with
// their captions, and the lines read out for a band laid and taken off, a hint and the win.
#include <algorithm>

#include "BandTestSupport.h"
#include "core/SaveKeys.h"
#include "platform/Accessibility.h"
#include "platform/Prefs.h"
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {
namespace {

class Narration : public BandTest {
 protected:
  void key(int k) {
    eng().input().queue_key(k);
    step(2);
  }
  const engine::Accessibility& view() { return eng().accessibility(); }
  std::vector<std::string> heard() { return eng().accessibility().take_announcements(); }
  const engine::AccessibleControl* control(const std::string& name) {
    for (const auto& c : view().controls())
      if (c.name == name) return &c;
    return nullptr;
  }
};

TEST_F(Narration, DescribesTheBoardTheCursorAndTheControlsAndReadsOutWhatHappens) {
  scenes::Options o;
  o.asset_dir = make_pack("narrate", 2, 1);
  start("", o);
  eng().prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
  step(2);
  // The menu: no board yet, the play control by its caption.
  EXPECT_EQ(view().board().cells.size(), 0u);
  ASSERT_NE(control("PlayButton"), nullptr);
  EXPECT_EQ(control("PlayButton")->label, "Play");

  key('\r');
  const engine::AccessibleBoard& board = view().board();
  ASSERT_EQ(board.cols, 3);
  ASSERT_EQ(board.rows, 3);
  EXPECT_EQ(board.label, "Board, 3 by 3");
  EXPECT_EQ(board.cells[4].label, "9, not happy");
  EXPECT_FALSE(board.cells[4].satisfied);
  EXPECT_EQ(board.cells[0].label, "empty");
  EXPECT_EQ(board.focus_col, -1) << "no cursor before the first arrow";
  for (const char* name : {"HintButton", "UndoButton", "RedoButton", "SoundButton", "VibrateButton", "RestartButton"})
    EXPECT_NE(control(name), nullptr) << name;
  EXPECT_EQ(control("SoundButton")->label, "Sound");
  EXPECT_EQ(control("PlayButton"), nullptr) << "the menu is gone";
  EXPECT_FALSE(control("UndoButton")->enabled) << "nothing to take back yet";

  key(engine::key::Right);  // shows the cursor on the first post
  key(engine::key::Right);
  key(engine::key::Down);
  EXPECT_EQ(view().board().focus_col, 1);
  EXPECT_EQ(view().board().focus_row, 1);
  key(engine::key::Left);
  key(engine::key::Up);
  key(' ');
  for (int k : {engine::key::Right, engine::key::Right, engine::key::Right, engine::key::Down, engine::key::Down,
                engine::key::Down})
    key(k);
  EXPECT_EQ(view().board().focus_col, 2) << "the far corner's post belongs to the last cell";
  EXPECT_EQ(view().board().focus_row, 2);
  heard();
  key(' ');
  ASSERT_GT(step_until(120, [&] { return on("WinPanel"); }), 0);
  const std::vector<std::string> lines = heard();
  EXPECT_EQ(lines, (std::vector<std::string>{"Band placed, size 9. Happy numbers: 1 of 1", "Level complete!"}));
  EXPECT_EQ(view().board().cells[4].label, "9, happy") << "the won board stays described under the win card";
  EXPECT_TRUE(view().board().cells[4].satisfied);
  ASSERT_NE(control("NextButton"), nullptr);
  EXPECT_EQ(control("NextButton")->label, "Next level");
}

TEST_F(Narration, ReadsOutATakenOffBandAndAHintsReason) {
  scenes::Options o;
  o.asset_dir = make_pack("narrate", 2, 1);
  start("", o);
  eng().prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
  step(2);
  key('\r');
  heard();
  key('H');
  std::vector<std::string> lines = heard();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Hint: " + named("HintText").get_component<engine::Text>()->text);
  EXPECT_NE(named("HintText").get_component<engine::Text>()->text, "");

  key(engine::key::Right);
  key(' ');
  key(engine::key::Right);
  key(engine::key::Down);
  key(' ');
  step(30);
  lines = heard();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Band placed, size 1. Happy numbers: 0 of 1");
  EXPECT_EQ(view().board().cells[0].label, "covered");
  key('Z');
  step(30);
  EXPECT_EQ(heard(), (std::vector<std::string>{"Band removed. Happy numbers: 0 of 1"}));
  EXPECT_EQ(view().board().cells[0].label, "empty");
}

}  // namespace
}  // namespace testing_game
