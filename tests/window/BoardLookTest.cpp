// The real Game scene drawn offscreen and read back: what a player sees has to say what the game
// means. A satisfied number's digit lies on its own cell, nothing covers the board, the menu's
// title is readable over the walkthrough's dimming, a press beside an edge post takes that post,
// and bands that touch never share a colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "bands/RubberBand.h"
#include "board/BoardSpace.h"
#include "board/GridChecker.h"
#include "core/SaveKeys.h"
#include "core/SceneNames.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "puzzle/LevelFile.h"
#include "puzzle/Solver.h"
#include "scenes/Look.h"
#include "scenes/Setup.h"
#include "tutorial/TutorialSaveKeys.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using window_test::Rgb;
namespace space = taut::board;
namespace look = scenes::look;

struct Window {
  int width, height;
};
constexpr Window kPortrait{540, 960};
constexpr Window kLandscape{1000, 560};

// Which board a case opens: a regular level number, or a boss level.
struct Board {
  const char* name;
  int level;
  bool boss;
  Window window;
};

std::string level_file(const Board& b) {
  const std::string dir = std::string(TAUT_ASSET_DIR) + "/LevelData/";
  return b.boss ? dir + "BossLevels/BossLevel" + std::to_string(b.level) + ".level"
                : dir + "Level" + std::to_string(b.level) + ".level";
}

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  int count = 0;
  void add(float x, float y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
    ++count;
  }
  bool inside(const Box& outer, float slack) const {
    return x0 >= outer.x0 - slack && x1 <= outer.x1 + slack && y0 >= outer.y0 - slack && y1 <= outer.y1 + slack;
  }
};

double luminance(Rgb c) {
  auto lin = [](int v) {
    double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double contrast(Rgb a, Rgb b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class BoardLook : public ::testing::Test {
 protected:
  void SetUp() override {
    window_test::use_headless_drivers();
    engine::LogConfig::set_stderr(false);
  }
  void TearDown() override {
    eng.reset();
    backend.reset();
    engine::LogConfig::set_stderr(true);
  }

  // A player who has seen the walkthrough (unless `fresh`), on `board`, pressing Play.
  void open(const Board& board, bool fresh = false) {
    std::string error;
    engine::WindowOptions opt;
    opt.width = board.window.width;
    opt.height = board.window.height;
    backend = engine::WindowBackend::create(opt, &error);
    ASSERT_NE(backend, nullptr) << error;
    eng = std::make_unique<engine::Engine>(engine::EngineConfig{"", 3});
    eng->set_backend(backend.get());
    scenes::register_all(*eng);
    auto& prefs = eng->prefs();
    if (!fresh) {
      prefs.set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
      prefs.set_int(taut::keys::kFirst, 1);
    }
    prefs.set_int(taut::keys::kSceneSaved, board.boss ? 11 : board.level);
    if (board.boss) {
      prefs.set_int(taut::keys::kIsBossLevel, 1);
      prefs.set_int(taut::keys::kSceneSavedBossLevel, board.level);
    }
    puzzle::LoadResult loaded = puzzle::load_playable_level(level_file(board));
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    level = *loaded.level;
    eng->load_scene(taut::kGameScene);
    step(3);
    if (fresh) return;
    eng->input().queue_click("PlayButton");
    step(60);
  }

  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      script.feed(*eng);
      eng->step(1.0f / 60);
    }
    ASSERT_TRUE(backend->read_frame(pixels, width, height));
  }

  // Draws the band of a solution rectangle the way a player can, then lets it settle and be judged.
  void draw(const puzzle::Rect& r, int settle_frames = 60) {
    std::optional<puzzle::Stroke> s = level.stroke_for(r);
    ASSERT_TRUE(s.has_value());
    script = engine::InputScript{};
    script.set_plane(space::kScriptBoard);
    const Vec3 a = space::post_position(s->from.i, s->from.j), b = space::post_position(s->to.i, s->to.j);
    script.add_drag(eng->time(), {true, {a.x, a.z}}, {true, {b.x, b.z}}, 0.3);
    step(settle_frames);
  }

  Vec2 screen(Vec3 world) const {
    Vec3 p = eng->main_camera()->world_to_screen(world);
    return {p.x, p.y};
  }
  // The on-screen box of a cell's square, seen at the tiles' top.
  Box cell_box(int col, int row) const {
    Box b;
    for (int k = 0; k < 4; ++k) {
      Vec2 p = screen(space::post_position(col + (k & 1), row + (k >> 1), look::kTileTop));
      b.add(p.x, p.y);
    }
    return b;
  }
  Rgb at(int x, int y) const {  // from the bottom-left, as the engine counts
    const uint8_t* p = &pixels[(static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  // Every pixel within `tolerance` of `colour`, optionally only inside `within`.
  Box pixels_like(engine::Color colour, int tolerance, const Box* within = nullptr) const {
    Box found;
    const Rgb want = window_test::rgb_of(colour);
    int x0 = 0, y0 = 0, x1 = width - 1, y1 = height - 1;
    if (within) {
      x0 = std::max(0, static_cast<int>(within->x0));
      y0 = std::max(0, static_cast<int>(within->y0));
      x1 = std::min(width - 1, static_cast<int>(within->x1));
      y1 = std::min(height - 1, static_cast<int>(within->y1));
    }
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (window_test::distance(at(x, y), want) <= tolerance) found.add(static_cast<float>(x), static_cast<float>(y));
    return found;
  }
  std::vector<taut::RubberBand*> settled_bands() {
    std::vector<taut::RubberBand*> out;
    for (auto* b : eng->scene()->find_objects_of_type<taut::RubberBand>())
      if (b->IsSettled() && !b->IsDestroyed()) out.push_back(b);
    return out;
  }

  std::unique_ptr<engine::WindowBackend> backend;
  std::unique_ptr<engine::Engine> eng;
  engine::InputScript script;
  puzzle::Level level;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

const Board kEveryBoard[] = {
    {"three_by_three", 2, false, kPortrait},       {"five_by_five", 11, false, kPortrait},
    {"five_by_nine_boss", 1, true, kPortrait},     {"nine_by_nine", 31, false, kPortrait},
    {"nine_by_twelve", 46, false, kPortrait},      {"nine_by_twelve_landscape", 46, false, kLandscape},
    {"five_by_nine_boss_landscape", 1, true, kLandscape},
};

class EveryBoard : public BoardLook, public ::testing::WithParamInterface<Board> {};

// The number that one correct band satisfies turns green; every green pixel on the screen is that
// digit, and each one lies inside the square of the digit's own cell.
TEST_P(EveryBoard, ASatisfiedDigitLiesInsideItsOwnCell) {
  const Board& b = GetParam();
  ASSERT_NO_FATAL_FAILURE(open(b));
  puzzle::SolveResult solved = puzzle::solve(level, 1);
  ASSERT_EQ(solved.count, 1);
  const std::size_t k = 0;
  const puzzle::Clue& clue = level.clues[k];
  ASSERT_NO_FATAL_FAILURE(draw(solved.first[k]));
  step(60);  // the number's lift and turn are over
  int green = 0;
  for (auto* c : eng->scene()->find_objects_of_type<taut::GridChecker>())
    for (auto* t : c->game_object().get_components_in_children<engine::Text>()) green += t->color == look::kNumberGreen;
  ASSERT_GT(green, 0) << "the band did not satisfy its number";

  const Box cell = cell_box(clue.col, clue.row);
  const Box digit = pixels_like(look::kNumberGreen, 60);
  ASSERT_GT(digit.count, 40) << "no green digit drawn";
  EXPECT_TRUE(digit.inside(cell, 1.0f)) << "digit pixels " << digit.x0 << ".." << digit.x1 << " x " << digit.y0 << ".."
                                        << digit.y1 << " leave the cell " << cell.x0 << ".." << cell.x1 << " x "
                                        << cell.y0 << ".." << cell.y1;
  if (b.level == 46 && !b.boss && b.window.width == kPortrait.width) {
    EXPECT_GE(digit.y1 - digit.y0 + 1, 20) << "digits on the largest board must stay readable";
  }
}

// No control, banner or pop-up lies over any part of the board, and the top row's number on a
// boss board shows as much red as the same number lower down.
TEST_P(EveryBoard, NothingOnTheScreenCoversTheBoard) {
  const Board& b = GetParam();
  ASSERT_NO_FATAL_FAILURE(open(b));
  const int w = puzzle::grid_width(level.size), h = puzzle::grid_height(level.size);
  Box board;
  for (Vec3 corner : {space::post_position(0, 0, 0.9f), space::post_position(w, h, look::kTileTop),
                      space::post_position(0, h, look::kTileTop), space::post_position(w, 0, 0.9f)}) {
    Vec2 p = screen(corner);
    board.add(p.x, p.y);
  }
  EXPECT_GE(board.x0, 0);
  EXPECT_GE(board.y0, 0);
  EXPECT_LE(board.x1, static_cast<float>(width));
  EXPECT_LE(board.y1, static_cast<float>(height));
  for (engine::Graphic* g : engine::ui_draw_order(*eng->scene())) {
    auto* rt = g->game_object().get_component<engine::RectTransform>();
    if (!rt || g->color.a < 0.02f) continue;
    auto [lo, hi] = rt->world_rect();
    if (hi.y - lo.y >= height * 0.6f) continue;  // a screen's backdrop
    const bool apart = hi.x <= board.x0 || lo.x >= board.x1 || hi.y <= board.y0 || lo.y >= board.y1;
    EXPECT_TRUE(apart) << g->game_object().name << " covers the board";
  }
  if (!b.boss) return;
  // The first boss board has a 5 on its top row and another lower down.
  const puzzle::Clue* top = nullptr;
  const puzzle::Clue* twin = nullptr;
  for (const puzzle::Clue& c : level.clues)
    if (c.row == 0) top = &c;
  ASSERT_NE(top, nullptr);
  for (const puzzle::Clue& c : level.clues)
    if (c.row > 0 && c.value == top->value) twin = &c;
  ASSERT_NE(twin, nullptr);
  const Box top_cell = cell_box(top->col, top->row), twin_cell = cell_box(twin->col, twin->row);
  const int shown = pixels_like(look::kNumberRed, 60, &top_cell).count;
  const int whole = pixels_like(look::kNumberRed, 60, &twin_cell).count;
  ASSERT_GT(whole, 40);
  EXPECT_GE(shown, whole * 9 / 10) << "the top row's " << top->value << " is partly hidden";
}

INSTANTIATE_TEST_SUITE_P(Boards, EveryBoard, ::testing::ValuesIn(kEveryBoard),
                         [](const auto& info) { return std::string(info.param.name); });

// The first screen a new player sees: the walkthrough dims the menu round the play control, and
// the title must still read (the WCAG ratio for body text, 4.5).
TEST_F(BoardLook, TheMenuTitleReadsThroughTheWalkthroughsDimming) {
  for (Window w : {kPortrait, kLandscape}) {
    SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
    ASSERT_NO_FATAL_FAILURE(open({"menu", 1, false, w}, /*fresh=*/true));
    step(30);
    ASSERT_TRUE(eng->scene()->find("PlayHighlight") != nullptr) << "the walkthrough's mask is not up";
    auto* title = eng->scene()->find("Title")->get_component<engine::RectTransform>();
    auto [lo, hi] = title->world_rect();
    std::map<int, int> counts;
    auto key = [](Rgb c) { return (c.r << 16) | (c.g << 8) | c.b; };
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
      for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) ++counts[key(at(x, y))];
    int bg_key = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    Rgb bg{bg_key >> 16, (bg_key >> 8) & 255, bg_key & 255};
    double best = 1;
    for (auto& [k, n] : counts) best = std::max(best, contrast(Rgb{k >> 16, (k >> 8) & 255, k & 255}, bg));
    EXPECT_GE(best, 4.5) << "the title's ink on its background";
    // The play control shows through undimmed.
    auto [plo, phi] = eng->scene()->find("PlayButton")->get_component<engine::RectTransform>()->world_rect();
    Rgb pill = at(static_cast<int>(plo.x + (phi.x - plo.x) * 0.15f), static_cast<int>((plo.y + phi.y) * 0.5f));
    EXPECT_LE(window_test::distance(pill, window_test::rgb_of(look::kAccent)), 12) << "the play control is dimmed";
    TearDown();
  }
}

// A press on the outer half of a post's stud on every edge of the board, its corners included,
// starts a band at that post.
TEST_F(BoardLook, APressOnTheOuterHalfOfAnEdgePostStartsABand) {
  ASSERT_NO_FATAL_FAILURE(open({"five_by_five", 11, false, kPortrait}));
  const int n = 5;
  struct Post {
    int i, j;
    float out_x, out_z;  // outwards, on the board
  };
  const Post posts[] = {{0, 0, -1, 1}, {n, 0, 1, 1},  {0, n, -1, -1}, {n, n, 1, -1}, {0, 2, -1, 0},
                        {n, 3, 1, 0},  {2, 0, 0, 1},  {3, n, 0, -1}};
  const float ball_y = look::kPostStudY;  // a lowered post shows its stud
  for (const Post& p : posts) {
    SCOPED_TRACE("post " + std::to_string(p.i) + "," + std::to_string(p.j));
    Vec3 centre = space::post_position(p.i, p.j, ball_y);
    Vec3 outer = centre + Vec3{p.out_x, 0, p.out_z} * (0.07f / std::hypot(p.out_x, p.out_z));
    Vec2 at_px = screen(outer);
    eng->input().queue_press(at_px);
    step(2);
    auto bands = eng->scene()->find_objects_of_type<taut::RubberBand>();
    ASSERT_EQ(bands.size(), 1u);
    Vec3 a = bands[0]->A->transform().position();
    EXPECT_NEAR(a.x, static_cast<float>(p.i), 1e-4f);
    EXPECT_NEAR(a.z, -static_cast<float>(p.j), 1e-4f);
    eng->input().queue_release(at_px);
    step(90);  // too small: it collapses and goes
    ASSERT_TRUE(eng->scene()->find_objects_of_type<taut::RubberBand>().empty());
  }
}

// The whole solution of a 9x12 board: every pair of bands that share an edge or a corner post
// shows two different colours.
TEST_F(BoardLook, TouchingBandsNeverShareAColour) {
  // Colours are read from the bands, so a small window will do.
  ASSERT_NO_FATAL_FAILURE(open({"nine_by_twelve", 46, false, {270, 480}}));
  puzzle::SolveResult solved = puzzle::solve(level, 1);
  ASSERT_EQ(solved.count, 1);
  for (const puzzle::Rect& r : solved.first) ASSERT_NO_FATAL_FAILURE(draw(r, 40));
  auto bands = settled_bands();
  ASSERT_EQ(bands.size(), solved.first.size());
  int pairs = 0;
  for (std::size_t i = 0; i < bands.size(); ++i)
    for (std::size_t j = i + 1; j < bands.size(); ++j) {
      engine::Bounds a = bands[i]->GetBounds(0), b = bands[j]->GetBounds(0);
      bool touch = std::fabs(a.center.x - b.center.x) <= (a.size.x + b.size.x) * 0.5f + 0.01f &&
                   std::fabs(a.center.z - b.center.z) <= (a.size.z + b.size.z) * 0.5f + 0.01f;
      if (!touch) continue;
      ++pairs;
      EXPECT_NE(bands[i]->Line->material->color, bands[j]->Line->material->color)
          << "bands at " << a.center.x << "," << a.center.z << " and " << b.center.x << "," << b.center.z;
    }
  EXPECT_GT(pairs, 20);
}

}  // namespace
