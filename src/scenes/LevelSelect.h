// The level select: every level passed as a grid of tiles, each with its number and best time,
// the boss levels marked; a tile plays its level again and moves no counter. The grid scrolls by
// drag, wheel and arrow keys. Only the tiles in view are objects: a small pool of them takes each
// level as it scrolls into view, so a long game builds and draws no more than a short one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/Progress.h"
#include "core/SceneManagement.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace engine {
class Engine;
}

namespace scenes {

struct GameSceneConfig;

struct LevelEntry {
  bool boss = false;
  int number = 0;
  int bestMs = 0;  // 0: no time kept
  bool operator==(const LevelEntry&) const = default;
};

// The levels passed, the regular ones in order and then the boss levels, each with its best time.
std::vector<LevelEntry> levels_passed(const taut::Progress& progress);

// Where the tiles go, from the size of the window they are seen through: the one place that
// decides the grid's arrangement, upright or on its side. Units are the canvas's; positions are
// tile centres measured from the window's top centre, y up.
struct SelectLayout {
  static constexpr float kTile = 220;
  // On its side a phone gives the canvas fewer pixels a unit: the tiles grow to stay a finger wide.
  static constexpr float kWideTile = 300;
  static constexpr float kGap = 34;  // at kTile, and in proportion
  static constexpr float kMargin = 40;
  static constexpr int kMostColumns = 12;
  int cols = 1;
  float tile = kTile;
  float pitch = kTile + kGap;
  float viewHeight = 0;
  float Scale() const { return tile / kTile; }

  static SelectLayout For(engine::Vec2 view);
  int Row(std::size_t index) const { return static_cast<int>(index / static_cast<std::size_t>(cols)); }
  float ContentHeight(std::size_t count) const;
  engine::Vec2 TilePosition(std::size_t index, float scroll) const;
};

class LevelSelect : public engine::Component {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // A press that moves further than this (canvas units) scrolls instead of tapping.
  static constexpr float kDragSlop = 24;
  static constexpr float kWheelStep = 127;  // half a row a notch

  engine::Ref<taut::SceneManagement> sceneManagement;
  engine::Ref<engine::GameObject> panel;  // the screen
  engine::Ref<engine::GameObject> cover;  // what it stands in for while up: the title menu
  engine::Ref<engine::GameObject> view;   // the window the tiles are seen through
  engine::Ref<engine::GameObject> ring;   // round the chosen tile
  engine::Ref<engine::GameObject> empty;  // said while no level is passed
  engine::Ref<engine::Text> chosenText, codeText;
  engine::SpriteRef crown;
  engine::Color tileFill, tileInk, bossFill, bossInk;
  // Plays a level again; the board code of a level, empty while it is not known yet.
  std::function<void(const LevelEntry&)> replay;
  std::function<std::string(const LevelEntry&)> codeOf;

  void Open();
  void Close();
  void Choose(std::size_t index);
  void Replay(std::size_t index);
  void ScrollTo(float scroll);

  const std::vector<LevelEntry>& Entries() const { return entries; }
  std::size_t Chosen() const { return chosen; }
  float Scroll() const { return scroll; }
  float MaxScroll() const;
  const SelectLayout& Layout() const { return layout; }
  // "LevelTile3", "BossTile2": what a tile is called while it shows that level.
  static std::string TileName(const LevelEntry& entry);

  void on_update() override;

 private:
  struct Tile {
    engine::Ref<engine::GameObject> object, number, time, crown;
    std::size_t index = kNone;
  };
  void Arrange();
  void Bind(Tile& tile, std::size_t index);
  void DescribeChosen();
  void Steer();
  Tile MakeTile(std::size_t slot);

  std::vector<LevelEntry> entries;
  std::vector<Tile> tiles;
  SelectLayout layout;
  std::size_t chosen = kNone;
  float scroll = 0;
  bool dragging = false, scrolled = false;
  float dragFrom = 0, scrollFrom = 0;
  bool codeShown = false;
};

// Back to the title menu with the level select open on it, from a level played again.
void reopen_level_select(engine::Engine& engine, const GameSceneConfig& config);

// Builds the screen (hidden unless the run asks for it) and the menu's control that opens it.
void build_level_select(engine::GameObject& canvas, engine::GameObject& menu, taut::SceneManagement& sm,
                        const GameSceneConfig& config);

}  // namespace scenes
