// The registry of live ids behind Ref.
#include "platform/Object.h"

#include <unordered_set>

namespace engine {
namespace {
std::unordered_set<uint64_t>& live_ids() {
  static std::unordered_set<uint64_t> ids;
  return ids;
}
uint64_t next_id = 1;
}  // namespace

Object::Object() : id_(next_id++) { live_ids().insert(id_); }
Object::~Object() { live_ids().erase(id_); }
bool object_alive(uint64_t id) { return id != 0 && live_ids().count(id) != 0; }

}  // namespace engine
