// The outside services the game reports to: an analytics SDK (progression events), the
// publisher's level events, and a social-network SDK. Ours are local: every event becomes one JSON
// line (time, service, event, arguments) in a record file, so a player can see exactly what would
// have been sent. Tests read the same lines from memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Record.h"

namespace engine {

class Engine;
class LineFile;

enum class ProgressionStatus { Start, Complete, Fail };
const char* progression_status_name(ProgressionStatus s);

class Services {
 public:
  explicit Services(Engine& engine) : engine_(engine) {}

  // Where the JSON lines go; empty path keeps them in memory only.
  void set_record_file(std::string path);
  const std::string& record_file() const { return record_path_; }
  // Wall-clock stamp for each line, supplied by the app (the engine reads no clock).
  void set_clock(std::function<std::string()> clock) { clock_ = std::move(clock); }
  void set_social_init_fails(bool fails) { social_fails_ = fails; }

  // Analytics SDK.
  void analytics_initialize();
  void analytics_progression(ProgressionStatus status, std::string_view progression);
  bool analytics_initialized() const { return analytics_initialized_; }
  // Publisher's analytics.
  void publisher_level_started(int level);
  void publisher_level_completed(int level);
  void publisher_level_failed(int level);
  // Social-network SDK. The callback comes on the main thread, at the next processing of delayed
  // calls, whether the initialisation worked or not.
  bool social_is_initialized() const { return social_initialized_; }
  void social_initialize(std::function<void()> on_done);
  void social_activate_app();

  // The latest lines (see RecentRecord); line_count() covers the whole run.
  const std::vector<std::string>& lines() const { return lines_.recent(); }
  std::uint64_t line_count() const { return lines_.total(); }
  void clear_record() { lines_.clear(); }
  int count(std::string_view fragment) const;

 private:
  void record(std::string_view service, std::string_view event, std::string args_json);
  Engine& engine_;
  std::string record_path_;
  std::function<std::string()> clock_;
  bool social_fails_ = false;
  bool social_initialized_ = false;
  bool analytics_initialized_ = false;
  std::shared_ptr<LineFile> file_;
  RecentRecord<std::string> lines_;
};

std::string json_escape(std::string_view s);

}  // namespace engine
