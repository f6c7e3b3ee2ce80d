// Local stand-ins for the outside services: each event becomes one JSON line.
#include "platform/Services.h"

#include <cstdio>

#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/Log.h"

namespace engine {

// Turns each reported event into one JSON line, kept in memory and, when a record path is set,
// appended to a file. The analytics, publisher and social calls build a small JSON object of
// arguments and hand it to record(), which adds the times and the names. record() pastes that
// object in as it comes, so whoever builds it must escape its text first. Social initialization
// alone finishes later, in a call posted to the engine.
const char* progression_status_name(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "?";
}

std::string json_escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out;
}

void Services::set_record_file(std::string path) {
  record_path_ = std::move(path);
  file_ = record_path_.empty() ? nullptr : std::make_shared<LineFile>(record_path_);
}

void Services::record(std::string_view service, std::string_view event, std::string args_json) {
  std::string stamp = clock_ ? clock_() : "";
  char game_time[32];
  std::snprintf(game_time, sizeof game_time, "%.3f", engine_.time());
  std::string line = "{\"time\":\"" + json_escape(stamp) + "\",\"game_time\":" + game_time + ",\"service\":\"" +
                     json_escape(service) + "\",\"event\":\"" + json_escape(event) + "\",\"args\":" + args_json + "}";
  lines_.add(line);
  if (!file_) return;
  // Just the first failure and the recovery are logged, so a file that stays unwritable does not
  // add a log line per event.
  switch (file_->append(line)) {
    case LineFile::Result::Ok:
    case LineFile::Result::StillFailing: break;
    case LineFile::Result::FirstFailure:
      log_info("[services] " + printable(file_->problem()) + "; the record is kept in memory only while that lasts");
      break;
    case LineFile::Result::Recovered: log_info("[services] writing " + printable(record_path_) + " again"); break;
  }
}

// Counts lines, not matches: a line holding the fragment twice adds one. Lines no longer among the
// recent ones are not seen.
int Services::count(std::string_view fragment) const {
  int n = 0;
  for (auto& l : lines_.recent())
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

void Services::analytics_initialize() {
  analytics_initialized_ = true;
  record("analytics", "initialize", "{}");
}

void Services::analytics_progression(ProgressionStatus status, std::string_view progression) {
  record("analytics", "progression",
         std::string("{\"status\":\"") + progression_status_name(status) + "\",\"progression\":\"" +
             json_escape(progression) + "\"}");
}

void Services::publisher_level_started(int level) {
  record("publisher", "level_started", "{\"level\":" + std::to_string(level) + "}");
}
void Services::publisher_level_completed(int level) {
  record("publisher", "level_completed", "{\"level\":" + std::to_string(level) + "}");
}
void Services::publisher_level_failed(int level) {
  record("publisher", "level_failed", "{\"level\":" + std::to_string(level) + "}");
}

void Services::social_initialize(std::function<void()> on_done) {
  record("social", "initialize", "{}");
  // Read now, so changing the setting later does not alter a request already under way.
  bool fails = social_fails_;
  engine_.post([this, fails, on_done = std::move(on_done)] {
    social_initialized_ = !fails;
    record("social", fails ? "initialize_failed" : "initialized", "{}");
    if (on_done) on_done();
  });
}

void Services::social_activate_app() { record("social", "activate_app", "{}"); }

}  // namespace engine
