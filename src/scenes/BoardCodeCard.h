// Scene wiring of the board code on the win card: its control opens a small card over the win
// card with the code of the board just won, set in short lines so it reads on a phone's width, and
// a Copy control where the platform has a clipboard. As it is shown the code is written to the log
// (on the desktop that and the card are how it leaves the game) and read out to a screen reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Share.h"
#include "platform/UI.h"
#include "presentation/Narrator.h"

namespace scenes {

// A code broken into as few lines as keep each within `longest` characters, the lines of one
// length but the last, so no line is left with a stray character or two. Cut anywhere: every
// character of a code counts, so no hyphen or space goes in.
std::string board_code_lines(std::string_view code, std::size_t longest);

// The code in lines and the type size they are set in, for a box that holds three lines of
// BoardCodeCard::kLongestLine characters at `font_size`: every code of a pack's or a day's board
// fits that; a longer one (a board of one's own with a number in almost every cell) gets longer
// lines in smaller type, as many as take no more room.
struct CodeSetting {
  std::string lines;
  float font_size = 0;
};
CodeSetting set_board_code(std::string_view code, float font_size);

class BoardCodeCard : public engine::Component {
 public:
  static constexpr std::size_t kLongestLine = 18;

  engine::Ref<engine::GameObject> panel;  // the card and the backdrop that keeps the win card's controls from touches
  engine::Ref<engine::Text> codeText;
  float codeFontSize = 60;  // the code's type size when it fits three lines at that
  engine::Ref<engine::Text> copyCaption;
  engine::Ref<taut::SpokenLabel> copySpoken;

  // The code of the board on the scene's board, read when first asked for: the board stays until
  // the next load, won or not.
  void Show();
  void Copy();
  void Close();
  const std::string& Code() const { return code; }
  // How the last copy went; Unavailable before one.
  engine::ShareOutcome LastCopyOutcome() const { return copyOutcome; }

 private:
  void Copied(engine::ShareOutcome outcome);
  std::string code;
  engine::ShareOutcome copyOutcome = engine::ShareOutcome::Unavailable;
};

}  // namespace scenes
