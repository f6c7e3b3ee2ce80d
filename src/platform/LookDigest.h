// A running 64-bit digest of what a front end draws, so that the engine can tell a frame that
// looks exactly like the last one drawn without drawing it. Values are fed by their bytes:
// two floats that print alike but differ in a bit count as different.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class LookDigest {
 public:
  template <class T>
  LookDigest& add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) mix(b);
    return *this;
  }
  LookDigest& add(const std::string& s) {
    add(s.size());
    for (char c : s) mix(static_cast<unsigned char>(c));
    return *this;
  }
  // A shared resource by identity: what it holds is fed by the caller where it can change.
  template <class T>
  LookDigest& add(const std::shared_ptr<T>& p) {
    return add(reinterpret_cast<std::uintptr_t>(p.get()));
  }
  std::uint64_t value() const { return h_; }

 private:
  // FNV-1a: a change of any one byte changes the digest.
  void mix(unsigned char b) { h_ = (h_ ^ b) * 0x100000001b3ull; }
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace engine
