// Whether a frame can differ from the last one drawn: a frame that looks like the one on screen is
// not drawn, and the engine says when the next change can come, so a front end can sleep till then.
#include <functional>
#include <string>

#include "EngineTestSupport.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "platform/UI.h"
#include "platform/backends/headless/HeadlessBackend.h"

using namespace engine;
using engine_test::kDt;

namespace {

// Does what a test asks of it when a call by name, a routine or its update comes round.
class Stage : public Component {
 public:
  std::function<void()> on_call, on_each_update;
  MeshRenderer* mesh = nullptr;
  Text* label = nullptr;
  const CallTable* call_table() const override {
    static const CallTable table = make_calls<Stage>({{"Act", &Stage::Act}});
    return &table;
  }
  void Act() {
    if (on_call) on_call();
  }
  void on_update() override {
    if (on_each_update) on_each_update();
  }
  Routine wait_then(double seconds, std::function<void()> fn) {
    co_await wait_seconds(seconds);
    fn();
  }
};

class Change : public engine_test::EngineTest {
 public:
  void SetUp() override {
    engine.set_backend(&front);
    load([this](Scene& s) {
      GameObject& cam = s.create_object("Main Camera");
      cam.tag = kMainCameraTag;
      cam.add_component<Camera>();
      GameObject& o = s.create_object("Thing");
      stage = &o.add_component<Stage>();
      stage->mesh = &o.add_component<MeshRenderer>();
      stage->mesh->material = make_material("Plain", Color::rgb(0x808080));
      GameObject& canvas = s.create_object("Canvas");
      canvas.add_component<Canvas>();
      GameObject& text = s.create_object("Label", &canvas);
      text.add_component<RectTransform>();
      stage->label = &text.add_component<Text>();
      stage->label->text = "1";
    });
    step(3);  // made, started and settled
  }
  long drawn() const { return front.frames_presented(); }
  // Frames drawn over `frames` frames.
  long drawn_over(int frames) {
    const long before = drawn();
    step(frames);
    return drawn() - before;
  }

  HeadlessBackend front;
  Stage* stage = nullptr;
};

TEST_F(Change, AStillSceneIsNotDrawnAgainAndWaitsForNothing) {
  EXPECT_EQ(drawn_over(120), 0);
  EXPECT_EQ(engine.next_change_time(), Engine::kNever);
  EXPECT_FALSE(engine.frame_can_differ());
}

// Each change is made on a still scene; the frames after it are drawn only while it shows.
TEST_F(Change, WhatChangesThePictureIsDrawnAndWhatDoesNotIsNot) {
  const struct {
    const char* what;
    std::function<void(Change&)> make;
    long drawn;  // over the next 30 frames
  } cases[] = {
      {"a call that recolours", [](Change& t) {
         t.stage->on_call = [s = t.stage] { s->mesh->material = make_material("Lit", Color::rgb(0x66BEC4)); };
         t.stage->invoke("Act", 0);
       }, 1},
      {"a call that sets what is already there", [](Change& t) {
         t.stage->on_call = [s = t.stage] { s->mesh->material = s->mesh->material; };
         t.stage->invoke("Act", 0);
       }, 0},
      {"an update that changes a label once", [](Change& t) {
         t.stage->on_each_update = [s = t.stage] { s->label->text = "2"; };
       }, 1},
      {"an update that sets the placement it has", [](Change& t) {
         t.stage->on_each_update = [s = t.stage] { s->transform().set_position(s->transform().position()); };
       }, 0},
      {"a pointer moved over the scene", [](Change& t) { t.engine.input().queue_move({10, 10}); }, 0},
      {"a press and a release", [](Change& t) {
         t.engine.input().queue_press({10, 10});
         t.engine.input().queue_release({10, 10});
       }, 3},  // the press, the release, and the frame after them
      {"a tween of a fifth of a second", [](Change& t) {
         t.engine.tweens().move(t.stage->game_object(), {1, 0, 0}, 0.2f);
       }, 13},  // its twelve frames and the one that ends it
      {"an object switched off", [](Change& t) { t.stage->label->game_object().set_active(false); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stage->on_call = nullptr;
    stage->on_each_update = nullptr;
    step(5);
    ASSERT_EQ(drawn_over(10), 0) << "the scene is still before the change";
    c.make(*this);
    EXPECT_EQ(drawn_over(30), c.drawn);
    EXPECT_EQ(engine.next_change_time(), Engine::kNever) << "nothing is left to come";
  }
}

// A front end that sleeps hands the time over with pass_idle_time; what is due comes on time, and
// the frame after the sleep has a frame's delta, not the sleep's.
TEST_F(Change, WhatIsDueLaterIsTheNextChangeAndComesOnTimeAfterASleep) {
  int calls = 0;
  stage->on_call = [&] { ++calls; };
  stage->invoke("Act", 2.0f);
  bool woke = false;
  stage->start_routine(stage->wait_then(0.75, [&] { woke = true; }));
  step(2);  // the frames after the changes settle
  const double t0 = engine.time();

  EXPECT_NEAR(engine.next_change_time(), t0 - 2 * kDt + 0.75, 1e-9) << "the routine is due first";
  engine.pass_idle_time(engine.next_change_time() - engine.time() - kDt);
  step();
  EXPECT_TRUE(woke);
  EXPECT_NEAR(engine.delta_time(), kDt, 1e-9);

  step();
  EXPECT_NEAR(engine.next_change_time(), t0 - 2 * kDt + 2.0, 1e-6) << "then the call";
  engine.pass_idle_time(engine.next_change_time() - engine.time() - kDt);
  EXPECT_EQ(calls, 0);
  step();
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(engine.time(), t0 - 2 * kDt + 2.0, 1e-6);
}

}  // namespace
