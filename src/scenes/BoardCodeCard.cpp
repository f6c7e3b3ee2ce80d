#include "scenes/BoardCodeCard.h"

#include <utility>

#include "core/GameController.h"
#include "core/Language.h"
#include "platform/Accessibility.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "puzzle/BoardCode.h"

namespace scenes {

std::string board_code_lines(std::string_view code, std::size_t longest) {
  if (longest == 0 || code.size() <= longest) return std::string(code);
  const std::size_t lines = (code.size() + longest - 1) / longest;
  const std::size_t each = (code.size() + lines - 1) / lines;
  std::string out;
  for (std::size_t at = 0; at < code.size(); at += each) {
    if (!out.empty()) out += '\n';
    out += code.substr(at, each);
  }
  return out;
}

CodeSetting set_board_code(std::string_view code, float font_size) {
  constexpr std::size_t kLines = 3;
  const std::size_t longest = BoardCodeCard::kLongestLine;
  // A line of `each` characters in type shrunk by longest / each is as wide as the longest line at
  // full size; its lines take no more height than the three full-size ones while lines * size does not.
  for (std::size_t each = longest;; ++each) {
    const float size = font_size * float(longest) / float(each);
    const std::size_t lines = (code.size() + each - 1) / each;
    if (each >= code.size() || float(lines) * size <= float(kLines) * font_size) return {board_code_lines(code, each), size};
  }
}

void BoardCodeCard::Show() {
  if (code.empty())
    if (taut::GameController* gc = taut::GameController::Instance()) code = puzzle::board_code(gc->BoardInPlay().level());
  if (code.empty()) return;  // no board of the game's sizes on the scene: nothing to pass on
  if (engine::Text* t = codeText.get()) {
    CodeSetting set = set_board_code(code, codeFontSize);
    t->text = std::move(set.lines);
    t->font_size = set.font_size;
  }
  if (engine::Text* t = copyCaption.get()) t->text = taut::Tr("Copy");
  if (taut::SpokenLabel* s = copySpoken.get()) s->text = taut::TrFormat("Copy board code %s", {code});
  if (engine::GameObject* p = panel.get()) p->set_active(true);
  engine::log_info("[game] board code: " + code);
  engine().accessibility().announce(taut::TrFormat("Board code: %s", {code}));
}

void BoardCodeCard::Copy() {
  if (code.empty()) return;
  // The answer may come after the card is gone.
  engine::Ref<BoardCodeCard> self(this);
  engine().sharing().copy_text(code, [self](engine::ShareOutcome outcome) {
    if (BoardCodeCard* card = self.get()) card->Copied(outcome);
  });
}

void BoardCodeCard::Copied(engine::ShareOutcome outcome) {
  copyOutcome = outcome;
  if (outcome == engine::ShareOutcome::Unavailable) return;
  engine::log_info(std::string("[game] board code: ") + engine::share_outcome_name(outcome));
  // A device without a clipboard of its own may have handed the code to its share sheet.
  const char* word = outcome == engine::ShareOutcome::Copied   ? "Copied"
                     : outcome == engine::ShareOutcome::Shared ? "Shared"
                     : outcome == engine::ShareOutcome::Cancelled ? "Copy"
                                                                  : "Could not copy";
  if (engine::Text* t = copyCaption.get()) t->text = taut::Tr(word);
  if (taut::SpokenLabel* s = copySpoken.get())
    s->text = outcome == engine::ShareOutcome::Cancelled ? taut::TrFormat("Copy board code %s", {code}) : taut::Tr(word);
}

void BoardCodeCard::Close() {
  if (engine::GameObject* p = panel.get()) p->set_active(false);
}

}  // namespace scenes
