// What a reader of outside input (a file, a script, a date or a code typed by a player) gives
// back: the value read, or the reason there is none, worded for the person who wrote the input
// ("FILE:LINE: reason" where there is a file). Readers answer in this one shape, as the level
// loader's LoadResult does, so a caller handles every one alike; nothing is thrown and nothing
// is passed out through a pointer. Header-only, below every layer.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace util {

template <class T>
struct Read {
  std::optional<T> value;
  std::string error;  // empty when there is a value

  bool ok() const { return value.has_value() && error.empty(); }
  static Read fail(std::string why) { return Read{std::nullopt, std::move(why)}; }
  static Read of(T v) { return Read{std::move(v), {}}; }
};

}  // namespace util
