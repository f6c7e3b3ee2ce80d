// Records that would otherwise grow for the whole run (sound plays, haptic pulses, service
// lines): the most recent entries for tests to look at, and the count of all for a run's summary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class RecentRecord {
 public:
  // At least this many of the latest entries are kept; never more than twice as many.
  static constexpr std::size_t kKeep = 1024;

  void add(T entry) {
    if (recent_.size() >= 2 * kKeep) recent_.erase(recent_.begin(), recent_.begin() + kKeep);
    recent_.push_back(std::move(entry));
    ++total_;
  }
  const std::vector<T>& recent() const { return recent_; }  // oldest first
  std::uint64_t total() const { return total_; }
  void clear() {
    recent_.clear();
    total_ = 0;
  }

 private:
  std::vector<T> recent_;
  std::uint64_t total_ = 0;
};

}  // namespace engine
