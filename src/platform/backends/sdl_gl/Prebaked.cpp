// The byte-run coding of the prebaked atlases.
#include "Prebaked.h"

#include <algorithm>

namespace engine::sdl_gl {
namespace {
// A run of 2 would take 2 bytes coded and save nothing, hence the minimum of 3.
constexpr std::size_t kMinRun = 3, kMaxRun = 130, kMaxLiteral = 128;
}

std::vector<uint8_t> pack_bytes(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> out;
  std::size_t i = 0, literal_start = 0;
  // Writes the waiting bytes in pieces of at most 128: 300 of them go out as 128, 128 and 44.
  auto flush_literal = [&](std::size_t end) {
    while (literal_start < end) {
      std::size_t n = std::min(kMaxLiteral, end - literal_start);
      out.push_back(static_cast<uint8_t>(n - 1));
      out.insert(out.end(), data + literal_start, data + literal_start + n);
      literal_start += n;
    }
  };
  while (i < size) {
    std::size_t run = 1;
    while (i + run < size && run < kMaxRun && data[i + run] == data[i]) ++run;
    if (run >= kMinRun) {
      // Bytes waiting from before the run must go out first to keep the order. For example, 5 7 7
      // 7 7 becomes 0 5, then 129 7.
      flush_literal(i);
      out.push_back(static_cast<uint8_t>(run + 125));
      out.push_back(data[i]);
      i += run;
      literal_start = i;
    } else {
      // Too short to code: literal_start stays put, so these bytes join the waiting literal.
      i += run;
    }
  }
  flush_literal(size);
  return out;
}

bool unpack_bytes(const uint8_t* packed, std::size_t packed_size, std::size_t size, std::vector<uint8_t>& out) {
  out.clear();
  out.reserve(size);
  std::size_t i = 0;
  while (i < packed_size) {
    const uint8_t c = packed[i++];
    if (c < 128) {
      const std::size_t n = std::size_t(c) + 1;
      // Comparing with what is left, rather than adding to i, cannot overflow, since neither i nor
      // out.size() passes its limit.
      if (n > packed_size - i || n > size - out.size()) return false;
      out.insert(out.end(), packed + i, packed + i + n);
      i += n;
    } else {
      const std::size_t n = std::size_t(c) - 125;
      if (i >= packed_size || n > size - out.size()) return false;
      out.insert(out.end(), n, packed[i++]);
    }
  }
  // Input that stops early at a whole code passes the loop and is caught here.
  return out.size() == size;
}

}  // namespace engine::sdl_gl
