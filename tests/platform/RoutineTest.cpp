// Routines: the first step inside the start, frame and game-time waits, stopping by handle and all
// at once, which endings of the host end them, and routines that end themselves mid-step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "EngineTestSupport.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Routine.h"

namespace {

using engine_test::EngineTest;
using engine_test::Trace;

// Lives in a routine's frame; its destructor tells the test that the frame has been freed.
struct FrameGuard {
  std::shared_ptr<bool> alive;
  explicit FrameGuard(std::shared_ptr<bool> a) : alive(std::move(a)) { *alive = true; }
  ~FrameGuard() { *alive = false; }
};

class Host : public engine::Component {
 public:
  Trace* trace = nullptr;
  engine::RoutineHandle handle;
  std::function<void(Host&)> update_fn;
  void on_update() override {
    if (update_fn) update_fn(*this);
  }

  engine::Routine Steps(std::string name, int n) {
    for (int i = 0; i < n; ++i) {
      trace->add(name + std::to_string(i), engine().frame());
      co_await engine::next_frame();
    }
    trace->add(name + "-end", engine().frame());
  }
  engine::Routine Wait(double seconds, double* started, double* resumed) {
    *started = engine().time();
    co_await engine::wait_seconds(seconds);
    *resumed = engine().time();
    trace->add("resumed", engine().frame());
  }
  engine::Routine Ticker(std::string name, std::shared_ptr<bool> alive) {
    FrameGuard guard(alive);
    for (;;) {
      trace->add(name, engine().frame());
      co_await engine::next_frame();
    }
  }
  // Ends itself in the given way at the given step, then keeps going as far as it is allowed.
  engine::Routine Ender(std::function<void(Host&)> end, int at_step, std::shared_ptr<bool> alive) {
    FrameGuard guard(alive);
    for (int i = 0;; ++i) {
      if (i == at_step) {
        end(*this);
        trace->add("after-end");
      }
      trace->add("step" + std::to_string(i));
      co_await engine::next_frame();
    }
  }
};

class RoutineTest : public EngineTest {
 public:
  engine::GameObject* parent = nullptr;
  engine::GameObject* obj = nullptr;
  Host* host = nullptr;
  Host* other = nullptr;

  void SetUp() override {
    load([this](engine::Scene& s) {
      parent = &s.create_object("Parent");
      obj = &s.create_object("Obj", parent);
      host = &obj->add_component<Host>();
      host->trace = &trace;
      other = &s.create_object("Other").add_component<Host>();
      other->trace = &trace;
    });
    step();
  }
};

TEST_F(RoutineTest, TheFirstStepRunsInsideStartAndEachLaterStepInItsOwnFrame) {
  auto h = host->start_routine(host->Steps("s", 3));
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"s0@1"}));
  EXPECT_TRUE(engine.routine_running(h));
  step(5);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"s0@1", "s1@2", "s2@3", "s-end@4"}));
  EXPECT_FALSE(engine.routine_running(h));
  EXPECT_EQ(engine.routine_count(), 0u);
}

TEST_F(RoutineTest, ARoutineStartedInsideARoutineStepWaitsForTheNextFrame) {
  struct Nest {
    static engine::Routine outer(Host* h) {
      co_await engine::next_frame();
      h->trace->add("outer", h->engine().frame());
      h->start_routine(h->Steps("inner", 2));
    }
  };
  host->start_routine(Nest::outer(host));
  step(4);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"outer@2", "inner0@2", "inner1@3", "inner-end@4"}));
}

TEST_F(RoutineTest, WaitSecondsResumesAtTheFirstFrameThatReachesTheWait) {
  // Also at 50 fps, where summed float frame times fall a hair short of round waits.
  struct Case {
    double seconds;
    uint64_t at60, at50;  // frames later at 60 and at 50 frames per second
  };
  const Case cases[] = {{0, 1, 1},     {0.001, 1, 1},  {1.0 / 60, 1, 1}, {0.02, 2, 1},  {0.1, 6, 5},
                        {0.2, 12, 10}, {0.25, 15, 13}, {0.5, 30, 25},    {1.0, 60, 50}, {2.5, 150, 125}};
  for (int fps : {60, 50}) {
    const float dt = 1.0f / static_cast<float>(fps);
    for (bool from_update : {false, true}) {
      for (int warmup : {0, 45, 301}) {
        step(warmup, dt);
        for (const Case& c : cases) {
          SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(fps) + " fps, after " +
                       std::to_string(warmup) +
                       (from_update ? " frames, started in on_update" : " frames, started between frames"));
          trace.clear();
          double started = -1, resumed = -1;
          uint64_t start_frame = 0;
          auto start = [&](Host& h) {
            start_frame = h.engine().frame();
            h.start_routine(h.Wait(c.seconds, &started, &resumed));
          };
          if (from_update) {
            host->update_fn = [&](Host& h) {
              h.update_fn = nullptr;
              start(h);
            };
          } else {
            start(*host);
          }
          ASSERT_GT(step_until(
                        400, [&] { return resumed >= 0; }, dt),
                    0);
          EXPECT_EQ(trace.frames_of("resumed")[0] - start_frame, fps == 60 ? c.at60 : c.at50);
          EXPECT_GE(resumed - started, c.seconds - 1e-6);
        }
      }
    }
  }
}

TEST_F(RoutineTest, StopByHandleEndsOnlyThatRoutineAndFreesIt) {
  auto a_alive = std::make_shared<bool>(false), b_alive = std::make_shared<bool>(false);
  auto a = host->start_routine(host->Ticker("a", a_alive));
  auto b = host->start_routine(host->Ticker("b", b_alive));
  step(2);
  host->stop_routine(a);
  EXPECT_FALSE(engine.routine_running(a));
  EXPECT_FALSE(*a_alive);
  EXPECT_TRUE(*b_alive);
  step(2);
  EXPECT_EQ(trace.frames_of("a").size(), 3u);
  EXPECT_EQ(trace.frames_of("b").size(), 5u);
  host->stop_routine(a);  // again: harmless
  host->stop_routine({});
  EXPECT_TRUE(engine.routine_running(b));
}

TEST_F(RoutineTest, TheHandleNamesItsHostSoAnyComponentCanStopIt) {
  auto a_alive = std::make_shared<bool>(false);
  auto a = host->start_routine(host->Ticker("a", a_alive));
  EXPECT_EQ(a.host, host->instance_id());
  step();
  other->stop_routine(a);
  EXPECT_FALSE(engine.routine_running(a));
  EXPECT_FALSE(*a_alive);
  step(2);
  EXPECT_EQ(trace.frames_of("a").size(), 2u);
  EXPECT_TRUE(host->is_active_and_enabled()) << "the host itself is untouched";
}

TEST_F(RoutineTest, AHandleThatNamesTheWrongHostStopsNothingAndSaysSo) {
  engine::LogCapture log;
  auto a_alive = std::make_shared<bool>(false);
  auto a = host->start_routine(host->Ticker("a", a_alive));
  engine::RoutineHandle forged{a.id, other->instance_id()};
  host->stop_routine(forged);
  EXPECT_TRUE(engine.routine_running(a));
  EXPECT_TRUE(log.contains("not stopped")) << "a wrong host is never a silent no-op";
}

TEST_F(RoutineTest, StopAllEndsEveryRoutineOfTheHostAndNoOther) {
  auto a_alive = std::make_shared<bool>(false), b_alive = std::make_shared<bool>(false),
       c_alive = std::make_shared<bool>(false);
  host->start_routine(host->Ticker("a", a_alive));
  host->start_routine(host->Ticker("b", b_alive));
  other->start_routine(other->Ticker("c", c_alive));
  step();
  host->stop_all_routines();
  EXPECT_FALSE(*a_alive);
  EXPECT_FALSE(*b_alive);
  EXPECT_TRUE(*c_alive);
  step(3);
  EXPECT_EQ(trace.frames_of("a").size(), 2u);
  EXPECT_EQ(trace.frames_of("c").size(), 5u);
  EXPECT_EQ(engine.routine_count(), 1u);
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectButNotWithTheComponent) {
  struct Case {
    const char* how;
    std::function<void(RoutineTest&)> act;
    bool keeps_running;
  };
  const Case cases[] = {
      {"object switched off", [](RoutineTest& t) { t.obj->set_active(false); }, false},
      {"parent switched off", [](RoutineTest& t) { t.parent->set_active(false); }, false},
      {"switched off and straight back on",
       [](RoutineTest& t) {
         t.obj->set_active(false);
         t.obj->set_active(true);
       },
       false},
      {"moved under a switched-off object",
       [](RoutineTest& t) {
         auto& off = t.engine.scene()->create_object("Off");
         off.set_active(false);
         t.obj->transform().set_parent(&off);
       },
       false},
      {"object destroyed", [](RoutineTest& t) { t.engine.destroy(*t.obj); }, false},
      {"parent destroyed", [](RoutineTest& t) { t.engine.destroy(*t.parent); }, false},
      {"component destroyed", [](RoutineTest& t) { t.engine.destroy(*t.host); }, false},
      {"scene reloaded", [](RoutineTest& t) { t.engine.load_scene("T"); }, false},
      {"component disabled", [](RoutineTest& t) { t.host->set_enabled(false); }, true},
      {"another object switched off", [](RoutineTest& t) { t.other->game_object().set_active(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    engine.load_scene("T");
    step();
    trace.clear();
    auto alive = std::make_shared<bool>(false);
    auto h = host->start_routine(host->Ticker("tick", alive));
    step(2);
    c.act(*this);
    // Destruction is carried out at the end of the frame, so allow that frame to pass.
    step();
    std::size_t ticks = trace.frames_of("tick").size();
    step(5);
    if (c.keeps_running) {
      EXPECT_EQ(trace.frames_of("tick").size(), ticks + 5);
      EXPECT_TRUE(*alive);
      EXPECT_TRUE(engine.routine_running(h));
    } else {
      EXPECT_EQ(trace.frames_of("tick").size(), ticks);
      EXPECT_FALSE(*alive) << "the routine's frame was not freed";
      EXPECT_FALSE(engine.routine_running(h));
      EXPECT_EQ(engine.routine_count(), 0u);
    }
  }
}

TEST_F(RoutineTest, SwitchingTheObjectOffEndsItsRoutinesAtOnce) {
  auto alive = std::make_shared<bool>(false);
  host->start_routine(host->Ticker("tick", alive));
  obj->set_active(false);
  EXPECT_FALSE(*alive);
  obj->set_active(true);
  step(3);
  EXPECT_EQ(trace.frames_of("tick").size(), 1u);
}

TEST_F(RoutineTest, ARoutineMayEndItselfFromInsideItsOwnStep) {
  // Whatever ends the routine from inside, the rest of that step still runs to its next wait,
  // and then the routine is gone. Run under the address sanitizer, this is also the check that
  // nothing touches the freed frame.
  struct Case {
    const char* how;
    std::function<void(Host&)> end;
    bool ends_at_once;  // false: the object is destroyed at the end of the frame
  };
  const Case cases[] = {
      {"stop its own handle", [](Host& h) { h.stop_routine(h.handle); }, true},
      {"stop all routines", [](Host& h) { h.stop_all_routines(); }, true},
      {"switch its object off", [](Host& h) { h.game_object().set_active(false); }, true},
      {"switch its parent off", [](Host& h) { h.game_object().transform().parent()->set_active(false); }, true},
      {"destroy its object", [](Host& h) { h.engine().destroy(h.game_object()); }, false},
      {"destroy itself", [](Host& h) { h.engine().destroy(h); }, false},
      {"reload the scene", [](Host& h) { h.engine().load_scene("T"); }, false},
  };
  // Between frames a scene load happens at once and would free the host under its own running
  // step, so that case is only asked from inside a frame.
  for (int at_step : {0, 2}) {
    for (const Case& c : cases) {
      // Its own handle is not known yet inside the first step.
      if (at_step == 0 && std::string(c.how) == "stop its own handle") continue;
      if (at_step == 0 && std::string(c.how) == "reload the scene") continue;
      SCOPED_TRACE(std::string(c.how) + " at step " + std::to_string(at_step));
      engine.load_scene("T");
      step();
      trace.clear();
      auto alive = std::make_shared<bool>(false);
      host->handle = host->start_routine(host->Ender(c.end, at_step, alive));
      step(6);
      EXPECT_FALSE(*alive);
      EXPECT_EQ(engine.routine_count(), 0u);
      std::vector<std::string> expected;
      for (int i = 0; i < at_step; ++i) expected.push_back("step" + std::to_string(i));
      expected.push_back("after-end");
      expected.push_back("step" + std::to_string(at_step));
      // A destroy only takes effect at the end of the frame: a first step run between frames
      // gets one more step in the next frame before its object goes.
      if (!c.ends_at_once && at_step == 0) expected.push_back("step1");
      EXPECT_EQ(trace.entries, expected);
    }
  }
}

TEST_F(RoutineTest, ARoutineCannotStartOnASwitchedOffObject) {
  engine::LogCapture log;
  obj->set_active(false);
  auto h = host->start_routine(host->Steps("s", 2));
  EXPECT_FALSE(h);
  EXPECT_TRUE(trace.entries.empty());
  EXPECT_TRUE(log.contains("cannot start"));
  EXPECT_EQ(engine.routine_count(), 0u);
}

TEST_F(RoutineTest, AFinishedRoutineIsFreedAndItsHandleNamesNothing) {
  auto alive = std::make_shared<bool>(false);
  struct Short {
    static engine::Routine run(std::shared_ptr<bool> a) {
      FrameGuard g(a);
      co_await engine::wait_seconds(0.05);
    }
  };
  auto h = host->start_routine(Short::run(alive));
  EXPECT_TRUE(*alive);
  step(3);
  EXPECT_FALSE(*alive);
  EXPECT_FALSE(engine.routine_running(h));
  // A routine with no wait at all finishes inside the start.
  auto h2 = host->start_routine(host->Steps("s", 0));
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"s-end@4"}));
  EXPECT_FALSE(engine.routine_running(h2));
}

}  // namespace
