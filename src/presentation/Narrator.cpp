// The board's words are worked out from the board in play, the value the scene follows, so what
// is read out is what the rules say, not what an animation shows at the moment.
#include "presentation/Narrator.h"

#include <algorithm>

#include "bands/KeyboardPlay.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/Hints.h"
#include "core/Language.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace taut {

namespace {
int happy_numbers(const puzzle::Play& play) {
  int n = 0;
  for (std::size_t c = 0; c < play.level().clues.size(); ++c) n += play.satisfied(c) ? 1 : 0;
  return n;
}
}  // namespace

void Narrator::on_start() {
  if (Hints* h = hints.get())
    h->OnHintShown.add(*this, [this] {
      Hints* shown = hints.get();
      if (shown && shown->Current()) engine().accessibility().announce(TrFormat("Hint: %s", {shown->Current()->reason}));
    }, "AnnounceHint");
  if (GameManager* gm = GameManager::Instance())
    gm->OnGameWin.add(*this, [this] { engine().accessibility().announce(Tr("Level complete!")); }, "AnnounceWin");
}

void Narrator::on_late_update() {
  AnnounceBands();
  DescribeBoard();
  DescribeControls();
}

void Narrator::AnnounceBands() {
  GameController* gc = GameController::Instance();
  if (!gc) return;
  const puzzle::Play& play = gc->BoardInPlay();
  const std::vector<puzzle::Rect>& now = play.bands();
  if (!seen_) {
    seen_ = true;
    lastBands_ = now;
    return;
  }
  if (now == lastBands_) return;
  auto absent_from = [](const std::vector<puzzle::Rect>& list) {
    return [&list](const puzzle::Rect& r) { return std::find(list.begin(), list.end(), r) == list.end(); };
  };
  const auto laid = std::find_if(now.begin(), now.end(), absent_from(lastBands_));
  const bool removed = std::any_of(lastBands_.begin(), lastBands_.end(), absent_from(now));
  lastBands_ = now;
  const std::string happy = std::to_string(happy_numbers(play));
  const std::string all = std::to_string(play.level().clues.size());
  if (laid != now.end())
    engine().accessibility().announce(
        TrFormat("Band placed, size %1$d. Happy numbers: %2$d of %3$d", {std::to_string(laid->area()), happy, all}));
  else if (removed)
    engine().accessibility().announce(TrFormat("Band removed. Happy numbers: %1$d of %2$d", {happy, all}));
}

void Narrator::DescribeBoard() {
  engine::AccessibleBoard board;
  GameController* gc = GameController::Instance();
  GameManager* gm = GameManager::Instance();
  // The board is there from the start of play until the next level replaces it, won or lost;
  // a load still waiting for its board has none.
  if (gc && gm && gm->GameStatus != GameStatus::Null && gc->currentLevel) {
    const puzzle::Play& play = gc->BoardInPlay();
    const puzzle::Level& level = play.level();
    board.cols = level.width();
    board.rows = level.height();
    board.label = TrFormat("Board, %1$d by %2$d", {std::to_string(board.cols), std::to_string(board.rows)});
    board.cells.resize(static_cast<std::size_t>(board.cols * board.rows));
    for (int row = 0; row < board.rows; ++row)
      for (int col = 0; col < board.cols; ++col)
        board.cells[static_cast<std::size_t>(row * board.cols + col)].label =
            Tr(play.band_at(col, row) ? "covered" : "empty");
    for (std::size_t c = 0; c < level.clues.size(); ++c) {
      const puzzle::Clue& clue = level.clues[c];
      engine::AccessibleCell& cell = board.cells[static_cast<std::size_t>(clue.row * board.cols + clue.col)];
      cell.satisfied = play.satisfied(c);
      cell.label = TrFormat(cell.satisfied ? "%d, happy" : "%d, not happy", {std::to_string(clue.value)});
    }
    // The cursor sits on a post, the top left corner of its cell; the last posts of a row or
    // column belong to the cells before them.
    if (KeyboardPlay* k = keyboard.get(); k && k->CursorShown()) {
      board.focus_col = std::min(k->CursorI(), board.cols - 1);
      board.focus_row = std::min(k->CursorJ(), board.rows - 1);
    }
  }
  engine().accessibility().set_board(std::move(board));
}

void Narrator::DescribeControls() {
  std::vector<engine::AccessibleControl> controls;
  // What a finger cannot reach under an open card, a screen reader does not offer either.
  const std::vector<engine::Button*> reach = engine::buttons_in_reach(scene());
  if (engine::GameObject* root = canvas.get())
    for (engine::Button* b : root->get_components_in_children<engine::Button>()) {
      if (std::find(reach.begin(), reach.end(), b) == reach.end()) continue;
      const std::string& name = b->game_object().name;
      std::string label;
      if (auto it = controlLabels.find(name); it != controlLabels.end()) label = it->second;
      else if (const SpokenLabel* spoken = b->game_object().get_component<SpokenLabel>()) label = spoken->text;
      else
        for (engine::GameObject* child : b->game_object().transform().children())
          if (child->name == name + "Label")
            if (const engine::Text* t = child->get_component<engine::Text>()) label = t->text;
      if (label.empty()) continue;
      controls.push_back({name, label, b->interactable});
    }
  engine().accessibility().set_controls(std::move(controls));
}

}  // namespace taut
