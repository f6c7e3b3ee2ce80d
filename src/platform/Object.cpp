// The registry of live ids behind Ref. Ids are handed out in sequence and never reused, so the
// registry is one bit per id ever given: a lookup is an index, as cheap as a pointer test.
#include "platform/Object.h"

#include <vector>

namespace engine {
namespace {
std::vector<uint64_t>& live_bits() {
  static std::vector<uint64_t> bits;
  return bits;
}
uint64_t next_id = 1;

void set_live(uint64_t id, bool on) {
  auto& bits = live_bits();
  std::size_t word = static_cast<std::size_t>(id / 64);
  if (word >= bits.size()) bits.resize(word + word / 2 + 1, 0);
  uint64_t mask = uint64_t(1) << (id % 64);
  if (on) bits[word] |= mask;
  else bits[word] &= ~mask;
}
}  // namespace

Object::Object() : id_(next_id++) { set_live(id_, true); }
Object::~Object() { set_live(id_, false); }
bool object_alive(uint64_t id) {
  const auto& bits = live_bits();
  std::size_t word = static_cast<std::size_t>(id / 64);
  return id != 0 && word < bits.size() && (bits[word] >> (id % 64) & 1) != 0;
}

}  // namespace engine
