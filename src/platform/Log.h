// The log: one information-level entry per message, to stderr and to a log file. Rich-text colour
// tags become terminal colours when stderr is a terminal and are written as they stand elsewhere.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void log_info(std::string_view message);

// Process-wide log configuration.
struct LogConfig {
  static void set_file(const std::string& path);  // empty: no file
  static void set_stderr(bool on);
  static void set_stderr_colour(bool on);  // default: isatty(stderr)
  // Tests listen here; every entry is passed as written (markup included). The id returned
  // removes that listener alone, so listeners may come and go in any order.
  static int add_listener(std::function<void(const std::string&)> fn);
  static void remove_listener(int id);
};

// <color=#RRGGBB>text</color> to ANSI 24-bit colour escapes; other tags are kept.
std::string rich_text_to_ansi(std::string_view text);
// Drops the markup, keeping the text.
std::string strip_rich_text(std::string_view text);

// Collects log entries for the lifetime of the object (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return *lines_; }
  bool contains(std::string_view fragment) const;
  int count(std::string_view fragment) const;

 private:
  std::shared_ptr<std::vector<std::string>> lines_;
  int listener_ = 0;
};

}  // namespace engine
