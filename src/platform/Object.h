// Identity and weak references. Every scene object and component has an id that is never reused;
// a Ref resolves through the set of live ids at each use, so a reference to something destroyed
// reads as empty everywhere, with no ownership involved.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  uint64_t instance_id() const { return id_; }

 private:
  uint64_t id_;
};

namespace detail {
// The id last handed out from each slot of the live-id table, with the top bit added once its
// object died (see Object.cpp). Here so that object_alive, asked by every Ref at every use, is
// read inline.
inline std::vector<uint64_t>& live_slots() {
  static std::vector<uint64_t> slots;
  return slots;
}
}  // namespace detail

// The slot of the live-id table an id names: no two live objects share one, and a slot is
// handed out again once its object is gone.
inline std::size_t id_slot(uint64_t id) { return static_cast<std::size_t>(id & 0xffffffffu); }

inline bool object_alive(uint64_t id) {
  const std::vector<uint64_t>& slots = detail::live_slots();
  const std::size_t slot = id_slot(id);
  return id != 0 && slot < slots.size() && slots[slot] == id;
}
// The length of the live-id table: the most objects that were alive at one time.
std::size_t live_id_slots();

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), id_(p ? static_cast<const Object*>(p)->instance_id() : 0) {}
  Ref(T& p) : Ref(&p) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return (ptr_ && object_alive(id_)) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferenced an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  uint64_t id() const { return id_; }
  // Two references are equal when they name the same live thing, or are both empty.
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; id_ = 0; }

 private:
  T* ptr_ = nullptr;
  uint64_t id_ = 0;
};

}  // namespace engine
