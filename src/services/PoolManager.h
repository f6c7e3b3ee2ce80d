// Pre-made, switched-off copies of templates, grouped by tag and handed out in turn instead of
// creating objects during play. Pools are made at start, at most 20 copies a frame.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Manager.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "services/IPoolObject.h"
#include "services/Pool.h"

namespace taut {

class PoolManager : public Manager<PoolManager> {
 public:
  std::vector<Pool> Pools;
  std::map<std::string, std::deque<engine::Ref<engine::GameObject>>, std::less<>> PoolDictionary;

  void on_start() override;
  void CreatePools();

  template <class T>
  T* GetObjectFromPool(std::string_view tag, std::optional<engine::Vec3> position, std::optional<engine::Quat> rotation,
                       float lifeTime) {
    engine::GameObject* obj = HandOut(tag, position, rotation, lifeTime);
    return obj ? obj->get_component<T>() : nullptr;
  }

 private:
  engine::Routine CretaePoolEnum();
  engine::Routine DeactiveObject(float lifeTime, engine::Ref<engine::GameObject> obj);
  engine::GameObject* HandOut(std::string_view tag, std::optional<engine::Vec3> position,
                              std::optional<engine::Quat> rotation, float lifeTime);
};

}  // namespace taut
