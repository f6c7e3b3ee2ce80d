// Calls by name: when a scheduled call runs, in which order calls due together run, repeating
// calls, cancelling by name, and which endings of the host take pending calls with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace {

using engine_test::EngineTest;
using engine_test::Trace;

class Caller : public engine::Component {
 public:
  Trace* trace = nullptr;
  // Run inside the named call, after it has been traced.
  std::function<void(Caller&, const std::string&)> inside;
  std::function<void(Caller&)> update_fn, late_fn;

  void A() { hit("A"); }
  void B() { hit("B"); }
  void C() { hit("C"); }
  void on_update() override {
    if (update_fn) update_fn(*this);
  }
  void on_late_update() override {
    if (late_fn) late_fn(*this);
  }
  const engine::CallTable* call_table() const override {
    static const auto t = engine::make_calls<Caller>({{"A", &Caller::A}, {"B", &Caller::B}, {"C", &Caller::C}});
    return &t;
  }

 private:
  void hit(const std::string& name) {
    trace->add(name, engine().frame());
    if (inside) inside(*this, name);
  }
};

class CallsTest : public EngineTest {
 public:
  engine::GameObject* parent = nullptr;
  engine::GameObject* host = nullptr;
  Caller* caller = nullptr;

  void SetUp() override {
    load([this](engine::Scene& s) {
      parent = &s.create_object("Parent");
      host = &s.create_object("Host", parent);
      caller = &host->add_component<Caller>();
      caller->trace = &trace;
    });
    step();  // past on_start, as a live game would be
  }
};

TEST_F(CallsTest, DelayDecidesTheFrameTheCallRunsIn) {
  // Frames after scheduling between frames: the first frame whose clock has reached now + delay,
  // and never earlier than the next frame. Checked from several starting frames, since the clock
  // has drifted differently by then, and at 50 fps too, where a float frame time falls short of
  // 1/50 and the sums fall a hair short of round delays.
  struct Case {
    float delay;
    uint64_t at60, at50;  // frames later at 60 and at 50 frames per second
  };
  const Case cases[] = {{-1.0f, 1, 1}, {0.0f, 1, 1},   {0.001f, 1, 1},  {1.0f / 60, 1, 1}, {0.017f, 2, 1},
                        {0.1f, 6, 5},  {0.2f, 12, 10}, {0.25f, 15, 13}, {0.5f, 30, 25},    {2.0f, 120, 100}};
  for (int fps : {60, 50}) {
    const float dt = 1.0f / static_cast<float>(fps);
    for (int warmup : {0, 36, 299}) {
      step(warmup, dt);
      for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + " after " + std::to_string(warmup) + " frames at " +
                     std::to_string(fps) + " fps");
        trace.clear();
        uint64_t start = engine.frame();
        caller->invoke("A", c.delay);
        EXPECT_TRUE(trace.entries.empty()) << "a scheduled call ran inside invoke";
        ASSERT_GT(step_until(
                      200, [&] { return !trace.entries.empty(); }, dt),
                  0);
        ASSERT_EQ(trace.frames_of("A").size(), 1u);
        EXPECT_EQ(trace.frames_of("A")[0] - start, fps == 60 ? c.at60 : c.at50);
      }
    }
  }
}

TEST_F(CallsTest, DelayZeroRunsAtTheNextProcessingOfCalls) {
  // Where the zero-delay call was scheduled from, and how many frames later it runs. Delayed
  // calls are processed after on_update, so one scheduled there still runs in the same frame;
  // from anything that runs after that processing it waits for the next frame.
  enum class From { Update, LateUpdate, DelayedCall, Routine, TweenUpdate, BetweenFrames };
  struct Case {
    const char* name;
    From from;
    uint64_t frames_later;
  };
  const Case cases[] = {{"on_update", From::Update, 0},           {"on_late_update", From::LateUpdate, 1},
                        {"a delayed call", From::DelayedCall, 1}, {"a routine step", From::Routine, 1},
                        {"a tween update", From::TweenUpdate, 1}, {"between frames", From::BetweenFrames, 1}};
  struct Stepper {
    static engine::Routine run(Caller* c, Trace* t) {
      co_await engine::next_frame();
      t->add("scheduled", c->engine().frame());
      c->invoke("A", 0);
      t->add("returned");
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    caller->update_fn = nullptr;
    caller->late_fn = nullptr;
    caller->inside = nullptr;
    bool armed = true;
    auto schedule = [&](Caller& self) {
      if (!armed) return;
      armed = false;
      trace.add("scheduled", self.engine().frame());
      self.invoke("A", 0);
      trace.add("returned");
    };
    switch (c.from) {
      case From::Update:
        caller->update_fn = schedule;
        break;
      case From::LateUpdate:
        caller->late_fn = schedule;
        break;
      case From::DelayedCall:
        caller->inside = [&](Caller& self, const std::string& n) {
          if (n == "B") schedule(self);
        };
        caller->invoke("B", 0.05f);
        break;
      case From::Routine:
        caller->start_routine(Stepper::run(caller, &trace));
        break;
      case From::TweenUpdate:
        engine.tweens().move(*host, {1, 0, 0}, 0.1f).on_update([&] { schedule(*caller); });
        break;
      case From::BetweenFrames:
        schedule(*caller);
        break;
    }
    ASSERT_GT(step_until(30, [&] { return !trace.frames_of("A").empty(); }), 0);
    auto at = trace.frames_of("scheduled");
    ASSERT_EQ(at.size(), 1u);
    // The call never runs inside the operation that scheduled it.
    auto returned = std::find(trace.entries.begin(), trace.entries.end(), "returned");
    auto ran = std::find_if(trace.entries.begin(), trace.entries.end(), [](auto& e) { return e.rfind("A@", 0) == 0; });
    EXPECT_LT(returned, ran);
    EXPECT_EQ(trace.frames_of("A")[0] - at[0], c.frames_later);
    engine.tweens().kill(*host);
  }
}

TEST_F(CallsTest, ACallThatReschedulesItselfWithNoDelayRunsOncePerFrame) {
  int runs = 0;
  caller->inside = [&](Caller& self, const std::string&) {
    if (++runs < 5) self.invoke("A", 0);
  };
  caller->invoke("A", 0);
  step(10);
  EXPECT_EQ(trace.frames_of("A"), (std::vector<uint64_t>{2, 3, 4, 5, 6}));
}

TEST_F(CallsTest, CallsDueInTheSameFrameRunByDueTimeThenInTheOrderScheduled) {
  caller->invoke("C", 0.3f);
  caller->invoke("A", 0.3f);
  caller->invoke("B", 0.3f);
  step(20);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"C@19", "A@19", "B@19"}));

  // Different moments that fall into one frame keep their moments' order.
  trace.clear();
  caller->invoke("A", 0.05f);
  caller->invoke("B", 0.04f);
  step(5);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"B@24", "A@24"}));
}

TEST_F(CallsTest, AMomentReachedFromTwoSchedulesKeepsTheScheduledOrder) {
  // A check due some time after a settle, and a follow-up scheduled some frames later that falls
  // on the same moment: the float clock must not swap them, at whatever frame the settle was.
  struct Case {
    float first;
    int frames_between;
    float second;
  };
  const Case cases[] = {{0.2f, 6, 0.1f}, {0.3f, 6, 0.2f}, {0.5f, 12, 0.3f}, {0.6f, 30, 0.1f}, {0.7f, 24, 0.3f}};
  for (const Case& c : cases) {
    for (int settle = 0; settle < 120; ++settle) {
      SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second) + ", settle after " +
                   std::to_string(settle) + " frames");
      trace.clear();
      caller->invoke("B", c.first);
      step(c.frames_between);
      caller->invoke("A", c.second);
      step(60);
      ASSERT_EQ(trace.entries.size(), 2u);
      EXPECT_EQ(trace.entries[0].substr(0, 2), "B@");
      EXPECT_EQ(trace.entries[1].substr(0, 2), "A@");
      EXPECT_EQ(trace.frames_of("A"), trace.frames_of("B"));
      if (settle % 2) step();  // vary the clock's phase
    }
  }
}

TEST_F(CallsTest, RepeatingCallsRunAtFirstDelayThenEveryPeriod) {
  struct Case {
    float first, period;
    std::vector<uint64_t> frames;  // frames after scheduling, within 100 frames
  };
  const Case cases[] = {
      {0.1f, 0.5f, {6, 36, 66, 96}},
      {0.0f, 0.25f, {1, 15, 30, 45, 60, 75, 90}},
      {0.5f, 1.0f, {30, 90}},
      {-3.0f, 0.75f, {1, 45, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("first " + std::to_string(c.first) + " period " + std::to_string(c.period));
    trace.clear();
    uint64_t start = engine.frame();
    caller->invoke_repeating("A", c.first, c.period);
    step(100);
    std::vector<uint64_t> got;
    for (uint64_t f : trace.frames_of("A")) got.push_back(f - start);
    EXPECT_EQ(got, c.frames);
    caller->cancel_invoke("A");
  }
}

TEST_F(CallsTest, ARepeatingCallWithNoPeriodRunsOncePerFrame) {
  caller->invoke_repeating("A", 0, 0);
  step(5);
  EXPECT_EQ(trace.frames_of("A"), (std::vector<uint64_t>{2, 3, 4, 5, 6}));
}

TEST_F(CallsTest, CancelByNameTakesOnceAndRepeatingCallsOfThatNameOnly) {
  caller->invoke("A", 0.1f);
  caller->invoke_repeating("A", 0.05f, 0.1f);
  caller->invoke("B", 0.1f);
  caller->invoke_repeating("C", 0.05f, 0.2f);
  EXPECT_TRUE(caller->is_invoking("A"));
  caller->cancel_invoke("A");
  EXPECT_FALSE(caller->is_invoking("A"));
  EXPECT_TRUE(caller->is_invoking("B"));
  step(30);
  EXPECT_TRUE(trace.frames_of("A").empty());
  EXPECT_EQ(trace.frames_of("B").size(), 1u);
  EXPECT_EQ(trace.frames_of("C").size(), 3u);

  caller->cancel_invoke();
  step(30);
  EXPECT_EQ(trace.frames_of("C").size(), 3u);
  EXPECT_EQ(engine.pending_call_count(), 0u);
}

TEST_F(CallsTest, ARepeatingCallCanCancelItselfFromInside) {
  int runs = 0;
  caller->inside = [&](Caller& self, const std::string&) {
    if (++runs == 3) self.cancel_invoke("A");
  };
  caller->invoke_repeating("A", 0, 0.1f);
  step(60);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(caller->is_invoking("A"));
}

TEST_F(CallsTest, ACancelledCallDueInTheSameFrameDoesNotRun) {
  // B runs first and cancels A, which is due in the same processing.
  caller->inside = [&](Caller& self, const std::string& n) {
    if (n == "B") self.cancel_invoke("A");
  };
  caller->invoke("B", 0.1f);
  caller->invoke("A", 0.1f);
  step(10);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"B@7"}));
}

TEST_F(CallsTest, ACallThatIsRunningIsNoLongerPendingButARepeatingOneStays) {
  // Seen from inside each of three calls due in the same frame.
  std::vector<std::string> seen;
  caller->inside = [&](Caller& self, const std::string& n) {
    // "running : pending among A and B : pending in all"
    seen.push_back(n + ":" + (self.is_invoking("A") ? "A" : "") + (self.is_invoking("B") ? "B" : "") + ":" +
                   std::to_string(self.engine().pending_call_count()));
  };
  caller->invoke("A", 0.1f);
  caller->invoke_repeating("B", 0.1f, 1.0f);
  caller->invoke("C", 0.1f);
  step(10);
  EXPECT_EQ(seen, (std::vector<std::string>{"A:B:2", "B:B:2", "C:B:1"}));
  EXPECT_EQ(engine.pending_call_count(), 1u);
}

TEST_F(CallsTest, ManyCallsDueTogetherRunOnceEachInTheirOrderAndMayCancelLaterOnes) {
  // A board's worth of posts checking at once: each even one cancels the call of the odd one
  // after it, and a few schedule another call from inside, which waits for the next frame.
  constexpr int kHosts = 150;
  std::vector<Caller*> hosts;
  for (int i = 0; i < kHosts; ++i) {
    auto& o = engine.scene()->create_object("Post" + std::to_string(i));
    Caller& c = o.add_component<Caller>();
    c.trace = &trace;
    hosts.push_back(&c);
  }
  std::vector<std::string> ran;
  for (int i = 0; i < kHosts; ++i)
    hosts[static_cast<std::size_t>(i)]->inside = [&, i](Caller& self, const std::string& name) {
      ran.push_back(name + std::to_string(i));
      if (name != "A") return;
      if (i % 2 == 0) hosts[static_cast<std::size_t>(i) + 1]->cancel_invoke("A");
      if (i % 25 == 0) self.invoke("B", 0);
    };
  for (Caller* h : hosts) h->invoke("A", 0.1f);
  ASSERT_GT(step_until(10, [&] { return !ran.empty(); }), 0);
  std::vector<std::string> evens;
  for (int i = 0; i < kHosts; i += 2) evens.push_back("A" + std::to_string(i));
  EXPECT_EQ(ran, evens);
  ran.clear();
  step();
  EXPECT_EQ(ran, (std::vector<std::string>{"B0", "B50", "B100"}));
  EXPECT_EQ(engine.pending_call_count(), 0u);
}

TEST_F(CallsTest, ScheduledCallsNeverCancelOneAnother) {
  caller->invoke("A", 0.1f);
  caller->invoke("A", 0.1f);
  caller->invoke_repeating("A", 0.1f, 0.2f);
  caller->invoke("A", 0.3f);
  step(40);
  EXPECT_EQ(trace.frames_of("A"), (std::vector<uint64_t>{7, 7, 7, 19, 19, 31}));
}

TEST_F(CallsTest, PendingCallsDieWithTheirObjectButNotWhenItIsOnlySwitchedOff) {
  struct Case {
    const char* how;
    std::function<void(CallsTest&)> act;
    bool runs;
  };
  const Case cases[] = {
      {"object destroyed", [](CallsTest& t) { t.engine.destroy(*t.host); }, false},
      {"parent destroyed", [](CallsTest& t) { t.engine.destroy(*t.parent); }, false},
      {"component destroyed", [](CallsTest& t) { t.engine.destroy(*t.caller); }, false},
      {"scene reloaded", [](CallsTest& t) { t.engine.load_scene("T"); }, false},
      {"component disabled", [](CallsTest& t) { t.caller->set_enabled(false); }, true},
      {"object switched off", [](CallsTest& t) { t.host->set_active(false); }, true},
      {"parent switched off", [](CallsTest& t) { t.parent->set_active(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Fresh scene per case: the builder in SetUp rebinds host and caller.
    trace.clear();
    engine.load_scene("T");
    step();
    Caller* was = caller;
    caller->invoke("A", 0.1f);
    caller->invoke_repeating("B", 0.05f, 0.05f);
    c.act(*this);
    step(20);
    if (c.runs) {
      EXPECT_EQ(trace.frames_of("A").size(), 1u);
      EXPECT_GE(trace.frames_of("B").size(), 5u);
    } else {
      EXPECT_TRUE(trace.entries.empty());
      EXPECT_EQ(engine.pending_call_count(), 0u);
    }
    if (c.runs) {
      EXPECT_EQ(was, caller);
    }
  }
}

TEST_F(CallsTest, ADelayedDestroyTakesOnlyTheCallsDueAfterIt) {
  caller->invoke("A", 0.2f);
  caller->invoke("B", 0.8f);
  engine.destroy(*host, 0.5f);
  step(60);
  EXPECT_EQ(trace.frames_of("A").size(), 1u);
  EXPECT_TRUE(trace.frames_of("B").empty());
}

#if GTEST_HAS_DEATH_TEST  // not where processes cannot fork (node)
TEST_F(CallsTest, AnUnknownNameIsALoudProgrammingError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(caller->invoke("NoSuchCall", 0), "unknown call name \"NoSuchCall\"");
}
#endif

}  // namespace
