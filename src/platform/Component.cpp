// Component plumbing: enabling, and the calls by name and routines it forwards to the engine.
#include "platform/Component.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace engine {

// Reaches the scene and engine through the owning object, and hands delayed calls and routines to
// the engine, which keeps their queues. A call scheduled by name comes back later through
// call_by_name, which finds it in the component's call_table. The forwarding calls do not check
// the owner, so the component must already be attached to an object.
Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

bool Component::is_active_and_enabled() const {
  return enabled_ && !destroy_pending_ && owner_ && owner_->active_in_hierarchy();
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag has changed by now even if no hook runs, as before creation or on an inactive object.
  if (!created_ || !owner_->active_in_hierarchy() || destroy_pending_) return;
  if (on) on_enable();
  else on_disable();
}

// Engine::schedule_call aborts the program when this is false, so a name given to invoke must be
// in the call_table.
bool Component::has_call(std::string_view name) const {
  if (const CallTable* t = call_table())
    for (auto& c : *t)
      if (c.name == name) return true;
  return false;
}

bool Component::call_by_name(std::string_view name) {
  if (const CallTable* t = call_table())
    for (auto& c : *t)
      if (c.name == name) {
        c.call(*this);
        return true;
      }
  return false;
}

// The period of -1 makes this a single call; a period of 0 would repeat, raised to 1e-4 seconds.
void Component::invoke(std::string_view name, float delay) { engine().schedule_call(*this, name, delay, -1); }

void Component::invoke_repeating(std::string_view name, float first_delay, float period) {
  engine().schedule_call(*this, name, first_delay, period);
}

void Component::cancel_invoke(std::string_view name) { engine().cancel_calls(*this, name); }
// The empty name matches every pending call of this component.
void Component::cancel_invoke() { engine().cancel_calls(*this, {}); }
bool Component::is_invoking(std::string_view name) const { return engine().has_pending_call(*this, name); }

RoutineHandle Component::start_routine(Routine routine) { return engine().start_routine(*this, std::move(routine)); }
RoutineHandle Component::start_routine(Routine routine, Object& owner) {
  return engine().start_routine(*this, std::move(routine), &owner);
}
void Component::stop_routine(RoutineHandle handle) { engine().stop_routine(handle); }
void Component::stop_all_routines() { engine().stop_all_routines(*this); }

int Component::slot_of(const std::type_info& type) {
  static std::map<std::type_index, int> slots;
  // emplace leaves an existing entry alone, so a type keeps its number; new types get 0, 1, 2 and
  // so on.
  return slots.emplace(std::type_index(type), static_cast<int>(slots.size())).first->second;
}

std::string_view Component::type_name() const {
  // Demangled once per type and kept, so the view stays valid.
  static std::map<std::type_index, std::string> names;
  std::type_index key(typeid(*this));
  auto it = names.find(key);
  if (it == names.end()) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(key.name(), nullptr, nullptr, &status), std::free);
    std::string n = (status == 0 && d) ? d.get() : key.name();
    // Drops the namespaces: taut::FirstSceneLoad becomes FirstSceneLoad.
    if (auto pos = n.rfind("::"); pos != std::string::npos) n = n.substr(pos + 2);
    it = names.emplace(key, n).first;
  }
  return it->second;
}

}  // namespace engine
