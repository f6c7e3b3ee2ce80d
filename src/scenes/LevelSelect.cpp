// The tiles are laid out again every frame the screen is up: the window's size may change under
// them (a phone turned), and the pool only ever grows to what one screenful needs.
#include "scenes/LevelSelect.h"

#include <algorithm>
#include <cmath>

#include "core/Language.h"
#include "core/SceneNames.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "presentation/LevelTimer.h"
#include "presentation/Narrator.h"
#include "scenes/ControlNames.h"
#include "scenes/GameScene.h"
#include "scenes/Look.h"
#include "scenes/UiKit.h"

namespace scenes {

using engine::GameObject;
using engine::Vec2;
namespace L = look;
namespace C = controls;

constexpr float kTileCorner = 44;

// Regular levels come first, then bosses, each from 1 up to but not including the number the
// player is on now. With LevelNumber() 4 and BossLevelNumber() 2 the list is levels 1, 2, 3 and
// boss 1.
std::vector<LevelEntry> levels_passed(const taut::Progress& progress) {
  std::vector<LevelEntry> out;
  for (int n = 1; n < progress.LevelNumber(); ++n) out.push_back({false, n, progress.BestTime(false, n)});
  for (int j = 1; j < progress.BossLevelNumber(); ++j) out.push_back({true, j, progress.BestTime(true, j)});
  return out;
}

// Works out the grid for a view of this size. A view wider than it is high takes the wide tile and
// its pitch; any other keeps the struct's defaults.
SelectLayout SelectLayout::For(Vec2 view) {
  SelectLayout l;
  if (view.x > view.y) {
    l.tile = kWideTile;
    l.pitch = kWideTile + kGap * l.Scale();
  }
  // A row of n tiles has only n - 1 gaps between them, so one gap is added back before dividing by
  // the pitch. The clamp below keeps at least one column even in a very narrow view, since the
  // other methods divide by cols.
  const int fit = static_cast<int>(std::floor((view.x - 2 * kMargin + kGap) / l.pitch));
  l.cols = std::clamp(fit, 1, kMostColumns);
  l.viewHeight = std::max(0.0f, view.y);
  return l;
}

float SelectLayout::ContentHeight(std::size_t count) const {
  // Division rounded up, so a part-filled last row counts: 7 entries in 3 columns give (7 + 2) / 3
  // = 3 rows. No entries give 0.
  const std::size_t rows = (count + static_cast<std::size_t>(cols) - 1) / static_cast<std::size_t>(cols);
  return static_cast<float>(rows) * pitch;
}

// Position of a tile's centre, measured from the middle of the view's top edge, with y negative
// downwards. Columns are centred on x = 0: three of them stand at -pitch, 0 and +pitch. Row 0 sits
// half a pitch below the edge, and a larger scroll lifts every row.
Vec2 SelectLayout::TilePosition(std::size_t index, float scroll) const {
  const int col = static_cast<int>(index % static_cast<std::size_t>(cols));
  const float x = (static_cast<float>(col) - static_cast<float>(cols - 1) * 0.5f) * pitch;
  const float y = -(static_cast<float>(Row(index)) + 0.5f) * pitch + scroll;
  return {x, y};
}

std::string LevelSelect::TileName(const LevelEntry& entry) {
  return (entry.boss ? C::kBossTilePrefix : C::kLevelTilePrefix) + std::to_string(entry.number);
}

// Zero when the content is shorter than the view, so the clamp in ScrollTo() always has a valid
// range.
float LevelSelect::MaxScroll() const { return std::max(0.0f, layout.ContentHeight(entries.size()) - layout.viewHeight); }

void LevelSelect::ScrollTo(float s) { scroll = std::clamp(s, 0.0f, MaxScroll()); }

// Reads the progress afresh each time, so levels passed since the last opening appear. Arrange()
// has to run before Choose(), which needs the measured columns, pitch and view height to scroll
// the chosen row into view.
void LevelSelect::Open() {
  taut::SceneManagement* sm = sceneManagement.get();
  entries = sm ? levels_passed(sm->progress) : std::vector<LevelEntry>{};
  // The entries may have changed behind the same index, and Bind() skips a tile whose index is
  // unchanged; forgetting the indices makes every tile be filled again.
  for (Tile& t : tiles) t.index = kNone;
  if (GameObject* c = cover.get()) c->set_active(false);
  if (GameObject* p = panel.get()) p->set_active(true);
  if (GameObject* e = empty.get()) e->set_active(entries.empty());
  scroll = 0;
  dragging = scrolled = false;
  chosen = kNone;
  Arrange();
  // The newest regular level is the one a player most likely means.
  std::size_t last = kNone;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].boss) last = i;
  // With only boss levels in the list the first of them is chosen. An empty list leaves kNone,
  // which Choose() takes as no choice.
  if (last == kNone && !entries.empty()) last = 0;
  Choose(last);
  engine::log_info("[game] level select: " + std::to_string(entries.size()) + " levels passed");
}

void LevelSelect::Close() {
  if (GameObject* p = panel.get()) p->set_active(false);
  if (GameObject* c = cover.get()) c->set_active(true);
}

// An index out of range clears the choice and its lines of text. This moves only the scroll and
// the choice; the tiles and the ring follow at the next Arrange().
void LevelSelect::Choose(std::size_t index) {
  if (index >= entries.size()) {
    chosen = kNone;
    DescribeChosen();
    return;
  }
  chosen = index;
  // The chosen tile is kept in view.
  const float top = static_cast<float>(layout.Row(index)) * layout.pitch;
  // Scrolls by the least that shows the whole row. With a pitch of 200, a view 500 high and scroll
  // 0, row 3 spans 600 to 800, so the scroll becomes 800 - 500 = 300.
  if (top < scroll) ScrollTo(top);
  else if (top + layout.pitch > scroll + layout.viewHeight) ScrollTo(top + layout.pitch - layout.viewHeight);
  DescribeChosen();
}

void LevelSelect::Replay(std::size_t index) {
  if (index >= entries.size() || !replay) return;
  const LevelEntry entry = entries[index];
  engine::log_info(std::string("[game] ") + (entry.boss ? "boss level " : "level ") + std::to_string(entry.number) +
                   " played again from the level select");
  replay(entry);
}

// Clearing codeShown makes on_update() ask for the new choice's code, so the code line stays blank
// until there is one.
void LevelSelect::DescribeChosen() {
  codeShown = false;
  if (engine::Text* t = chosenText.get()) t->text.clear();
  if (engine::Text* t = codeText.get()) t->text.clear();
  if (chosen >= entries.size()) return;
  const LevelEntry& e = entries[chosen];
  if (engine::Text* t = chosenText.get()) {
    const std::string n = std::to_string(e.number);
    if (e.bestMs > 0)
      t->text = taut::TrFormat(e.boss ? "Boss level %1$d, best %2$s" : "Level %1$d, best %2$s",
                               {n, taut::LevelTimer::Format(e.bestMs / 1000.0)});
    else
      t->text = taut::TrFormat(e.boss ? "Boss level %d" : "Level %d", {n});
  }
}

// Makes a pooled tile with no level yet; Bind() fills it in. The slot must be the position the
// tile will have in tiles, because its button looks itself up there.
LevelSelect::Tile LevelSelect::MakeTile(std::size_t slot) {
  // The button captures the slot rather than a pointer to the Tile, which would dangle when the
  // vector grows. The level is read at the press, so the tile replays whatever it is bound to by
  // then.
  GameObject& tile = ui::button(*view.get(), "LevelTile", "", {0.5f, 1}, {0, 0}, {SelectLayout::kTile, SelectLayout::kTile},
                                tileFill, tileInk, [this, slot] {
                                  if (slot < tiles.size()) Replay(tiles[slot].index);
                                }, this, 84);
  // A rounded square, not the pill of the other controls: a grid of them reads as a board.
  tile.get_component<engine::Image>()->corner_radius = kTileCorner;
  GameObject* number = tile.transform().child(0);  // the caption ui::button made
  auto& time = ui::label(tile, "LevelTileTime", "", {0.5f, 0.5f}, {0, -64}, {200, 50}, 38, tileInk);
  GameObject& mark = ui::rect(tile, "LevelTileCrown", {0.5f, 1}, {0, -34}, {70, 52});
  ui::image(mark, bossInk, 0, crown);
  tile.add_component<taut::SpokenLabel>();
  return Tile{engine::Ref<GameObject>(&tile), engine::Ref<GameObject>(number),
              engine::Ref<GameObject>(&time.game_object()), engine::Ref<GameObject>(&mark), kNone};
}

// Gives a pooled tile the level at this index, which must be within entries. Names, colours, texts
// and the spoken label are all replaced, as the tile may have shown another level, or a boss,
// before.
void LevelSelect::Bind(Tile& tile, std::size_t index) {
  GameObject* o = tile.object.get();
  if (!o) return;
  if (tile.index == index) return;
  tile.index = index;
  const LevelEntry& e = entries[index];
  const std::string name = TileName(e);
  o->name = name;
  if (auto* img = o->get_component<engine::Image>()) img->color = e.boss ? bossFill : tileFill;
  const engine::Color ink = e.boss ? bossInk : tileInk;
  const std::string time = e.bestMs > 0 ? taut::LevelTimer::Format(e.bestMs / 1000.0) : std::string();
  if (GameObject* number = tile.number.get()) {
    number->name = name + "Label";
    auto* text = number->get_component<engine::Text>();
    text->text = std::to_string(e.number);
    text->color = ink;
    // A boss tile's number makes room for its crown.
    number->get_component<engine::RectTransform>()->set_anchored_position({0, e.boss ? 2.0f : 14.0f});
  }
  if (GameObject* t = tile.time.get()) {
    t->name = name + "Time";
    t->get_component<engine::Text>()->text = time;
    t->get_component<engine::Text>()->color = ink;
  }
  if (GameObject* c = tile.crown.get()) {
    c->name = name + "Crown";
    c->set_active(e.boss);
  }
  const std::string n = std::to_string(e.number);
  if (auto* spoken = o->get_component<taut::SpokenLabel>())
    spoken->text = e.bestMs > 0 ? taut::TrFormat(e.boss ? "Boss level %1$d, best %2$s" : "Level %1$d, best %2$s", {n, time})
                                : taut::TrFormat(e.boss ? "Boss level %d" : "Level %d", {n});
}

// Fits the grid to the view, finds the rows in sight and gives each of their entries a tile from
// the pool. Calling it again with nothing changed binds nothing new, so it can run more than once
// a frame.
void LevelSelect::Arrange() {
  GameObject* v = view.get();
  if (!v) return;
  auto* rt = v->get_component<engine::RectTransform>();
  if (!rt) return;
  const SelectLayout now = SelectLayout::For(rt->size());
  if (now.cols != layout.cols || now.viewHeight != layout.viewHeight || now.tile != layout.tile) {
    // A new layout changes which entries share a row, so all tiles are rescaled and unbound. The
    // scroll is clamped again because the content may now be shorter or the view taller.
    layout = now;
    const float k = layout.Scale();
    for (Tile& t : tiles)
      if (GameObject* o = t.object.get()) o->transform().set_local_scale({k, k, 1});
    if (GameObject* r = ring.get()) r->transform().set_local_scale({k, k, 1});
    for (Tile& t : tiles) t.index = kNone;
    ScrollTo(scroll);
  }
  // Every row that shows at least a sliver; the header and the footer cover the slivers.
  const float half_gap = (layout.pitch - layout.tile) * 0.5f;
  // Gaps don't count as showing. With a pitch of 200, tiles of 180 and half_gap 10, row 0's tile
  // spans 10 to 190; at scroll 195 the sum is 205 / 200, so row 1 is first. In a view 600 high the
  // last is ceil(785 / 200) - 1 = 3, whose tile spans 610 to 790.
  const int first_row = static_cast<int>(std::floor((scroll + half_gap) / layout.pitch));
  const int last_row = std::max(first_row, static_cast<int>(std::ceil((scroll + layout.viewHeight - half_gap) / layout.pitch)) - 1);
  const std::size_t first = static_cast<std::size_t>(first_row) * static_cast<std::size_t>(layout.cols);
  const std::size_t needed = static_cast<std::size_t>(last_row - first_row + 1) * static_cast<std::size_t>(layout.cols);
  // The last row may be part-filled, so the count stops at the end of entries. The comparison
  // comes first because the unsigned subtraction would wrap if first lay past the end.
  const std::size_t shown = entries.size() > first ? std::min(needed, entries.size() - first) : 0;
  // The pool must finish growing before the loop below collects pointers into it, as push_back may
  // move the tiles.
  while (tiles.size() < shown) {
    tiles.push_back(MakeTile(tiles.size()));
    // The rescaling above reaches only tiles that existed when the layout changed, so a new one
    // gets its scale here.
    if (GameObject* o = tiles.back().object.get()) o->transform().set_local_scale({layout.Scale(), layout.Scale(), 1});
  }
  // A tile keeps its level while it stays in view, so a press on it is not handed to another.
  std::vector<bool> taken(shown, false);
  std::vector<Tile*> free;
  for (Tile& t : tiles) {
    if (t.index != kNone && t.index >= first && t.index < first + shown) taken[t.index - first] = true;
    else free.push_back(&t);
  }
  // There are always enough free tiles: the pool holds at least as many as are shown, and no two
  // tiles hold the same index. When the first entry in view goes from 0 to 3 with nine shown,
  // tiles 3 to 8 stay put and the three freed ones take 9 to 11.
  std::size_t next_free = 0;
  for (std::size_t k = 0; k < shown; ++k)
    if (!taken[k]) Bind(*free[next_free++], first + k);
  // Spare tiles are hidden and lose their index, so they are filled afresh when next needed.
  for (; next_free < free.size(); ++next_free) {
    free[next_free]->index = kNone;
    if (GameObject* o = free[next_free]->object.get()) o->set_active(false);
  }
  for (Tile& t : tiles) {
    GameObject* o = t.object.get();
    if (!o || t.index == kNone) continue;
    o->set_active(true);
    if (auto* trt = o->get_component<engine::RectTransform>()) trt->set_anchored_position(layout.TilePosition(t.index, scroll));
  }
  // The ring follows the chosen entry and is hidden while that entry is scrolled out of sight.
  if (GameObject* r = ring.get()) {
    const bool in_view = chosen < entries.size() && chosen >= first && chosen < first + shown;
    r->set_active(in_view);
    if (in_view)
      if (auto* rrt = r->get_component<engine::RectTransform>()) rrt->set_anchored_position(layout.TilePosition(chosen, scroll));
  }
}

// Drag, wheel and keys.
void LevelSelect::Steer() {
  const engine::Input& in = engine().input();
  GameObject* v = view.get();
  auto* rt = v ? v->get_component<engine::RectTransform>() : nullptr;
  if (!rt) return;
  auto [lo, hi] = rt->world_rect();
  // Screen units per canvas unit, to turn a finger's travel into scroll. If 1200 canvas units
  // cover 600 on the screen this is 0.5, and a move of 50 scrolls by 100.
  const float per_unit = rt->size().y > 0 ? (hi.y - lo.y) / rt->size().y : 1;
  const Vec2 p = in.pointer_position();
  // Only a press that begins inside the view can drag; one on the header or footer never scrolls
  // the tiles.
  if (in.pointer_pressed()) {
    dragging = p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    scrolled = false;
    dragFrom = p.y;
    scrollFrom = scroll;
  }
  if (dragging && in.pointer_held()) {
    // Screen y grows upwards: a finger moving up pulls the later rows into view.
    const float moved = (p.y - dragFrom) / std::max(per_unit, 1e-3f);
    // Up to the slop the press still counts as one on a tile. Past it the press is cancelled, so
    // letting go doesn't start a level, and scrolled stays set until the next press even if the
    // finger returns to where it began.
    if (!scrolled && std::fabs(moved) > kDragSlop) {
      scrolled = true;
      engine::cancel_pointer_press(scene());
    }
    // Taken from where the drag began, not added up frame by frame, so a finger that pulls past an
    // end and comes back finds the same rows under it.
    if (scrolled) ScrollTo(scrollFrom + moved);
  }
  if (!in.pointer_held()) dragging = false;
  if (in.wheel() != 0) ScrollTo(scroll - in.wheel() * kWheelStep);
  if (entries.empty()) return;
  const std::size_t cols = static_cast<std::size_t>(layout.cols);
  // With nothing chosen the arrows count from the first entry.
  const std::size_t at = chosen < entries.size() ? chosen : 0;
  if (in.key_down(engine::key::Left) && at > 0) Choose(at - 1);
  if (in.key_down(engine::key::Right) && at + 1 < entries.size()) Choose(at + 1);
  if (in.key_down(engine::key::Up) && at >= cols) Choose(at - cols);
  // Down needs an entry directly below: with 7 entries in 3 columns, index 4 would go to 7, which
  // doesn't exist, so the choice stays.
  if (in.key_down(engine::key::Down) && at + cols < entries.size()) Choose(at + cols);
  if (in.key_down('\r') && chosen < entries.size()) Replay(chosen);
}

void LevelSelect::on_update() {
  GameObject* p = panel.get();
  if (!p || !p->active_in_hierarchy()) return;
  // Arranged before steering so that drags and keys work on the current layout, and again after it
  // so that tiles and ring show the new scroll and choice in the same frame.
  Arrange();
  Steer();
  Arrange();
  // A level made past the pack has its code once it is made.
  if (!codeShown && chosen < entries.size() && codeOf) {
    // Asked again every frame until the code is there. For a level past the pack these calls are
    // also what publishes it once its search has finished.
    const std::string code = codeOf(entries[chosen]);
    if (!code.empty()) {
      codeShown = true;
      if (engine::Text* t = codeText.get()) t->text = taut::TrFormat("Board code: %s", {code});
    }
  }
}

namespace {

// The level a tile replays, as the board template it is played from.
std::string replay_template(const LevelEntry& e, const taut::SceneManagement& sm) {
  // Bosses are settled first because they are numbered apart from the regular levels: boss 2 and
  // level 2 are different boards.
  if (e.boss) return taut::boss_level_template(taut::SceneManagement::BossIndexFor(e.number, sm.BossLevel));
  if (taut::SceneManagement::IsMadeLevel(sm.progress, e.number, sm.MaxLevel)) return taut::generated_level_template(e.number);
  return taut::level_template(taut::SceneManagement::RegularIndexFor(e.number, sm.MaxLevel));
}

// A band across the full width at one edge of the screen, above the tiles that slide under it.
GameObject& edge_band(GameObject& panel, const std::string& name, bool top, float height) {
  // Both vertical anchors are moved to one edge, so size_delta.y is the band's height, while the
  // horizontal ones still span the parent. The pivot on the same edge makes the band extend into
  // the screen.
  GameObject& band = ui::stretch(panel, name);
  auto* rt = band.get_component<engine::RectTransform>();
  rt->anchor_min = {0, top ? 1.0f : 0.0f};
  rt->anchor_max = {1, top ? 1.0f : 0.0f};
  rt->pivot = {0.5f, top ? 1.0f : 0.0f};
  rt->size_delta = {0, height};
  rt->set_anchored_position({0, 0});
  // Takes the presses that land on it, so a tile that has slid under the band isn't hit.
  ui::image(band, L::kPanel).raycast_target = true;
  return band;
}

}  // namespace

void reopen_level_select(engine::Engine& engine, const GameSceneConfig& config) {
  if (!config.run) return;
  // The menu greets this load as it greets a launch, under the select.
  *config.run = RunState{};
  // Set after the reset above, which would clear it. build_level_select() reads it when the scene
  // is built again.
  config.run->open_select = true;
  engine.load_scene(taut::kGameScene);
}

void build_level_select(GameObject& canvas, GameObject& menu, taut::SceneManagement& sm, const GameSceneConfig& config) {
  // Heights of the title band and of the band with the chosen level's lines and Close.
  constexpr float kHeader = 290, kFooter = 430;
  GameObject& panel = ui::stretch(canvas, "LevelsPanel");
  ui::image(panel, L::kPanel).raycast_target = true;
  GameObject& view = ui::stretch(panel, "LevelsView");
  // The view ends where the two bands begin, so its height is what the rows are counted against
  // and its rectangle is where a drag may start.
  view.get_component<engine::RectTransform>()->stretch(0, kFooter, 0, kHeader);
  // Made before any tile, so it lies behind them. It is 26 larger than a tile, which shows a rim
  // of 13 on each side, and its corner radius grows by the same 13 to keep the rim even.
  GameObject& ring = ui::rect(view, "LevelsRing", {0.5f, 1}, {0, 0}, {SelectLayout::kTile + 26, SelectLayout::kTile + 26});
  ui::image(ring, L::kAccent, kTileCorner + 13);
  ring.set_active(false);
  auto& empty = ui::label(view, "LevelsEmpty", taut::Tr("No level passed yet. Play one and it will wait here."),
                          {0.5f, 1}, {0, -220}, {900, 200}, 50, L::kMuted);
  // The bands are made after the view so that they draw over the tiles at its edges.
  GameObject& header = edge_band(panel, "LevelsHeader", true, kHeader);
  ui::label(header, "LevelsTitle", taut::Tr("Levels"), {0.5f, 0.5f}, {0, -10}, {900, 130}, 96, L::kAccent, true);
  GameObject& footer = edge_band(panel, "LevelsFooter", false, kFooter);
  auto& chosen = ui::label(footer, "LevelsChosen", "", {0.5f, 0}, {0, 350}, {1000, 70}, 48, L::kTextLight, true);
  auto& code = ui::label(footer, "LevelsCode", "", {0.5f, 0}, {0, 262}, {1040, 96}, 34, L::kMuted);

  auto& select = panel.add_component<LevelSelect>();
  select.sceneManagement = engine::Ref<taut::SceneManagement>(&sm);
  select.panel = engine::Ref<GameObject>(&panel);
  select.cover = engine::Ref<GameObject>(&menu);
  select.view = engine::Ref<GameObject>(&view);
  select.ring = engine::Ref<GameObject>(&ring);
  select.empty = engine::Ref<GameObject>(&empty.game_object());
  select.chosenText = engine::Ref<engine::Text>(&chosen);
  select.codeText = engine::Ref<engine::Text>(&code);
  select.crown = engine::make_sprite("crown", engine::SpriteShape::Crown);
  select.tileFill = L::kCardShade;
  select.tileInk = L::kInk;
  select.bossFill = L::kBoss;
  select.bossInk = L::kTextLight;
  engine::Engine& engine = canvas.scene().engine();
  // The config is copied into the callback, but the engine and the scene management are held by
  // reference and must outlive the panel.
  select.replay = [&engine, &sm, config](const LevelEntry& e) {
    if (!config.run) return;
    const std::string path = replay_template(e, sm);
    // Asks for the made level before the scene is loaded, since the maker may not have made it yet
    // in this run. Asking again for one under way or published does nothing.
    if (!e.boss && config.maker && taut::SceneManagement::IsMadeLevel(sm.progress, e.number, sm.MaxLevel))
      config.maker->want(e.number);
    RunState& run = *config.run;
    // The whole choice has to be in the run state before load_scene(). The daily date is cleared
    // so that the board isn't taken for a day's puzzle.
    run.side_board = path;
    run.side_board_name = (e.boss ? "boss level " : "level ") + std::to_string(e.number);
    run.daily.reset();
    run.replay_level = e.number;
    run.replay_boss = e.boss;
    engine.load_scene(taut::kGameScene);
  };
  select.codeOf = [&engine, &sm, config](const LevelEntry& e) -> std::string {
    // Pack indices start at 1, the list at 0: index 3 reads codes[2]. An index outside the list
    // gives an empty code, and the line stays blank.
    const auto pick = [](const std::vector<std::string>& codes, int index) {
      return index >= 1 && static_cast<std::size_t>(index) <= codes.size() ? codes[static_cast<std::size_t>(index - 1)]
                                                                            : std::string();
    };
    if (e.boss) return pick(config.boss_codes, taut::SceneManagement::BossIndexFor(e.number, sm.BossLevel));
    if (!taut::SceneManagement::IsMadeLevel(sm.progress, e.number, sm.MaxLevel))
      return pick(config.regular_codes, taut::SceneManagement::RegularIndexFor(e.number, sm.MaxLevel));
    if (!config.maker) return {};
    const std::string path = taut::generated_level_template(e.number);
    config.maker->want(e.number);
    // Publishes without waiting, so the frame isn't held up; the code below is empty until the
    // level is done.
    config.maker->publish(engine, path);
    return config.maker->code(path);
  };
  ui::button(footer, C::kLevelsClose, taut::Tr("Close"), {0.5f, 0}, {0, 110}, {420, 148}, L::kAccent, L::kInk,
             [&select] { select.Close(); }, &select, 54);
  // Hidden before the check below, as hiding it afterwards would undo Open().
  panel.set_active(false);
  if (config.run && config.run->open_select) {
    // Cleared on use, so the next load of the scene starts on the menu unless the select is asked
    // for again.
    config.run->open_select = false;
    if (menu.active_self()) select.Open();
  }
  ui::button(menu, C::kLevels, taut::Tr("Levels"), {0.5f, 0.5f}, {220, -420}, {400, 148}, L::kCardShade, L::kInk,
             [&select] { select.Open(); }, &select, 54);
}

}  // namespace scenes
