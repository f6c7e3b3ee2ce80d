// The screens' places, upright and on their side. On its side the board takes the full height
// in the middle, and the controls stand in a column either side: the level and the balances at
// the top left, the toggles at the bottom left, the play controls at the bottom right, where the
// thumbs are. Cards that are tall upright are laid out in two columns on their side.
#include "scenes/Layout.h"

#include <string>

#include "platform/UI.h"
#include "scenes/ControlNames.h"
#include "scenes/Walkthrough.h"

namespace scenes {

using engine::GameObject;
using engine::Vec2;
namespace C = controls;

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0};
constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0}, kLeft{0, 0.5f};
constexpr Vec2 kKeep{0, 0};  // the size the part was made with

GameObject* part(GameObject& root, std::string_view name) {
  GameObject* found = nullptr;
  root.look_depth_first(true, [&](GameObject& o) {
    if (o.name == name) found = &o;
    return found == nullptr;
  });
  return found;
}

// A rectangle stretched over the whole screen: the canvas, a full-screen panel in it, and so on.
bool full_screen(const GameObject* o) {
  for (; o; o = o->transform().parent()) {
    if (o->get_component<engine::Canvas>()) return true;
    auto* rt = o->get_component<engine::RectTransform>();
    if (!rt || !(rt->anchor_min == Vec2{0, 0}) || !(rt->anchor_max == Vec2{1, 1}) || !(rt->size_delta == Vec2{0, 0}))
      return false;
  }
  return false;
}

void place(GameObject& o, const Spot& s, const Frame& f) {
  auto* rt = o.get_component<engine::RectTransform>();
  if (!rt) return;
  Vec2 pos = s.pos;
  // A part of a full-screen panel is placed on the safe area as if it were the whole screen; the
  // parts of a card move with their card.
  if (full_screen(o.transform().parent())) {
    const engine::ScreenInsets& in = f.safe;
    pos = pos + Vec2{in.left - s.anchor.x * (in.left + in.right), in.bottom - s.anchor.y * (in.bottom + in.top)};
  }
  rt->set(s.anchor, pos, s.size == kKeep ? rt->size_delta : s.size, rt->pivot);
  if (s.font > 0)
    if (auto* t = o.get_component<engine::Text>()) t->font_size = s.font;
}

template <std::size_t N>
void place_all(GameObject& root, const Place (&table)[N], const Frame& f) {
  for (const Place& p : table)
    if (GameObject* o = part(root, p.name)) place(*o, f.landscape ? p.on_side : p.upright, f);
}

GameObject* screen(GameObject& canvas, const char* name) {
  for (GameObject* k : canvas.transform().children())
    if (k->name == name) return k;
  return nullptr;
}

// Landscape columns, measured in from the screen's sides: the chips' and toggles' on the left,
// the play controls' on the right.
constexpr float kColumn = 220;  // a column's centre from its side
constexpr float kRound = 114;   // a round control's centre from the corner it sits in
constexpr float kStep = 178;    // one round control to the next: its size and the gap

}  // namespace

void arrange_menu(GameObject& canvas, const Frame& f) {
  GameObject* menu = screen(canvas, "MenuPanel");
  if (!menu) return;
  // Upright, one column under the title; on its side the title on the left, the controls on
  // the right. Both columns keep within the settings and statistics cards opened over the menu,
  // so that none of it is cut by a card's edge behind the dimmer.
  static const Place kMenu[] = {
      {"Title", {kCentre, {0, 420}, {880, 260}}, {kCentre, {-420, 200}, {800, 260}}},
      {"Tagline", {kCentre, {0, 220}, {880, 90}, 52}, {kCentre, {-420, 20}, {840, 90}, 48}},
      {"MenuLevel", {kCentre, {0, 60}, {800, 90}}, {kCentre, {-420, -120}, {800, 90}}},
      {"PlayGlow", {kCentre, {0, -200}, kKeep}, {kCentre, {420, 250}, kKeep}},
      {C::kPlay, {kCentre, {0, -200}, {520, 170}}, {kCentre, {420, 250}, {520, 170}}},
      {C::kDaily, {kCentre, {-220, -420}, {400, 148}}, {kCentre, {200, 50}, {400, 148}}},
      {C::kLevels, {kCentre, {220, -420}, {400, 148}}, {kCentre, {640, 50}, {400, 148}}},
      {"DailyStreak", {kCentre, {0, -530}, {800, 70}}, {kCentre, {420, -60}, {800, 70}}},
      {C::kSettings, {kCentre, {-220, -660}, {400, 148}}, {kCentre, {200, -230}, {400, 148}}},
      {C::kStatistics, {kCentre, {220, -660}, {400, 148}}, {kCentre, {640, -230}, {400, 148}}},
  };
  place_all(*menu, kMenu, f);
}

void arrange_game_panel(GameObject& canvas, const Frame& f) {
  if (GameObject* game = screen(canvas, "GamePanel")) {
    static const Place kGame[] = {
        {"LevelText", {kTop, {0, -120}, {380, 110}, 76}, {kTopLeft, {kColumn, -100}, {380, 150}, 52}},
        {"CoinChip", {kTopLeft, {190, -120}, {300, 96}}, {kTopLeft, {190, -240}, {300, 96}}},
        {"GemChip", {kTopRight, {-190, -120}, {300, 96}}, {kTopLeft, {190, -356}, {300, 96}}},
        {C::kSound, {kBottomLeft, {130, 130}, kKeep}, {kBottomLeft, {kRound, kRound}, kKeep}},
        {C::kVibrate, {kBottomLeft, {308, 130}, kKeep}, {kBottomLeft, {kRound + kStep, kRound}, kKeep}},
        {C::kRestart, {kBottomRight, {-130, 130}, kKeep}, {kTopRight, {-kRound, -kRound}, kKeep}},
        // On its side the gear stands beside restart, so the hint's reason has the column's middle.
        {C::kGear, {kBottomRight, {-308, 130}, kKeep}, {kTopRight, {-kRound - kStep, -kRound}, kKeep}},
        // Undo, hint, redo in a row above the toggles; on its side a column with the hint lowest.
        {C::kUndo, {kBottom, {-280, 330}, {240, 148}}, {kBottomRight, {-160, kRound + 2 * kStep}, {240, 148}}},
        {C::kHint, {kBottom, {0, 330}, {240, 148}}, {kBottomRight, {-160, kRound}, {240, 148}}},
        {C::kRedo, {kBottom, {280, 330}, {240, 148}}, {kBottomRight, {-160, kRound + kStep}, {240, 148}}},
        // The hint's reason over the play controls, a line upright and a few on its side.
        {"HintPanel", {kBottom, {0, 480}, {1000, 110}}, {kBottomRight, {-kColumn, 726}, {400, 300}}},
        {"HintText", {kCentre, {0, 0}, {960, 100}}, {kCentre, {0, 0}, {370, 280}}},
    };
    place_all(*game, kGame, f);
  }
  // The boss banner under the caption upright, between the balances and the toggles on its side.
  static const Place kBoss[] = {
      {"BossPanel", {kTop, {0, -265}, {760, 156}}, {kLeft, {230, -100}, {380, 300}}},
      {"BossTitle", {kCentre, {-50, 0}, {360, 100}, 56}, {kCentre, {0, 70}, {340, 100}, 48}},
      {C::kExitBoss, {{1, 0.5f}, {-130, 0}, kKeep}, {kCentre, {0, -60}, kKeep}},
      {"BossDecor", {kTop, {-300, -265}, kKeep}, {kLeft, {230, 95}, kKeep}},
      // Only while saving fails: above the play controls and the hint's reason upright, over the
      // board's top edge on its side, where neither column is (the board keeps clear of it).
      {"UnsavedText", {kBottom, {0, 610}, {1040, 110}}, {kTop, {0, -70}, {1040, 110}}},
  };
  place_all(canvas, kBoss, f);
}

void arrange_win_card(GameObject& canvas, const Frame& f) {
  GameObject* win = screen(canvas, "WinPanel");
  if (!win) return;
  // On its side the words on the left and the answers on the right.
  static const Place kWin[] = {
      {"WinCard", {kCentre, {0, 0}, {860, 1000}}, {kCentre, {0, 0}, {1640, 760}}},
      {"WinStar", {kTop, {0, -150}, kKeep}, {kTop, {-380, -130}, kKeep}},
      {"WinTitle", {kCentre, {0, 140}, kKeep}, {kCentre, {-380, 70}, kKeep}},
      {"WinSub", {kCentre, {0, 55}, kKeep}, {kCentre, {-380, -30}, kKeep}},
      {"WinTime", {kCentre, {0, -15}, kKeep}, {kCentre, {-380, -110}, kKeep}},
      {"ShareText", {kCentre, {0, -80}, kKeep}, {kCentre, {-380, -180}, kKeep}},
      {C::kNext, {kBottom, {0, 110}, kKeep}, {kCentre, {420, 90}, kKeep}},
      // The second answer and the board code side by side upright, under each other on its side.
      {C::kWinDaily, {kBottom, {-215, 300}, kKeep}, {kCentre, {420, -110}, kKeep}},
      {C::kShare, {kBottom, {-215, 300}, kKeep}, {kCentre, {420, -110}, kKeep}},
      {C::kLevels, {kBottom, {-215, 300}, kKeep}, {kCentre, {420, -110}, kKeep}},
      {C::kBoardCode, {kBottom, {215, 300}, kKeep}, {kCentre, {420, -290}, kKeep}},
      // The code's own card over the win card, the same both ways up: the code in its lines, then
      // Copy over Close.
      {"CodeCard", {kCentre, {0, 0}, {860, 760}}, {kCentre, {0, 0}, {860, 760}}},
      {"CodeTitle", {kCentre, {0, 300}, kKeep}, {kCentre, {0, 300}, kKeep}},
      {"BoardCodeText", {kCentre, {0, 120}, kKeep}, {kCentre, {0, 120}, kKeep}},
      {C::kCopyCode, {kBottom, {0, 300}, kKeep}, {kBottom, {0, 300}, kKeep}},
      {C::kCodeClose, {kBottom, {0, 110}, kKeep}, {kBottom, {0, 110}, kKeep}},
  };
  place_all(*win, kWin, f);
  // A board off the path with no second answer (a board from a code): the board code takes that
  // answer's place rather than standing beside a gap.
  static const Place kCodeAlone[] = {
      {C::kBoardCode, {kBottom, {0, 300}, kKeep}, {kCentre, {420, -110}, kKeep}},
  };
  if (!part(*win, C::kWinDaily) && !part(*win, C::kShare) && !part(*win, C::kLevels)) place_all(*win, kCodeAlone, f);
  // Where there is no clipboard there is no Copy: the card is shorter, Close straight under the code.
  static const Place kCodeNoCopy[] = {
      {"CodeCard", {kCentre, {0, 0}, {860, 580}}, {kCentre, {0, 0}, {860, 580}}},
      {"CodeTitle", {kCentre, {0, 210}, kKeep}, {kCentre, {0, 210}, kKeep}},
      {"BoardCodeText", {kCentre, {0, 40}, kKeep}, {kCentre, {0, 40}, kKeep}},
  };
  if (GameObject* copy = part(*win, C::kCopyCode); copy && !copy->active_self()) place_all(*win, kCodeNoCopy, f);
}

void arrange_boss_offer(GameObject& canvas, const Frame& f) {
  GameObject* offer = screen(canvas, "BossPopUp");
  if (!offer) return;
  static const Place kOffer[] = {
      {"OfferCard", {kCentre, {0, 0}, {880, 860}}, {kCentre, {0, 0}, {1640, 660}}},
      {"OfferCrown", {kTop, {0, -110}, kKeep}, {kTop, {-380, -110}, kKeep}},
      {"OfferTitle", {kCentre, {0, 180}, kKeep}, {kCentre, {-380, 20}, kKeep}},
      {"OfferSub", {kCentre, {0, 70}, kKeep}, {kCentre, {-380, -100}, kKeep}},
      {C::kBossPlay, {kCentre, {0, -110}, kKeep}, {kCentre, {420, 100}, kKeep}},
      {C::kNoThanks, {kCentre, {0, -300}, kKeep}, {kCentre, {420, -100}, kKeep}},
  };
  place_all(*offer, kOffer, f);
}

void arrange_walkthrough(GameObject& canvas, const Frame& f) {
  GameObject* ui = screen(canvas, "WalkthroughUI");
  if (!ui) return;
  // Upright over the board, under the caption; on its side in the left column, where nothing
  // else stands on the walkthrough's boards.
  static const Place kWords[] = {
      {"DragHint", {kCentre, {0, 610}, {900, 220}}, {kLeft, {kColumn, -95}, {380, 460}}},
      {"DragHintPanel", {kCentre, {0, 0}, {900, 220}}, {kCentre, {0, 0}, {380, 460}}},
      {"DragHintMessage", {kCentre, {0, 0}, {820, 180}}, {kCentre, {0, 0}, {340, 420}}},
      {C::kClosingPopUp, {kCentre, {0, 520}, {900, 400}}, {kLeft, {kColumn, -95}, {380, 480}}},
      {"ClosingPanel", {kCentre, {0, 0}, {900, 400}}, {kCentre, {0, 0}, {380, 480}}},
      {"ClosingMessage", {kCentre, {0, 80}, {820, 180}}, {kCentre, {0, 90}, {340, 260}}},
      {C::kClosing, {kCentre, {0, -110}, {320, 148}}, {kCentre, {0, -140}, {300, 148}}},
      {"ClosingCaption", {kCentre, {0, 0}, {320, 148}}, {kCentre, {0, 0}, {300, 148}}},
  };
  place_all(*ui, kWords, f);
  // The see-through window follows the play control wherever the menu put it.
  GameObject* menu = screen(canvas, "MenuPanel");
  GameObject* play = menu ? part(*menu, C::kPlay) : nullptr;
  if (GameObject* highlight = part(*ui, "PlayHighlight"); highlight && play) fit_play_highlight(*highlight, *play);
}

void arrange_settings(GameObject& canvas, const Frame& f) {
  GameObject* panel = screen(canvas, "SettingsPanel");
  if (!panel) return;
  // Upright one column; on its side the sound, its volume and vibration on the left, the rest on
  // the right, forgetting everything at the foot beside Close.
  static const Place kSettings[] = {
      {"SettingsCard", {kCentre, {0, 0}, {900, 1684}}, {kCentre, {0, 0}, {1720, 900}}},
      {"SettingsTitle", {kTop, {0, -110}, kKeep}, {kTop, {0, -90}, kKeep}},
      {C::kSettingsSound, {kTop, {0, -290}, kKeep}, {kTop, {-420, -250}, kKeep}},
      {C::kSettingsVolumeDown, {kTop, {-316, -462}, kKeep}, {kTop, {-736, -422}, kKeep}},
      {C::kSettingsVolume, {kTop, {0, -462}, kKeep}, {kTop, {-420, -422}, kKeep}},
      {C::kSettingsVolumeUp, {kTop, {316, -462}, kKeep}, {kTop, {-104, -422}, kKeep}},
      {C::kSettingsVibration, {kTop, {0, -634}, kKeep}, {kTop, {-420, -594}, kKeep}},
      {C::kSettingsAfterLast, {kTop, {0, -806}, kKeep}, {kTop, {420, -250}, kKeep}},
      {C::kSettingsResetYes, {kTop, {0, -978}, kKeep}, {kBottom, {-420, 100}, kKeep}},
      {C::kSettingsReset, {kTop, {0, -978}, kKeep}, {kBottom, {-420, 100}, kKeep}},
      {C::kSettingsLanguage, {kTop, {0, -1150}, kKeep}, {kTop, {420, -422}, kKeep}},
      {C::kSettingsMotion, {kTop, {0, -1322}, kKeep}, {kTop, {420, -594}, kKeep}},
      {C::kSettingsClose, {kBottom, {0, 120}, kKeep}, {kBottom, {420, 100}, kKeep}},
  };
  place_all(*panel, kSettings, f);
}

void arrange_statistics(GameObject& canvas, const Frame& f) {
  GameObject* panel = screen(canvas, "StatisticsPanel");
  if (!panel) return;
  static const Place kStatistics[] = {
      {"StatisticsCard", {kCentre, {0, 0}, {900, 1160}}, {kCentre, {0, 0}, {1720, 860}}},
      {"StatisticsTitle", {kTop, {0, -110}, kKeep}, {kTop, {0, -90}, kKeep}},
      {C::kStatisticsClose, {kBottom, {0, 120}, kKeep}, {kBottom, {0, 90}, kKeep}},
  };
  place_all(*panel, kStatistics, f);
  // The lines one under another upright; on its side the totals on the left, the boards' lines
  // on the right.
  constexpr int kTotals = 5, kLineStep = 76;
  for (int i = 0;; ++i) {
    GameObject* line = part(*panel, "StatisticsLine" + std::to_string(i));
    if (!line) break;
    const int row = f.landscape && i >= kTotals ? i - kTotals : i;
    const float x = !f.landscape ? 0.0f : i < kTotals ? -420.0f : 420.0f;
    const float top = f.landscape ? -210.0f : -230.0f;
    place(*line, {kTop, {x, top - float(kLineStep * row)}, kKeep}, f);
  }
}

void arrange_level_select(GameObject& canvas, const Frame& f) {
  GameObject* panel = screen(canvas, "LevelsPanel");
  if (!panel) return;
  GameObject* header = part(*panel, "LevelsHeader");
  GameObject* footer = part(*panel, "LevelsFooter");
  GameObject* view = part(*panel, "LevelsView");
  if (!header || !footer || !view) return;
  // The title band and the chosen level's band, lower on its side, so the tiles keep rows to
  // scroll; on its side Close stands at the right of the chosen level's lines. The bands reach
  // into a notch and a home bar; what is in them keeps out.
  const float top = f.landscape ? 180.0f : 290.0f, bottom = f.landscape ? 300.0f : 430.0f;
  auto band = [](GameObject& o, float height) {
    auto* rt = o.get_component<engine::RectTransform>();
    rt->size_delta = {0, height};
    rt->set_anchored_position({0, 0});
  };
  band(*header, top + f.safe.top);
  band(*footer, bottom + f.safe.bottom);
  view->get_component<engine::RectTransform>()->stretch(f.safe.left, bottom + f.safe.bottom, f.safe.right,
                                                        top + f.safe.top);
  const Frame in_band{f.landscape, {}};
  const Vec2 down{0, -f.safe.top * 0.5f}, up{0, f.safe.bottom};
  if (GameObject* title = part(*header, "LevelsTitle"))
    place(*title, {kCentre, Vec2{0, f.landscape ? 0.0f : -10.0f} + down, kKeep}, in_band);
  static const Place kFooter[] = {
      {"LevelsChosen", {kBottom, {0, 350}, kKeep}, {kBottom, {-120, 230}, kKeep}},
      {"LevelsCode", {kBottom, {0, 262}, kKeep}, {kBottom, {-120, 130}, kKeep}},
      {C::kLevelsClose, {kBottom, {0, 110}, kKeep}, {kBottomRight, {-250, 150}, kKeep}},
  };
  for (const Place& p : kFooter)
    if (GameObject* o = part(*footer, p.name)) {
      Spot s = f.landscape ? p.on_side : p.upright;
      s.pos = s.pos + up + Vec2{f.safe.left - s.anchor.x * (f.safe.left + f.safe.right), 0};
      place(*o, s, in_band);
    }
}

void arrange_screens(GameObject& canvas, const Frame& f) {
  arrange_menu(canvas, f);
  arrange_game_panel(canvas, f);
  arrange_win_card(canvas, f);
  arrange_boss_offer(canvas, f);
  arrange_settings(canvas, f);
  arrange_statistics(canvas, f);
  arrange_level_select(canvas, f);
  arrange_walkthrough(canvas, f);  // after the menu: its window follows the play control
}

void ScreenLayout::on_start() { arrange_if_changed(); }
void ScreenLayout::on_update() { arrange_if_changed(); }

void ScreenLayout::arrange_if_changed() {
  auto* canvas = game_object().get_component<engine::Canvas>();
  if (!canvas) return;
  const Frame now{canvas->landscape(), canvas->safe_area()};
  if (arranged_ && now.landscape == frame_.landscape && now.safe == frame_.safe) return;
  arranged_ = true;
  frame_ = now;
  arrange_screens(game_object(), now);
}

}  // namespace scenes
