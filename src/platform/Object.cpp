// The registry of live ids behind Ref. An id is a slot in a table and the generation of that slot:
// a slot freed by a destroyed object goes to the next new one with its generation raised, so an id
// is never handed out twice, a lookup is an index and a compare, and the table is as long as the
// most objects alive at once, not as the count of all ever made (a long run makes millions).
#include "platform/Object.h"

#include <vector>

namespace engine {
namespace {
constexpr int kSlotBits = 32;
constexpr uint64_t kSlotMask = (uint64_t(1) << kSlotBits) - 1;
// Set on a slot's entry while no object holds it; an id never carries it.
constexpr uint64_t kFree = uint64_t(1) << 63;
constexpr uint64_t kLastGeneration = (kFree >> kSlotBits) - 1;

static_assert(kSlotMask == 0xffffffffu, "object_alive reads the slot as the low 32 bits");
struct Registry {
  std::vector<uint64_t>& slots = detail::live_slots();  // kFree added once a slot's object died
  std::vector<uint32_t> free;  // slots to hand out again, the latest freed last
};
Registry& registry() {
  static Registry r;
  return r;
}

uint64_t take_id() {
  Registry& r = registry();
  if (!r.free.empty()) {
    const uint32_t slot = r.free.back();
    r.free.pop_back();
    const uint64_t generation = ((r.slots[slot] & ~kFree) >> kSlotBits) + 1;
    return r.slots[slot] = generation << kSlotBits | slot;
  }
  // Generations start at 1, so no id is 0 (an empty Ref).
  const uint64_t id = uint64_t(1) << kSlotBits | r.slots.size();
  r.slots.push_back(id);
  return id;
}

void give_back(uint64_t id) {
  Registry& r = registry();
  const auto slot = static_cast<uint32_t>(id_slot(id));
  r.slots[slot] = id | kFree;
  // A slot whose generations are spent stays retired rather than hand out an old id again.
  if ((id >> kSlotBits) < kLastGeneration) r.free.push_back(slot);
}
}  // namespace

Object::Object() : id_(take_id()) {}
Object::~Object() { give_back(id_); }
std::size_t live_id_slots() { return registry().slots.size(); }

}  // namespace engine
