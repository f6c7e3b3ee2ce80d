// The generic base of the scene-wide managers: one globally reachable instance per type. The most
// recently created manager wins; a lookup with an empty slot searches the loaded scene.
#pragma once

#include "platform/Engine.h"
#include "platform/Object.h"
#include "platform/Scene.h"

namespace taut {

template <class T>
class Manager : public engine::Component {
 public:
  static T* Instance() {
    if (T* live = instance.get()) return live;
    engine::Engine* e = engine::Engine::current();
    T* found = (e && e->scene()) ? e->scene()->template find_object_of_type<T>() : nullptr;
    instance = engine::Ref<T>(found);
    return found;
  }

 protected:
  void on_create() override { instance = engine::Ref<T>(static_cast<T*>(this)); }
  void on_destroy() override {
    if (Instance() == static_cast<T*>(this)) instance.reset();
  }

 private:
  // Outlives scene loads; a Ref to a destroyed manager reads as empty.
  static inline engine::Ref<T> instance;
};

}  // namespace taut
