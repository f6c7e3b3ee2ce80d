// Helpers for the band, board and win tests: a Game scene over a level written for the test, the
// pointer driven one frame at a time on board points, and lookups of the objects the game made.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "bands/RubberBand.h"
#include "board/Grid.h"
#include "board/GridChecker.h"
#include "board/Pole.h"
#include "core/GameController.h"
#include "core/SaveKeys.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/UI.h"
#include "presentation/VisualManager.h"
#include "puzzle/Level.h"

namespace puzzle {
// Bands print as their cells in the failures of the game tests.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.col << "," << r.row << " " << r.w << "x" << r.h << "}";
}
}  // namespace puzzle
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {

inline constexpr float kFrame = 1.0f / 60;

// A fresh asset folder holding `level_text` as Level1, so a test gets exactly the board it needs.
inline std::string level_dir(const std::string& level_text) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  std::string dir = fresh_dir(name);
  std::filesystem::path file = level_file(dir, taut::level_template(1));
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << level_text;
  return dir;
}

// A 3x3 board whose only number wants the whole board: bands smaller than that never end the
// level (a board without numbers is won at the first check, and play would stop).
inline const char* const kOpen3x3 = "size x3_3\ngrid\n. . .\n. . .\n. . 9\n";

class BandTest : public GameFixture {
 protected:
  // Loads the Game scene over a level of our own and starts play, as a new player or as one with
  // the first-run walkthrough behind them.
  void start_level(const std::string& level_text, bool walkthrough_done = false) {
    scenes::Options options;
    options.asset_dir = level_dir(level_text);
    // A pack of one level: what follows it is that level again, not a board made on a worker in
    // the machine's time, so the frames after Next are the same on every run.
    start("", options, [](engine::Engine& e) { e.prefs().set_int(taut::keys::kAfterLastLevel, 1); });
    if (walkthrough_done) {
      // The scene is made again over the saved value, as a returning player's is.
      eng().prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
      eng().load_scene(taut::kGameScene);
    }
    ASSERT_EQ(reg_.rejected, 0) << "the test's level did not load";
    ASSERT_EQ(reg_.max_level, 1);
    script_.set_plane(taut::board::kScriptBoard);
    step(1);
    play();
    ASSERT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  }

  // One pointer event on board point (x, z) and the frame that handles it.
  void press(float x, float z) { pointer(engine::ScriptEvent::Press, x, z); }
  void move(float x, float z) { pointer(engine::ScriptEvent::Move, x, z); }
  void release() {
    script_.add({engine::ScriptEvent::Release, eng().time(), std::nullopt, {}, 0, 0});
    step();
  }
  // Press near a post, a few frames of dragging in a straight line, and release (when asked).
  // Returns the band the press made, held weakly: a faulty game may remove it under the test.
  engine::Ref<taut::RubberBand> stroke(float x1, float z1, float x2, float z2, bool let_go = true, int frames = 6) {
    press(x1, z1);
    engine::Ref<taut::RubberBand> band(newest_band());
    for (int i = 1; i <= frames; ++i) {
      float f = static_cast<float>(i) / frames;
      move(x1 + (x2 - x1) * f, z1 + (z2 - z1) * f);
    }
    if (let_go) release();
    return band;
  }

  std::vector<taut::RubberBand*> bands() { return scene().find_objects_of_type<taut::RubberBand>(); }
  taut::RubberBand* newest_band() {
    auto all = bands();
    return all.empty() ? nullptr : all.back();
  }
  engine::GameObject& named(const std::string& name) {
    engine::GameObject* o = scene().find(name, true);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // The board in use is the only active one, so an active-only search finds its cell.
  taut::Grid& cell(int c, int r) {
    engine::GameObject* o = scene().find("Cell_" + std::to_string(c) + "_" + std::to_string(r));
    EXPECT_NE(o, nullptr) << "cell " << c << "," << r;
    return *o->get_component<taut::Grid>();
  }
  engine::GameObject& post(int i, int j) { return named("Post_" + std::to_string(i) + "_" + std::to_string(j)); }
  float head_height(int i, int j) { return post(i, j).transform().child(0)->transform().local_position().y; }
  taut::GridChecker& checker(int c, int r) {
    return *named("Number_" + std::to_string(c) + "_" + std::to_string(r)).get_component<taut::GridChecker>();
  }
  // The colour the checker's number shows: the text of its switched-on number.
  engine::Color number_color(int c, int r) {
    taut::GridChecker& ch = checker(c, r);
    for (auto& n : ch.numbers)
      if (n && n->active_self()) return n->get_component<engine::Text>()->color;
    ADD_FAILURE() << "no number shown at " << c << "," << r;
    return {};
  }
  bool shows_green(int c, int r) {
    return number_color(c, r) == taut::VisualManager::Instance()->GreenMat()->color;
  }
  bool shows_red(int c, int r) { return number_color(c, r) == taut::VisualManager::Instance()->RedMat()->color; }

  int plays(const std::string& clip) {
    int n = 0;
    for (auto& p : eng().audio().plays())
      if (p.clip == clip) ++n;
    return n;
  }
  std::vector<double> play_times(const std::string& clip) {
    std::vector<double> out;
    for (auto& p : eng().audio().plays())
      if (p.clip == clip) out.push_back(p.time);
    return out;
  }

 private:
  void pointer(engine::ScriptEvent::Kind kind, float x, float z) {
    script_.add({kind, eng().time(), engine::ScriptPoint{true, {x, z}}, {}, 0, 0});
    step();
  }
};

// The colour a pin shows, also while it is switched off.
inline engine::MaterialRef pin_material(const engine::Ref<engine::GameObject>& pin) {
  auto* r = pin->get_component_in_children<engine::MeshRenderer>(/*include_inactive=*/true);
  return r ? r->material : nullptr;
}

inline engine::Vec3 pos_of(const engine::Ref<engine::GameObject>& o) { return o->transform().position(); }

// What the board shows, written out so that two moments compare and a difference prints: every
// band still on it (one on its way out is already gone from the board), whether it lies settled,
// its anchor and dragged corners to a hundredth, and the cells it has claimed. A won board keeps
// this unchanged until the next level.
inline std::string board_state(engine::Scene& scene) {
  auto hundredths = [](float v) { return static_cast<long>(std::lround(v * 100)); };
  std::ostringstream out;
  for (taut::RubberBand* b : scene.find_objects_of_type<taut::RubberBand>()) {
    if (b->IsDestroyed() || !b->A || !b->D) continue;
    engine::Vec3 a = b->A->transform().position(), d = b->D->transform().position();
    out << "band " << b->instance_id() << (b->IsSettled() ? " settled" : " drawn") << " from (" << hundredths(a.x)
        << ", " << hundredths(a.z) << ") to (" << hundredths(d.x) << ", " << hundredths(d.z) << ") over";
    std::set<std::pair<long, long>> cells;
    for (auto& g : b->myGrids)
      if (auto* grid = g.get()) {
        engine::Vec3 p = grid->transform().position();
        cells.insert({std::lround(std::floor(p.x)), std::lround(std::floor(-p.z))});
      }
    for (auto& [c, r] : cells) out << " " << c << "," << r;
    out << "\n";
  }
  return out.str();
}

// Bands as cells, sorted, so that two lists of the same bands compare equal whatever their order.
inline std::vector<puzzle::Rect> sorted_cells(std::vector<puzzle::Rect> bands) {
  std::sort(bands.begin(), bands.end(), [](const puzzle::Rect& a, const puzzle::Rect& b) {
    return std::tie(a.col, a.row, a.w, a.h) < std::tie(b.col, b.row, b.w, b.h);
  });
  return bands;
}

#define EXPECT_VEC3_NEAR(actual, ex, ey, ez, tol)           \
  do {                                                      \
    engine::Vec3 v_ = (actual);                             \
    EXPECT_NEAR(v_.x, (ex), (tol)) << #actual << " x";      \
    EXPECT_NEAR(v_.y, (ey), (tol)) << #actual << " y";      \
    EXPECT_NEAR(v_.z, (ez), (tol)) << #actual << " z";      \
  } while (0)

}  // namespace testing_game
