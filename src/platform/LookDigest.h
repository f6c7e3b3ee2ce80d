// A running 64-bit digest of what a front end draws, so that the engine can tell a frame that
// looks exactly like the last one drawn without drawing it. Values are fed by their bytes:
// two floats that print alike but differ in a bit count as different. Types fed must have no
// padding, whose bytes are anything.
#pragma once

#include <cstddef>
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
    return add_bytes(&value, sizeof(T));
  }
  LookDigest& add(const std::string& s) {
    add(s.size());
    return add_bytes(s.data(), s.size());
  }
  // A shared resource by identity: what it holds is fed by the caller where it can change.
  template <class T>
  LookDigest& add(const std::shared_ptr<T>& p) {
    return add(reinterpret_cast<std::uintptr_t>(p.get()));
  }
  std::uint64_t value() const { return h_; }

 private:
  // Eight bytes at a time: every step is one-to-one in the word fed and in the digest so far, so
  // two sequences that differ in one word never end in the same digest.
  LookDigest& add_bytes(const void* data, std::size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      mix(w);
    }
    if (n > 0) {
      std::uint64_t w = 0;
      std::memcpy(&w, p, n);
      mix(w ^ (static_cast<std::uint64_t>(n) << 56));
    }
    return *this;
  }
  void mix(std::uint64_t w) {
    h_ = (h_ ^ w) * 0x9e3779b97f4a7c15ull;
    h_ ^= h_ >> 29;
  }
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace engine
