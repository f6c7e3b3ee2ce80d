// The generic base of the scene-wide managers: one globally reachable instance per type. The most
// recently created manager wins; when it goes, another live one of its scene takes its place.
#pragma once

#include "platform/Object.h"
#include "platform/Scene.h"

namespace taut {

template <class T>
class Manager : public engine::Component {
 public:
  static T* Instance() { return instance.get(); }

 protected:
  void on_create() override { instance = engine::Ref<T>(static_cast<T*>(this)); }
  // The successor is looked for while this one's scene is still at hand: a manager knows no engine
  // but its own. This one is marked as going by now, so the search passes it over.
  void on_destroy() override {
    if (instance.get() == static_cast<T*>(this)) instance = engine::Ref<T>(scene().template find_object_of_type<T>());
  }

 private:
  // Outlives scene loads; a Ref to a destroyed manager reads as empty.
  static inline engine::Ref<T> instance;
};

}  // namespace taut
