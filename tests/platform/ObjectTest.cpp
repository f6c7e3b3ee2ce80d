// Scene objects: weak references and deferred destruction, the lookups and their order, the
// lifecycle hooks and the frame order, templates, and scene loads during a frame.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine_test::EngineTest;
using engine_test::Trace;

class Marker : public engine::Component {
 public:
  // The only thing a Marker carries, so that a lookup test can compare names instead of pointers.
  std::string id;
  explicit Marker(std::string i = {}) : id(std::move(i)) {}
};
class Other : public engine::Component {};

// Writes every hook it sees, as "name.hook@frame".
class Hooks : public engine::Component {
 public:
  // Set at construction: a component added outside a build is created inside add_component.
  Hooks(Trace* t, std::string l) : trace(t), label(std::move(l)) {}
  // Borrowed, not owned: the trace has to outlive the component, because on_destroy still writes
  // to it.
  Trace* trace;
  std::string label;
  // Optional extra work for a single test, run right after the hook has been noted. Left empty,
  // the hook only leaves its entry.
  std::function<void(Hooks&)> update_fn, late_fn, create_fn;
  // The frame number is the engine's at that moment: hooks that run during the load before the
  // first step read @0, those in the first step @1.
  void note(const char* hook) { trace->add(label + "." + hook, engine().frame()); }
  void on_create() override {
    note("create");
    if (create_fn) create_fn(*this);
  }
  void on_enable() override { note("enable"); }
  void on_start() override { note("start"); }
  void on_update() override {
    note("update");
    if (update_fn) update_fn(*this);
  }
  void on_late_update() override {
    note("late");
    if (late_fn) late_fn(*this);
  }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  void Call() { note("call"); }
  // Lets invoke find Call by its name. The table is static because the caller gets a pointer to
  // it, and one table serves all Hooks objects.
  const engine::CallTable* call_table() const override {
    static const auto t = engine::make_calls<Hooks>({{"Call", &Hooks::Call}});
    return &t;
  }
};

Hooks& add_hooks(GameObject& o, Trace& t, std::string label) { return o.add_component<Hooks>(&t, std::move(label)); }

using ObjectTest = EngineTest;

// ------------------------------------------------------------------ references and destruction

TEST_F(ObjectTest, ARefReadsEmptyOnceItsObjectIsDestroyedAtTheEndOfTheFrame) {
  GameObject *victim = nullptr, *child = nullptr;
  Hooks* killer = nullptr;
  load([&](Scene& s) {
    killer = &add_hooks(s.create_object("Killer"), trace, "k");
    victim = &s.create_object("Victim");
    child = &s.create_object("Child", victim);
    child->add_component<Marker>("c");
  });
  // Only the victim is destroyed, but the child goes with it, and so does the component on the
  // child. All three refs must read empty although two of their targets were never named.
  Ref<GameObject> obj_ref(victim), child_ref(child);
  Ref<Marker> comp_ref(child->get_component<Marker>());
  bool alive_in_late_update = false;
  killer->update_fn = [&](Hooks& self) {
    self.update_fn = nullptr;
    self.engine().destroy(*victim);
  };
  killer->late_fn = [&](Hooks&) {
    if (obj_ref) alive_in_late_update = true;
  };
  step();
  EXPECT_TRUE(alive_in_late_update) << "destruction must wait for the end of the frame";
  EXPECT_FALSE(obj_ref);
  EXPECT_FALSE(child_ref);
  EXPECT_FALSE(comp_ref);
  EXPECT_EQ(obj_ref.get(), nullptr);
  EXPECT_TRUE(obj_ref == Ref<GameObject>());
  EXPECT_EQ(engine.scene()->find("Victim"), nullptr);
  // Only Killer is left, so the child was really removed from the scene and not just cut loose.
  EXPECT_EQ(engine.scene()->object_count(), 1u);
}

TEST_F(ObjectTest, ADelayedDestroyWaitsForItsMoment) {
  struct Case {
    float delay;
    int frames_alive;  // frames after which the object is gone
  };
  // Zero and negative delays both mean the end of the next frame. The others are the delay times
  // sixty: 0.1 seconds is 6 frames, 0.5 is 30, 1.0 is 60.
  const Case cases[] = {{0, 1}, {-1, 1}, {0.1f, 6}, {0.5f, 30}, {1.0f, 60}};
  GameObject* o = nullptr;
  engine.register_scene("T", [&](Scene& s) { o = &s.create_object("O"); });
  for (const Case& c : cases) {
    SCOPED_TRACE("delay " + std::to_string(c.delay));
    engine.load_scene("T");
    step();
    Ref<GameObject> r(o);
    engine.destroy(*o, c.delay);
    // The limit of 200 frames is well above the longest case of 60, so an object that never goes
    // fails the comparison instead of hanging the test.
    EXPECT_EQ(step_until(200, [&] { return !r; }), c.frames_alive);
  }
}

TEST_F(ObjectTest, DestroyingTwiceOrParentAndChildTogetherIsHarmless) {
  GameObject *p = nullptr, *c = nullptr;
  load([&](Scene& s) {
    p = &s.create_object("P");
    add_hooks(*p, trace, "p");
    c = &s.create_object("C", p);
    add_hooks(*c, trace, "c");
  });
  step();
  trace.clear();
  engine.destroy(*c);
  engine.destroy(*p);
  engine.destroy(*p);
  // This one falls due after 30 frames, long after the object has gone at the end of the first.
  // The 40 steps below run past that moment to show that it does nothing then.
  engine.destroy(*c, 0.5f);
  step(40);
  EXPECT_EQ(trace.frames_of("c.destroy").size(), 1u);
  EXPECT_EQ(trace.frames_of("p.destroy").size(), 1u);
  EXPECT_EQ(engine.scene()->object_count(), 0u);
}

// Every level is a scene load that makes and destroys thousands of objects. The refs of one load
// must read empty in the next though the new objects take the freed places, no id comes back, and
// the live-id table stops growing once it holds the most objects alive at one time.
TEST_F(ObjectTest, SceneLoadsNeverReuseAnIdAndKeepTheLiveIdTableBounded) {
  constexpr int kObjects = 300;
  std::vector<GameObject*> made;
  engine.register_scene("T", [&](Scene& s) {
    // The builder runs anew for each load, so pointers to the previous load's objects have to be
    // dropped first.
    made.clear();
    for (int i = 0; i < kObjects; ++i) {
      made.push_back(&s.create_object("O" + std::to_string(i)));
      made.back()->add_component<Marker>("m");
    }
  });
  // Ids of objects and of components go into one set, so an id shared between the two kinds would
  // be caught as well.
  std::set<uint64_t> seen;
  std::vector<Ref<GameObject>> old_objects;
  std::vector<Ref<Marker>> old_markers;
  auto load_once = [&] {
    engine.load_scene("T");
    step();
    // Checked after the step, since the load itself happens there. By now the new objects exist
    // and may sit at the very addresses the old refs point to.
    for (const auto& r : old_objects) ASSERT_FALSE(r) << "a ref from an earlier load reads as alive";
    for (const auto& r : old_markers) ASSERT_FALSE(r) << "a ref from an earlier load reads as alive";
    old_objects.clear();
    old_markers.clear();
    for (GameObject* o : made) {
      Marker* m = o->get_component<Marker>();
      ASSERT_TRUE(seen.insert(o->instance_id()).second) << "an id was handed out twice";
      ASSERT_TRUE(seen.insert(m->instance_id()).second) << "an id was handed out twice";
      old_objects.emplace_back(o);
      old_markers.emplace_back(m);
    }
  };
  for (int i = 0; i < 10; ++i) load_once();
  // Ten loads are given to reach the largest size. The next twenty make as many objects again and
  // again, so any growth after this means places are not being reused.
  const std::size_t after_ten = engine::live_id_slots();
  for (int i = 0; i < 20; ++i) load_once();
  EXPECT_EQ(engine::live_id_slots(), after_ten);
  // Thirty loads of 300 objects with one Marker each make 30 * 2 * 300 = 18000 ids, which shows
  // the loop really ran.
  EXPECT_GE(seen.size(), 30u * 2 * kObjects);
}

// ------------------------------------------------------------------ lookups

class LookupTest : public ObjectTest {
 public:
  // R
  // |- C1 (off)   [c1]
  // |   '- C1a    [c1a]
  // |- C2
  // |   '- C2a    [c2a]  (made last of all)
  // |        '- C2ax
  // '- C3         [c3]
  // S             [s]
  GameObject *r, *c1, *c1a, *c2, *c2a, *c2ax, *c3, *s;
  void SetUp() override {
    load([this](Scene& sc) {
      r = &sc.create_object("R");
      c1 = &sc.create_object("C1", r);
      c1->add_component<Marker>("c1");
      // Switched off before C1a is made below it: C1a's own switch stays on, and it is off only
      // through its parent.
      c1->set_active(false);
      c1a = &sc.create_object("C1a", c1);
      c1a->add_component<Marker>("c1a");
      c2 = &sc.create_object("C2", r);
      c3 = &sc.create_object("C3", r);
      c3->add_component<Marker>("c3");
      s = &sc.create_object("S");
      s->add_component<Marker>("s");
      // Made after S but placed under C2, so hierarchy order and creation order disagree: a search
      // in creation order would give c3 before c2a.
      c2a = &sc.create_object("C2a", c2);
      c2a->add_component<Marker>("c2a");
      c2ax = &sc.create_object("C2ax", c2a);
    });
  }
  static std::vector<std::string> ids(const std::vector<Marker*>& ms) {
    std::vector<std::string> out;
    for (auto* m : ms) out.push_back(m->id);
    return out;
  }
  static std::string id(const Marker* m) { return m ? m->id : "none"; }
};

TEST_F(LookupTest, ComponentsInChildrenAreFoundDepthFirstSkippingSwitchedOffObjects) {
  // R has no Marker and the C1 branch is off, so the walk goes through C2 down to C2a before it
  // reaches C3.
  EXPECT_EQ(id(r->get_component_in_children<Marker>()), "c2a");
  // With true, objects that are off count as well, and C1 comes first among R's children.
  EXPECT_EQ(id(r->get_component_in_children<Marker>(true)), "c1");
  EXPECT_EQ(ids(r->get_components_in_children<Marker>()), (std::vector<std::string>{"c2a", "c3"}));
  EXPECT_EQ(ids(r->get_components_in_children<Marker>(true)), (std::vector<std::string>{"c1", "c1a", "c2a", "c3"}));
  EXPECT_EQ(id(c3->get_component_in_children<Marker>()), "c3");  // self first
  // C1 is off itself, so not even its own Marker is found, nor the one on C1a below.
  EXPECT_EQ(id(c1->get_component_in_children<Marker>()), "none");
  EXPECT_EQ(r->get_component_in_children<Other>(), nullptr);
}

TEST_F(LookupTest, ComponentsInParentStartAtTheObjectItself) {
  EXPECT_EQ(id(c2ax->get_component_in_parent<Marker>()), "c2a");
  EXPECT_EQ(id(c2a->get_component_in_parent<Marker>()), "c2a");
  // Neither C2 nor R carries a Marker. The one on C2a is below, and this search only goes up.
  EXPECT_EQ(id(c2->get_component_in_parent<Marker>()), "none");
}

TEST_F(LookupTest, SceneSearchesGoInHierarchyOrderNotCreationOrder) {
  Scene& sc = *engine.scene();
  EXPECT_EQ(id(sc.find_object_of_type<Marker>()), "c2a");
  EXPECT_EQ(ids(sc.find_objects_of_type<Marker>()), (std::vector<std::string>{"c2a", "c3", "s"}));
  EXPECT_EQ(sc.find_object_of_type<Other>(), nullptr);
  // C2a's own switch is still on, but with its parent off it drops out of the search.
  c2->set_active(false);
  EXPECT_EQ(ids(sc.find_objects_of_type<Marker>()), (std::vector<std::string>{"c3", "s"}));
}

TEST_F(LookupTest, TheFirstOfATypeFollowsEveryChangeOfTheHierarchy) {
  // The answer is remembered between changes, so each kind of change must show in the next one.
  Scene& sc = *engine.scene();
  struct Case {
    const char* change;
    std::function<void()> act;
    const char* first;
  };
  // The cases build on each other, so their order matters. For example, C1 moves under S, which
  // puts it behind C3, and when C3 is destroyed at the end S comes first because a parent is
  // visited before its child.
  const Case cases[] = {
      {"nothing", [] {}, "c2a"},
      {"its object switched off", [this] { c2a->set_active(false); }, "c3"},
      {"an earlier branch switched on", [this] { c1->set_active(true); }, "c1"},
      {"that branch moved after the rest", [this] { c1->transform().set_parent(s); }, "c3"},
      {"one added in front", [this] { c2->add_component<Marker>("c2"); }, "c2"},
      {"that one destroyed", [this] { engine.destroy(*c2->get_component<Marker>()); }, "c3"},
      {"the object holding the first destroyed", [this] { engine.destroy(*c3); }, "s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.act();
    step();  // destruction lands at the end of the frame
    EXPECT_EQ(id(sc.find_object_of_type<Marker>()), c.first);
    EXPECT_EQ(id(sc.find_object_of_type<Marker>()), c.first);  // asked again, unchanged
  }
  EXPECT_EQ(sc.find_object_of_type<Other>(), nullptr);
}

// Searches by a base class or an interface find every component that is one, whichever of
// them was asked about first.
class Shape : public engine::Component {};
class Circle : public Shape {};
// Not a Component itself, so it can be found only by asking each component whether it is also a
// Tagged.
class Tagged {
 public:
  virtual ~Tagged() = default;
  virtual std::string tag_text() const = 0;
};
// The Tagged part may lie at another address than the component, so a lookup has to give back a
// properly converted pointer.
class TaggedCircle : public Circle, public Tagged {
 public:
  std::string tag_text() const override { return "tagged"; }
};

TEST_F(LookupTest, SearchesByBaseClassOrInterfaceFindEveryKindThatIsOne) {
  GameObject& o = engine.scene()->create_object("Shapes");
  Shape& shape = o.add_component<Shape>();
  Circle& circle = o.add_component<Circle>();
  TaggedCircle& tagged = o.add_component<TaggedCircle>();
  o.add_component<Marker>("m");
  for (int round = 0; round < 2; ++round) {  // the second round reads remembered answers
    SCOPED_TRACE(round);
    EXPECT_EQ(o.get_component<Shape>(), &shape);
    // The order is the order of adding. The derived kinds count as Shapes, and the Marker is left
    // out.
    EXPECT_EQ(o.get_components<Shape>(), (std::vector<Shape*>{&shape, &circle, &tagged}));
    EXPECT_EQ(o.get_components<Circle>(), (std::vector<Circle*>{&circle, &tagged}));
    EXPECT_EQ(o.get_component<TaggedCircle>(), &tagged);
    ASSERT_NE(o.get_component<Tagged>(), nullptr);
    // The cast makes the compiler adjust the pointer to the Tagged part, which is the address the
    // lookup must return.
    EXPECT_EQ(o.get_component<Tagged>(), static_cast<Tagged*>(&tagged));
    EXPECT_EQ(o.get_component<Tagged>()->tag_text(), "tagged");
    EXPECT_EQ(o.get_components<Marker>().size(), 1u);
    EXPECT_EQ(o.get_component<Other>(), nullptr);
    // An answer remembered for one object must not be given for another: C3 has no Shape at all.
    EXPECT_EQ(c3->get_component<Shape>(), nullptr);
  }
}

TEST_F(LookupTest, FindWithTagTakesTheFirstActiveTaggedObject) {
  Scene& sc = *engine.scene();
  c1a->tag = "Pole";
  c3->tag = "Pole";
  s->tag = "Pole";
  // C1a would be first in the hierarchy, but it is off through C1, so the search goes on to C3.
  EXPECT_EQ(sc.find_with_tag("Pole"), c3);
  EXPECT_EQ(sc.find_all_with_tag("Pole"), (std::vector<GameObject*>{c3, s}));
  EXPECT_EQ(sc.find_with_tag("Grid"), nullptr);
  c1->set_active(true);
  EXPECT_EQ(sc.find_with_tag("Pole"), c1a);
  engine.destroy(*c1);
  // Destruction waits for the end of a frame, so without this step C1a would still be found. It
  // goes together with its parent C1.
  step();
  EXPECT_EQ(sc.find_with_tag("Pole"), c3);
}

TEST_F(LookupTest, AComponentBeingDestroyedIsNoLongerFound) {
  auto* m = c3->get_component<Marker>();
  engine.destroy(*m);
  // Only the component goes; C3 itself stays in the scene, and both kinds of search have to
  // notice.
  step();
  EXPECT_EQ(c3->get_component<Marker>(), nullptr);
  EXPECT_EQ(ids(engine.scene()->find_objects_of_type<Marker>()), (std::vector<std::string>{"c2a", "s"}));
}

// Switching a part of the hierarchy on or off mends the kept answers (the live components, and
// each search whose type is not in that part) instead of walking again; after any run of
// switches every answer must be what a fresh walk gives, and a list already handed out stays as
// it was.
TEST_F(ObjectTest, KeptSearchesAgreeWithAFreshWalkAfterEverySwitch) {
  std::vector<GameObject*> all;
  load([&](Scene& sc) {
    // A fixed seed builds the same hierarchy on every run, so a failing round can be repeated.
    std::uint32_t seed = 7;
    auto next = [&seed](std::uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      // The lowest bits of such a generator repeat after very few steps, so they are shifted out
      // before the remainder is taken.
      return (seed >> 8) % n;
    };
    for (int i = 0; i < 60; ++i) {
      // About one object in four becomes a root and the others hang below any earlier one, which
      // gives deep and shallow branches. The test for an empty list comes first, as a remainder by
      // zero must not be reached.
      GameObject* parent = all.empty() || next(4) == 0 ? nullptr : all[next(static_cast<std::uint32_t>(all.size()))];
      GameObject& o = sc.create_object("o" + std::to_string(i), parent);
      // Some objects carry nothing at all; some a Marker, an Other, or both.
      switch (next(4)) {
        case 0: break;
        case 1: o.add_component<Marker>(o.name); break;
        case 2: o.add_component<Other>(); break;
        default:
          o.add_component<Other>();
          o.add_component<Marker>(o.name);
      }
      all.push_back(&o);
    }
  });
  Scene& sc = *engine.scene();
  // The answer to compare with, gathered by walking the objects on the spot and not by asking for
  // any kept list.
  auto fresh_live = [&] {
    std::vector<engine::Component*> out;
    sc.look_at_objects(false, [&](GameObject& o) {
      for (auto& c : o.components()) out.push_back(c.get());
      return true;
    });
    return out;
  };
  auto markers = [](const std::vector<engine::Component*>& cs) {
    std::vector<Marker*> out;
    for (engine::Component* c : cs)
      if (auto* m = dynamic_cast<Marker*>(c)) out.push_back(m);
    return out;
  };
  std::uint32_t seed = 11;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The searches are asked before the switch, so they have answers to carry.
    auto held = sc.live_components();
    // The copy records what the handed-out list held before the switch; the last check of the
    // round compares the two.
    const std::vector<engine::Component*> held_copy = *held;
    sc.find_objects_of_type<Marker>();
    sc.find_object_of_type<Other>();
    sc.components_in_order(true);
    seed = seed * 1664525u + 1013904223u;
    GameObject* o = all[(seed >> 8) % all.size()];
    // Flips the object's own switch. Below a parent that is off this changes nothing that is live,
    // and the kept answers must come through that as well.
    o->set_active(!o->active_self());
    const auto live = fresh_live();
    ASSERT_EQ(*sc.live_components(), live);
    ASSERT_EQ(sc.find_objects_of_type<Marker>(), markers(live));
    const auto first = markers(live);
    ASSERT_EQ(sc.find_object_of_type<Marker>(), first.empty() ? nullptr : first.front());
    // The loop sets this anew for every component, so it ends as the first Other in walk order, or
    // as null when none is live.
    Other* other = nullptr;
    for (engine::Component* c : live)
      if ((other = dynamic_cast<Other*>(c))) break;
    ASSERT_EQ(sc.find_object_of_type<Other>(), other);
    // Objects that are off are included here, so switching must leave this list the same from
    // round to round.
    std::vector<engine::Component*> everything;
    sc.look_at_objects(true, [&](GameObject& x) {
      for (auto& c : x.components()) everything.push_back(c.get());
      return true;
    });
    ASSERT_EQ(sc.components_in_order(true), everything);
    ASSERT_EQ(*held, held_copy) << "a list handed out before the switch changed under its holder";
  }
}

// ------------------------------------------------------------------ lifecycle

TEST_F(ObjectTest, HooksRunInLifecycleOrder) {
  GameObject* o = nullptr;
  Hooks* h = nullptr;
  load([&](Scene& s) {
    o = &s.create_object("O");
    h = &add_hooks(*o, trace, "h");
  });
  // Creation and enabling already happen during the load, before any step, which is why both are
  // marked frame 0.
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"h.create@0", "h.enable@0"}));
  step(2);
  // Between frames the switches call their hooks at once, still under frame 2. Neither the
  // object's switch nor the component's leads to a second start.
  o->set_active(false);
  o->set_active(true);
  h->set_enabled(false);
  h->set_enabled(true);
  step();
  // The object is still there for the whole of frame 4 and gets its update and late update before
  // disable and destroy. The extra step after that must add nothing.
  engine.destroy(*o);
  step();
  step();
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"h.create@0", "h.enable@0", "h.start@1", "h.update@1", "h.late@1",
                                                     "h.update@2", "h.late@2", "h.disable@2", "h.enable@2",
                                                     "h.disable@2", "h.enable@2", "h.update@3", "h.late@3",
                                                     "h.update@4", "h.late@4", "h.disable@4", "h.destroy@4"}));
}

TEST_F(ObjectTest, StartRunsOnceForEveryComponentBeforeAnyFirstUpdate) {
  load([&](Scene& s) {
    add_hooks(s.create_object("A"), trace, "a");
    add_hooks(s.create_object("B"), trace, "b");
  });
  // Drops the create and enable entries of the load, so only the two frames are compared.
  trace.clear();
  step(2);
  // Each stage goes through all components before the next one begins, so b has started by the
  // time a is first updated.
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"a.start@1", "b.start@1", "a.update@1", "b.update@1", "a.late@1",
                                                     "b.late@1", "a.update@2", "b.update@2", "a.late@2", "b.late@2"}));
}

TEST_F(ObjectTest, ADisabledOrSwitchedOffComponentStartsWhenItFirstRunsAndNotBefore) {
  Hooks *off_comp = nullptr, *off_obj = nullptr;
  GameObject* sleeping = nullptr;
  load([&](Scene& s) {
    off_comp = &add_hooks(s.create_object("A"), trace, "a");
    // A disabled component on a live object is still created, but not enabled. No disable is noted
    // either, as it was never on.
    off_comp->set_enabled(false);
    sleeping = &s.create_object("B");
    off_obj = &add_hooks(*sleeping, trace, "b");
    sleeping->set_active(false);
  });
  // A switched-off object is not even created until it is first switched on.
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"a.create@0"}));
  step(3);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"a.create@0"}));
  // Switching on between frames calls create and enable right away, under frame 3, while start
  // waits for frame 4 and comes just before the first update.
  off_comp->set_enabled(true);
  sleeping->set_active(true);
  step();
  EXPECT_EQ(trace.entries,
            (std::vector<std::string>{"a.create@0", "a.enable@3", "b.create@3", "b.enable@3", "a.start@4", "b.start@4",
                                      "a.update@4", "b.update@4", "a.late@4", "b.late@4"}));
}

TEST_F(ObjectTest, AComponentAddedDuringAFrameIsCreatedAtOnceAndStartsNextFrame) {
  Hooks* spawner = nullptr;
  GameObject* o = nullptr;
  load([&](Scene& s) {
    o = &s.create_object("O");
    spawner = &add_hooks(*o, trace, "spawner");
  });
  step();
  trace.clear();
  bool created_inside = false;
  spawner->update_fn = [&](Hooks& self) {
    self.update_fn = nullptr;
    auto& n = add_hooks(self.game_object(), trace, "new");
    // Looked at while add_component has only just returned, so both hooks must have run inside
    // that call.
    created_inside = !trace.frames_of("new.create").empty() && !trace.frames_of("new.enable").empty();
    (void)n;
  };
  step(2);
  EXPECT_TRUE(created_inside);
  // It was added during frame 2, whose start stage was over, so both start and first update fall
  // in frame 3.
  EXPECT_EQ(trace.frames_of("new.start"), (std::vector<uint64_t>{3}));
  EXPECT_EQ(trace.frames_of("new.update"), (std::vector<uint64_t>{3}));
}

TEST_F(ObjectTest, WhatAnUpdateSwitchesOffOrDestroysIsSkippedByTheRestOfThatFrame) {
  // The first component's update acts on the ones after it in the same frame: what it switches
  // off (object or component) gets no update or late update; what it destroys still runs until
  // the end of the frame, as destruction waits for it.
  struct Case {
    const char* act;
    std::function<void(GameObject& b, Hooks& c)> run;
    std::vector<std::string> later;  // b's and c's hooks in that one frame
  };
  const Case cases[] = {
      {"object switched off", [](GameObject& b, Hooks&) { b.set_active(false); },
       {"b.disable", "c.update", "c.late"}},
      {"component switched off", [](GameObject&, Hooks& c) { c.set_enabled(false); },
       {"c.disable", "b.update", "b.late"}},
      {"both switched off", [](GameObject& b, Hooks& c) {
         // Both hooks come in the order of the two calls. After them neither component is heard
         // from again in that frame.
         c.set_enabled(false);
         b.set_active(false);
       },
       {"c.disable", "b.disable"}},
      {"object destroyed", [](GameObject& b, Hooks&) { b.scene().engine().destroy(b); },
       {"b.update", "c.update", "b.late", "c.late", "b.disable", "b.destroy"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.act);
    GameObject* b = nullptr;
    Hooks *a = nullptr, *c = nullptr;
    load([&](Scene& s) {
      a = &add_hooks(s.create_object("A"), trace, "a");
      b = &s.create_object("B");
      add_hooks(*b, trace, "b");
      c = &add_hooks(s.create_object("C"), trace, "c");
    });
    // One ordinary frame first, so that the start hooks are over and do not mix with the frame
    // under test.
    step();
    // Makes the act happen in one update only, however often the hook is called.
    bool armed = true;
    a->update_fn = [&](Hooks&) {
      if (armed) k.run(*b, *c);
      armed = false;
    };
    trace.clear();
    step();
    std::vector<std::string> later;
    // Leaves out the acting component, whose label begins with a, and cuts the frame number off:
    // b.update@2 becomes b.update.
    for (auto& e : trace.entries)
      if (e[0] != 'a') later.push_back(e.substr(0, e.find('@')));
    EXPECT_EQ(later, k.later);
  }
}

TEST_F(ObjectTest, SwitchingAParentOffDisablesTheLiveDescendantsOnly) {
  GameObject *p = nullptr, *a = nullptr, *b = nullptr;
  load([&](Scene& s) {
    p = &s.create_object("P");
    a = &s.create_object("A", p);
    add_hooks(*a, trace, "a");
    b = &s.create_object("B", p);
    // B's component is disabled on its own account, so switching the parent must not bring any
    // hook from it.
    add_hooks(*b, trace, "b").set_enabled(false);
  });
  step();
  trace.clear();
  p->set_active(false);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"a.disable@1"}));
  a->set_active(false);  // already off through its parent: nothing
  p->set_active(true);   // a stays off itself
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"a.disable@1"}));
  // With P on again, A's own switch was the last thing holding it back, so enable comes at once
  // and without a new create.
  a->set_active(true);
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"a.disable@1", "a.enable@1"}));
}

TEST_F(ObjectTest, OneFrameRunsItsStagesInTheDocumentedOrder) {
  Hooks* h = nullptr;
  GameObject* o = nullptr;
  load([&](Scene& s) {
    o = &s.create_object("O");
    h = &add_hooks(*o, trace, "h");
  });
  // The component is passed as a parameter because a coroutine keeps its parameters in its own
  // frame. A lambda's captures would stay in the lambda and could be gone when the routine
  // resumes.
  struct R {
    static engine::Routine run(Hooks* h) {
      co_await engine::next_frame();
      h->note("routine");
    }
  };
  h->invoke("Call", 0);
  h->start_routine(R::run(h));
  engine.tweens().move(*o, {1, 0, 0}, 0.5f).on_update([&] { h->note("tween"); });
  h->update_fn = [&](Hooks& self) {
    self.update_fn = nullptr;
    self.engine().destroy(self.game_object());
  };
  trace.clear();
  step();
  // A call with no delay, a routine waiting for the next frame and a tween all run between update
  // and late update, in that order. Destruction closes the frame, so the object asked to go during
  // its update still passes through every stage.
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"h.start@1", "h.update@1", "h.call@1", "h.routine@1", "h.tween@1",
                                                     "h.late@1", "h.disable@1", "h.destroy@1"}));
}

// ------------------------------------------------------------------ templates and scene loads

TEST_F(ObjectTest, InstantiateRunsCreationHooksInsideTheCall) {
  GameObject* holder = nullptr;
  load([&](Scene& s) { holder = &s.create_object("Holder"); });
  engine.register_template("Things/Box", [&](Scene& s, GameObject* parent) -> GameObject& {
    auto& root = s.create_object("Box", parent);
    add_hooks(root, trace, "box");
    auto& lid = s.create_object("Lid", &root);
    add_hooks(lid, trace, "lid");
    auto& hidden = s.create_object("Hidden", &root);
    add_hooks(hidden, trace, "hidden");
    // Switched off while the copy is still being built, so it never comes alive: the checks below
    // find no create entry for it even after a step.
    hidden.set_active(false);
    return root;
  });
  step();
  GameObject* made = engine.instantiate("Things/Box", holder);
  ASSERT_NE(made, nullptr);
  // Creation hooks ran inside instantiate, for the live part of the copy, root first.
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"box.create@1", "box.enable@1", "lid.create@1", "lid.enable@1"}));
  EXPECT_EQ(made->transform().parent(), holder);
  EXPECT_EQ(made->name, "Box");
  // Without a parent the copy becomes a root, and it is a new object each time, not the first one
  // handed out again.
  GameObject* second = engine.instantiate("Things/Box");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, made);
  EXPECT_EQ(second->transform().parent(), nullptr);
  step();
  // Both copies were made after frame 1, so each starts in frame 2 and the frame is listed twice.
  EXPECT_EQ(trace.frames_of("box.start"), (std::vector<uint64_t>{2, 2}));
  EXPECT_TRUE(trace.frames_of("hidden.create").empty());
  EXPECT_TRUE(engine.has_template("Things/Box"));
  EXPECT_EQ(engine.template_paths("Things/"), (std::vector<std::string>{"Things/Box"}));
}

TEST_F(ObjectTest, InstantiateFromACreationHookCreatesTheCopyInsideThatHook) {
  // A level's set-up copies its template while the scene itself is coming alive.
  engine.register_template("LevelData/Level1", [&](Scene& s, GameObject*) -> GameObject& {
    auto& root = s.create_object("Level1");
    add_hooks(root, trace, "level");
    return root;
  });
  load([&](Scene& s) {
    auto& h = add_hooks(s.create_object("Setup"), trace, "setup");
    h.create_fn = [&](Hooks& self) {
      // These two entries have no frame number and mark where the call begins and ends. The copy's
      // create and enable must lie between them, and only afterwards does Setup get its own
      // enable.
      self.trace->add("copy");
      EXPECT_NE(self.engine().instantiate("LevelData/Level1"), nullptr);
      self.trace->add("copied");
    };
  });
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"setup.create@0", "copy", "level.create@0", "level.enable@0",
                                                     "copied", "setup.enable@0"}));
}

TEST_F(ObjectTest, AnUnknownTemplateGivesNothingAndSaysSo) {
  load([](Scene& s) { s.create_object("O"); });
  // The capture sees only entries made while it lives, so it has to stand before the call that
  // logs.
  engine::LogCapture log;
  EXPECT_EQ(engine.instantiate("LevelData/Level999"), nullptr);
  EXPECT_TRUE(log.contains("LevelData/Level999"));
}

TEST_F(ObjectTest, LoadSceneDuringAFrameSwitchesAtTheEndOfThatFrame) {
  Hooks* old_h = nullptr;
  engine.register_scene("Next", [&](Scene& s) { add_hooks(s.create_object("New"), trace, "new"); });
  load([&](Scene& s) { old_h = &add_hooks(s.create_object("Old"), trace, "old"); });
  step();
  Ref<Hooks> old_ref(old_h);
  // Due after 0.05 seconds, about three frames, which is later than the scene change but within
  // the five steps run at the end. It would therefore show up if it outlived its scene.
  old_h->invoke("Call", 0.05f);
  old_h->update_fn = [&](Hooks& self) {
    self.update_fn = nullptr;
    self.engine().load_scene("Next");
    EXPECT_EQ(self.engine().scene()->name(), "T");
  };
  trace.clear();
  step();
  EXPECT_EQ(engine.scene()->name(), "Next");
  EXPECT_FALSE(old_ref);
  // The old scene finishes frame 2 in full and is taken down before anything of the new one is
  // created, all under the same frame number. The new component starts only in frame 3.
  EXPECT_EQ(trace.entries, (std::vector<std::string>{"old.update@2", "old.late@2", "old.disable@2", "old.destroy@2",
                                                     "new.create@2", "new.enable@2"}));
  trace.clear();
  step(5);
  // The old scene's pending call went with it.
  EXPECT_TRUE(trace.frames_of("old.call").empty());
  EXPECT_EQ(trace.frames_of("new.start"), (std::vector<uint64_t>{3}));
  // One load for the first scene and one for Next.
  EXPECT_EQ(engine.scene_loads(), 2u);
}

TEST_F(ObjectTest, LoadingAnUnknownSceneKeepsTheCurrentOne) {
  load([](Scene& s) { s.create_object("O"); });
  engine::LogCapture log;
  engine.load_scene("Nowhere");
  // A load is carried out at the end of a frame, so the refusal can be judged only after one has
  // run.
  step();
  EXPECT_EQ(engine.scene()->name(), "T");
  EXPECT_TRUE(log.contains("Nowhere"));
}

}  // namespace
