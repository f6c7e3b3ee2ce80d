// Pool creation over frames, hand-out in turn and the timed switch-off.
#include "services/PoolManager.h"

#include "platform/Engine.h"

namespace taut {

namespace {
// Fills tagged queues with switched-off copies of templates, spreading the work over frames, then
// hands them out in rotation and switches each off after its lifetime. A copy's first component
// implementing IPoolObject, if there is one, is told of each step.
IPoolObject* pool_interface(engine::GameObject& o) {
  for (auto& c : o.components())
    if (auto* p = dynamic_cast<IPoolObject*>(c.get())) return p;
  return nullptr;
}
}  // namespace

void PoolManager::on_start() { start_routine(CretaePoolEnum()); }
void PoolManager::CreatePools() { start_routine(CretaePoolEnum()); }

engine::Routine PoolManager::CretaePoolEnum() {
  PoolDictionary.clear();
  // The loop waits across frames, so it walks its own copy and later edits to Pools cannot disturb
  // it.
  std::vector<Pool> pools = Pools;
  for (const Pool& pool : pools) {
    std::deque<engine::Ref<engine::GameObject>> queue;
    for (int i = 0; i < pool.ObjectCount; ++i) {
      engine::GameObject* copy = engine().instantiate(pool.ObjectTemplate);
      if (copy) {
        copy->transform().set_parent(&game_object(), true);
        copy->set_active(false);
        if (IPoolObject* p = pool_interface(*copy)) p->OnObjectSpawn();
        queue.emplace_back(copy);
      }
      // Waits a frame at i = 0, 20, 40 and so on, so 45 copies are spread over three waits.
      if (i % 20 == 0) co_await engine::next_frame();
    }
    // The tag is published only once its queue is full; until then HandOut returns null for it.
    PoolDictionary[pool.Tag] = std::move(queue);
  }
}

engine::GameObject* PoolManager::HandOut(std::string_view tag, std::optional<engine::Vec3> position,
                                         std::optional<engine::Quat> rotation, float lifeTime) {
  auto it = PoolDictionary.find(tag);
  if (it == PoolDictionary.end()) return nullptr;
  auto& queue = it->second;
  // An empty pool has nothing to hand out; a destroyed copy is dropped from the queue.
  while (!queue.empty() && !queue.front()) queue.pop_front();
  if (queue.empty()) return nullptr;
  engine::Ref<engine::GameObject> ref = queue.front();
  queue.pop_front();
  engine::GameObject* obj = ref.get();
  if (position) obj->transform().set_position(*position);
  if (rotation) obj->transform().set_rotation(*rotation);
  obj->set_active(true);
  if (IPoolObject* p = pool_interface(*obj)) p->OnObjectGet();
  // Back to the end at once, still in use: with three copies, the fourth call returns the first
  // again.
  queue.push_back(ref);
  start_routine(DeactiveObject(lifeTime, ref));
  return obj;
}

engine::Routine PoolManager::DeactiveObject(float lifeTime, engine::Ref<engine::GameObject> obj) {
  co_await engine::wait_seconds(lifeTime);
  // The copy may have been destroyed during the wait; then nothing is left to do.
  if (auto* o = obj.get()) {
    if (IPoolObject* p = pool_interface(*o)) p->OnObjectDeactive();
    o->set_active(false);
  }
}

}  // namespace taut
