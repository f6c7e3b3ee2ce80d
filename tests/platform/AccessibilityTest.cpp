// The accessibility view: a mirror copies only when the version moved, and the version moves only
// when what a screen reader would hear changed.
#include <gtest/gtest.h>

#include "platform/Accessibility.h"

// Feeds one view repeated and changed boards, controls and announcements, and compares the version
// before and after each to see which calls count as a change.
TEST(Accessibility, TheVersionMovesOnlyWithAChangeAndAnnouncementsAreTakenOnce) {
  engine::Accessibility view;
  const uint64_t start = view.version();
  engine::AccessibleBoard board{"Board, 1 by 2", 1, 2, {{"3, happy", true}, {"covered", false}}, 0, 1};
  view.set_board(board);
  const uint64_t after_board = view.version();
  EXPECT_GT(after_board, start);
  view.set_board(board);
  EXPECT_EQ(view.version(), after_board) << "the same board again is no change";
  board.focus_row = 0;
  view.set_board(board);
  EXPECT_GT(view.version(), after_board) << "the cursor moving is one";

  const uint64_t before_controls = view.version();
  view.set_controls({{"PlayButton", "Play", true}});
  view.set_controls({{"PlayButton", "Play", true}});
  // Two identical lists move the version by exactly one: the first is new, the second equals what
  // the view already holds.
  EXPECT_EQ(view.version(), before_controls + 1);
  view.set_controls({{"PlayButton", "Play", false}});
  EXPECT_EQ(view.version(), before_controls + 2) << "a control turning idle is heard";

  const uint64_t before_lines = view.version();
  view.announce("Band placed");
  view.announce("");
  view.announce("Level complete!");
  // Three calls, two steps: only the two lines with text count.
  EXPECT_EQ(view.version(), before_lines + 2) << "an empty line says nothing";
  EXPECT_EQ(view.take_announcements(), (std::vector<std::string>{"Band placed", "Level complete!"}));
  // Taking the lines empties the queue, so a second take gets none, while the board set earlier
  // stays readable.
  EXPECT_TRUE(view.take_announcements().empty());
  EXPECT_EQ(view.board(), board);
}
