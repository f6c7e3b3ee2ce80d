// A real Game scene on the headless backend, driven frame by frame at 60 frames per second.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StepUntil.h"
#include "core/GameManager.h"
#include "core/SceneManagement.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "puzzle/Solver.h"
#include "board/BoardSpace.h"
#include "board/LevelProperties.h"
#include "core/SceneNames.h"
#include "scenes/Setup.h"

namespace testing_game {

// Directories made for the running test; the fixture removes them when the test ends.
inline std::vector<std::string>& made_dirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

// Named by mkdtemp, not the process id: some runners (node) give every process the same one.
inline std::string fresh_dir(const std::string& name) {
  std::string dir = (std::filesystem::temp_directory_path() / ("taut-test-" + name + "-XXXXXX")).string();
  if (!::mkdtemp(dir.data())) ADD_FAILURE() << "cannot make a directory like " << dir;
  made_dirs().push_back(dir);
  return dir;
}

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override { engine::LogConfig::set_stderr(false); }
  void TearDown() override {
    engine_.reset();  // before its data directory goes
    std::error_code ec;
    for (auto& d : made_dirs()) std::filesystem::remove_all(d, ec);
    made_dirs().clear();
    engine::LogConfig::set_stderr(true);
  }

  // Builds an engine over `data_dir` (in-memory prefs when empty) and loads the Game scene.
  // `before_load` sets up the store before the first scene reads it.
  void start(const std::string& data_dir = "", scenes::Options options = {},
             const std::function<void(engine::Engine&)>& before_load = {}) {
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{data_dir, 7});
    engine_->set_backend(&backend_);
    reg_ = scenes::register_all(*engine_, options);
    if (before_load) before_load(*engine_);
    engine_->load_scene(taut::kGameScene);
  }
  engine::Engine& eng() { return *engine_; }
  engine::Scene& scene() { return *engine_->scene(); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      script_.feed(*engine_);
      engine_->step(1.0f / 60);
    }
  }
  void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }
  // See testing_support::step_until.
  int step_until(int max_frames, const std::function<bool()>& done) {
    return testing_support::step_until(max_frames, done, [&] { step(); });
  }
  taut::GameManager& gm() { return *taut::GameManager::Instance(); }
  void play() {
    engine_->input().queue_click("PlayButton");
    step(2);
  }
  // Draws a band with the pointer from board point (x1, z1) to (x2, z2), then lets it settle.
  void drag(float x1, float z1, float x2, float z2, double secs = 0.25) {
    script_ = engine::InputScript{};
    script_.set_plane(taut::board::kScriptBoard);
    script_.add_drag(engine_->time(), {true, {x1, z1}}, {true, {x2, z2}}, secs);
    step(static_cast<int>(secs * 60) + 4);
  }
  engine::InputScript& script() { return script_; }
  // Every band of the board's answer, post to post, as the player draws them: each drag takes
  // `secs` and is followed by `settle` frames.
  void draw_answer(double secs = 0.25, int settle = 30) {
    auto* props = scene().find_object_of_type<taut::LevelProperties>();
    ASSERT_NE(props, nullptr);
    for (const puzzle::Rect& r : puzzle::solve(props->level, 1).first) {
      auto s = props->level.stroke_for(r);
      ASSERT_TRUE(s.has_value());
      const float dx = s->to.i > s->from.i ? 0.08f : -0.08f, dz = s->to.j > s->from.j ? 0.08f : -0.08f;
      drag(float(s->from.i) + dx, -(float(s->from.j) + dz), float(s->to.i) - dx, -(float(s->to.j) - dz), secs);
      step(settle);
    }
  }
  // A press and release with the pointer on the middle of a control, and the frames that handle it
  // (a scene the control asks for has taken over by then).
  void tap(const std::string& name) {
    engine::GameObject* o = scene().find(name);
    ASSERT_NE(o, nullptr) << name << " is not on screen";
    auto [lo, hi] = o->get_component<engine::RectTransform>()->world_rect();
    engine::Vec2 centre = (lo + hi) * 0.5f;
    engine_->input().queue_press(centre);
    engine_->input().queue_release(centre);
    step(3);
  }
  bool on(const std::string& name) {
    engine::GameObject* o = scene().find(name, true);
    return o && o->active_in_hierarchy();
  }
  std::string text_of(const std::string& name) {
    engine::GameObject* o = scene().find(name, true);
    auto* t = o ? o->get_component<engine::Text>() : nullptr;
    return t ? t->text : "";
  }
  // The name of the level on the board; empty while none is there.
  std::string shown() {
    auto* sm = scene().find_object_of_type<taut::SceneManagement>();
    return sm && sm->level ? sm->level->name : "";
  }
  // A made board (a daily, a level past the pack) comes from a worker, in the machine's time
  // rather than the frames'. A board that comes late is shown by a scene made at the end of a
  // frame, so one more frame lets that scene start (its caption is written then) before the test
  // reads it.
  bool step_until_board() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      step();
      if (!shown().empty()) {
        step();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  engine::HeadlessBackend backend_;
  std::unique_ptr<engine::Engine> engine_;
  scenes::Registration reg_;
  engine::InputScript script_;
};

}  // namespace testing_game

namespace testing_game {

// Where the game reads the file of the level template `name` under the asset folder `root`.
inline std::filesystem::path level_file(const std::string& root, const std::string& name) {
  return std::filesystem::path(root) / (name + taut::kLevelFileExtension);
}

// A level directory of our own: `regular` 3x3 levels and `boss` boss levels, each one band of 9
// (so any of them is won by one drag over the whole board).
inline std::string make_pack(const std::string& name, int regular, int boss) {
  std::string root = fresh_dir(name);
  auto write = [](const std::filesystem::path& p) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "size x3_3\ngrid\n. . .\n. 9 .\n. . .\n";
  };
  for (int i = 1; i <= regular; ++i) write(level_file(root, taut::level_template(i)));
  for (int j = 1; j <= boss; ++j) write(level_file(root, taut::boss_level_template(j)));
  return root;
}

}  // namespace testing_game
