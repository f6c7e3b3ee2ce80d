// The base of every behaviour. Hooks are named for when the engine calls them; the frame order
// they run in is documented once, on Engine::step. Components may expose operations that are
// scheduled by name (invoke), registered next to the class with make_calls.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
class Scene;
class Collider;
class Collider2D;
class Guides;
class LookDigest;

struct NamedCall {
  std::string_view name;
  std::function<void(class Component&)> call;
};
using CallTable = std::vector<NamedCall>;

template <class T>
CallTable make_calls(std::initializer_list<std::pair<std::string_view, void (T::*)()>> entries) {
  CallTable table;
  for (auto& [name, fn] : entries) {
    auto member = fn;
    table.push_back({name, [member](Component& c) { (static_cast<T&>(c).*member)(); }});
  }
  return table;
}

// What a contact hook is told about the other party.
struct Collision {
  Collider* collider = nullptr;        // the other collider (3D)
  Collider2D* collider2d = nullptr;    // the other collider (2D)
  GameObject* body_object = nullptr;   // the other party's physics-body object, or its collider's
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool is_active_and_enabled() const;
  bool created() const { return created_; }
  bool started() const { return started_; }
  bool destroy_pending() const { return destroy_pending_; }

  // Lifecycle hooks.
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_start() {}
  virtual void on_update() {}
  virtual void on_late_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_press() {}
  virtual void on_collision_begin(const Collision&) {}
  virtual void on_trigger_begin(const Collision&) {}
  virtual void on_collision_begin_2d(const Collision&) {}
  virtual void on_trigger_begin_2d(const Collision&) {}
  virtual void on_edit() {}
  virtual void on_draw_guides(Guides&) {}
  // Feeds what a front end draws of this component beyond its object's placement and activity
  // (which the engine watches apart): fields set by hand, such as a colour, a text or a line's
  // points. Components that draw nothing feed nothing.
  virtual void describe_look(LookDigest&) const {}

  // Calls by name. Delay 0 runs at the next processing of delayed calls, never inside this call.
  void invoke(std::string_view name, float delay);
  void invoke_repeating(std::string_view name, float first_delay, float period);
  void cancel_invoke(std::string_view name);
  void cancel_invoke();
  bool is_invoking(std::string_view name) const;
  virtual const CallTable* call_table() const { return nullptr; }
  bool has_call(std::string_view name) const;
  bool call_by_name(std::string_view name);

  // Routines hosted by this component.
  RoutineHandle start_routine(Routine routine);
  // Hosted here for `owner`, and ended with it too (see Engine::start_routine).
  RoutineHandle start_routine(Routine routine, Object& owner);
  // Any routine, whichever component hosts it: the handle names its host.
  void stop_routine(RoutineHandle handle);
  void stop_all_routines();

  virtual std::string_view type_name() const;

  // A small number for the component's concrete type, shared by every component of that type:
  // searches by type keep their answer per number (see is_a) instead of asking the type system
  // about every component they pass.
  int type_slot() const {
    if (type_slot_ < 0) type_slot_ = slot_of(typeid(*this));
    return type_slot_;
  }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  static int slot_of(const std::type_info& type);
  mutable int type_slot_ = -1;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroy_pending_ = false;
};

// Whether `c` is a T (T a component class or an interface one may carry), worked out once per
// concrete type by dynamic_cast and then read from a table.
template <class T>
bool is_a(const Component& c) {
  static std::vector<signed char> known;  // per type slot: 0 not yet asked, 1 no, 2 yes
  const auto slot = static_cast<std::size_t>(c.type_slot());
  if (slot >= known.size()) known.resize(slot + 1, 0);
  if (known[slot] == 0) known[slot] = dynamic_cast<const T*>(&c) ? 2 : 1;
  return known[slot] == 2;
}

// c as a T when it is one, else null.
template <class T>
T* as_a(Component* c) {
  if (!c || !is_a<T>(*c)) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
  else return dynamic_cast<T*>(c);
}

}  // namespace engine
