// Shared scaffolding for the walkthrough tests: a fresh engine with in-memory preferences, a scene
// loader, fixed 60 fps frames, the framework's log lines as short "Kind: text" strings, and
// builders for the manager, tutorial and stage objects.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StepUntil.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStage.h"

namespace tutorial_test {

namespace TS = QUENTARO::TUTORIAL_SYSTEM;
constexpr float kDt = 1.0f / 60;

struct World {
  engine::Engine engine{engine::EngineConfig{}};
  engine::LogCapture log;
  std::string scene_name = "T";

  World() { engine::LogConfig::set_stderr(false); }

  engine::Scene& load(std::function<void(engine::Scene&)> build) {
    engine.register_scene(scene_name, std::move(build));
    engine.load_scene(scene_name);
    return *engine.scene();
  }
  // A later run of the same scene, with the preferences kept.
  void reload() { engine.load_scene(scene_name); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(kDt);
  }
  // See testing_support::step_until.
  template <class Pred>
  int step_until(int max_frames, Pred pred) {
    return testing_support::step_until(max_frames, pred, [&] { engine.step(kDt); });
  }
  int pref(const std::string& key) { return engine.prefs().get_int(key, 0); }

  // The framework's entries so far, banner and colour tag taken off, as "Kind: message".
  std::vector<std::string> messages() const {
    static const std::string banner = "<color=#9F7FFF>QUENTARO TUTORIAL SYSTEM:</color>\n";
    static const std::pair<std::string, std::string> kinds[] = {
        {"<color=#FFFFFF>", "Normal: "}, {"<color=#00D2FF>", "Info: "}, {"<color=#0EFF0B>", "Successful: "},
        {"<color=#FF4058>", "Error: "}, {"<color=#>", "None: "}};
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
      if (line.compare(0, banner.size(), banner) != 0) continue;
      std::string rest = line.substr(banner.size());
      std::string kind = "?: ";
      for (auto& [tag, name] : kinds)
        if (rest.compare(0, tag.size(), tag) == 0) {
          kind = name;
          rest = rest.substr(tag.size());
          break;
        }
      const std::string close = "</color>";
      if (rest.size() >= close.size() && rest.compare(rest.size() - close.size(), close.size(), close) == 0)
        rest.resize(rest.size() - close.size());
      out.push_back(kind + rest);
    }
    return out;
  }
  // The error lines alone (module tests run with an empty manager, which reports that it is done).
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (auto& m : messages())
      if (m.compare(0, 7, "Error: ") == 0) out.push_back(m);
    return out;
  }
  // Messages logged since `from` entries had been seen.
  std::vector<std::string> messages_since(std::size_t from) const {
    auto all = messages();
    return from >= all.size() ? std::vector<std::string>{} : std::vector<std::string>(all.begin() + static_cast<long>(from), all.end());
  }
};

inline TS::TutorialManager& add_manager(engine::Scene& s, const std::string& name = "Manager") {
  return s.create_object(name).add_component<TS::TutorialManager>();
}

inline TS::Tutorial& add_tutorial(engine::GameObject& under, const std::string& name) {
  auto& t = under.scene().create_object(name, &under).add_component<TS::Tutorial>();
  t.TutorialName = name;
  return t;
}

inline TS::TutorialStage& add_stage(engine::GameObject& under, const std::string& name, TS::TriggerType start,
                                    TS::TriggerType end, float delay = 0) {
  auto& st = under.scene().create_object(name, &under).add_component<TS::TutorialStage>();
  st.TutorialStageName = name;
  st.StageStartTrigger = start;
  st.StageEndTrigger = end;
  st.startDelay = delay;
  return st;
}

// A stage that starts at once and ends when its own event trigger is called.
inline TS::TutorialStage& add_held_stage(engine::GameObject& under, const std::string& name) {
  auto& st = add_stage(under, name, TS::TriggerType::AutomaticRun, TS::TriggerType::Event);
  st.EndEventTriggerTarget = &st.game_object().add_component<TS::TutorialEventTrigger>();
  return st;
}

// A scene of one manager with one tutorial "T", whose stages `add_stages` puts under the tutorial.
struct OneTutorial {
  TS::TutorialManager* m = nullptr;
  TS::Tutorial* t = nullptr;
};
inline OneTutorial load_one_tutorial(World& w, const std::function<void(engine::GameObject&)>& add_stages) {
  OneTutorial one;
  w.load([&](engine::Scene& s) {
    one.m = &add_manager(s);
    one.t = &add_tutorial(one.m->game_object(), "T");
    add_stages(one.t->game_object());
  });
  return one;
}

}  // namespace tutorial_test
