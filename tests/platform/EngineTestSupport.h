// Shared scaffolding for the engine tests: a fresh engine per test, a one-scene loader, fixed
// 60 fps frames, and a trace that components write to so tests can assert on the order of events.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StepUntil.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace engine_test {

constexpr float kDt = 1.0f / 60;

// "what@frame" entries, in the order they happened.
struct Trace {
  std::vector<std::string> entries;
  void add(const std::string& what, uint64_t frame) { entries.push_back(what + "@" + std::to_string(frame)); }
  void add(const std::string& what) { entries.push_back(what); }
  void clear() { entries.clear(); }
  // Frames at which `what` was recorded (entries written as what@frame).
  std::vector<uint64_t> frames_of(const std::string& what) const {
    std::vector<uint64_t> out;
    for (auto& e : entries)
      if (e.compare(0, what.size() + 1, what + "@") == 0) out.push_back(std::stoull(e.substr(what.size() + 1)));
    return out;
  }
};

class EngineTest : public ::testing::Test {
 public:
  // Declared before the engine so that hooks run while the engine shuts down can still write.
  Trace trace;
  engine::Engine engine;

  // Registers "T" with the builder and loads it; outside a frame the switch happens at once.
  engine::Scene& load(std::function<void(engine::Scene&)> build) {
    engine.register_scene("T", std::move(build));
    engine.load_scene("T");
    return *engine.scene();
  }
  void step(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) engine.step(dt);
  }
  // See testing_support::step_until.
  template <class Pred>
  int step_until(int max_frames, Pred pred, float dt = kDt) {
    return testing_support::step_until(max_frames, pred, [&] { engine.step(dt); });
  }
};

}  // namespace engine_test
