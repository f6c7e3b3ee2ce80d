// Log sinks: stderr (coloured on a terminal), an optional file, and listeners for tests.
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/FileIO.h"

namespace engine {

namespace {
struct LogState {
  std::string file_path;
  std::unique_ptr<LineFile> file;
  bool to_stderr = true;
  bool colour = ::isatty(2) != 0;
  std::vector<std::pair<int, std::function<void(const std::string&)>>> listeners;
  int next_listener = 1;
};
// Built on first use, so logging already works while other static objects are being initialised.
LogState& state() {
  static LogState s;
  return s;
}

// The outputs are written only once all six digits have proved valid: "FF8000" gives 255, 128, 0.
bool parse_hex_colour(std::string_view s, int& r, int& g, int& b) {
  if (s.size() != 6) return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int v[6];
  for (int i = 0; i < 6; ++i)
    if ((v[i] = hex(s[i])) < 0) return false;
  r = v[0] * 16 + v[1];
  g = v[2] * 16 + v[3];
  b = v[4] * 16 + v[5];
  return true;
}
}  // namespace

void LogConfig::set_file(const std::string& path) {
  auto& s = state();
  s.file_path = path;
  // The old file object is destroyed before the new one is made, so the two never exist together,
  // even for the same path.
  s.file.reset();
  if (!path.empty()) s.file = std::make_unique<LineFile>(path);
}
void LogConfig::set_stderr(bool on) { state().to_stderr = on; }
void LogConfig::set_stderr_colour(bool on) { state().colour = on; }
int LogConfig::add_listener(std::function<void(const std::string&)> fn) {
  auto& s = state();
  s.listeners.push_back({s.next_listener, std::move(fn)});
  // Ids start at 1 and are not reused after a removal, so a stale id cannot remove somebody else's
  // listener.
  return s.next_listener++;
}
void LogConfig::remove_listener(int id) {
  auto& v = state().listeners;
  v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& l) { return l.first == id; }), v.end());
}

// The stack holds the escape codes of the open tags, because a terminal has no "previous colour".
// In red, then green inside it, the first closing tag sends red again and the second the default
// colour.
std::string rich_text_to_ansi(std::string_view text) {
  std::string out;
  std::vector<std::string> stack;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 8, "<color=#") == 0) {
      std::size_t close = text.find('>', i);
      int r, g, b;
      if (close != std::string_view::npos) {
        std::string_view hex = text.substr(i + 8, close - (i + 8));
        // An unreadable colour still pushes an entry, so that its closing tag does not pop the
        // colour around it.
        std::string code = parse_hex_colour(hex, r, g, b)
                               ? "\x1b[38;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m"
                               : "\x1b[39m";
        stack.push_back(code);
        out += code;
        i = close + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      if (!stack.empty()) stack.pop_back();
      out += stack.empty() ? "\x1b[39m" : stack.back();
      i += 8;
      continue;
    }
    out += text[i++];
  }
  // Ends a colour left open, or it would run on into later terminal output.
  if (!stack.empty()) out += "\x1b[39m";
  return out;
}

// Removes bold tags and any <color=...> tag, whatever its value. Everything else stays, including
// unknown tags and a '<' with no '>' after it.
std::string strip_rich_text(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      std::size_t close = text.find('>', i);
      std::string_view tag = close == std::string_view::npos ? std::string_view{} : text.substr(i, close - i + 1);
      if (tag.rfind("<color=", 0) == 0 || tag == "</color>" || tag == "<b>" || tag == "</b>") {
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

void log_info(std::string_view message) {
  auto& s = state();
  std::string entry(message);
  if (s.to_stderr) {
    std::string shown = s.colour ? rich_text_to_ansi(entry) : entry;
    std::fprintf(stderr, "%s\n", shown.c_str());
  }
  if (s.file) {
    switch (s.file->append(entry)) {
      case LineFile::Result::Ok:
      // A file that keeps failing stays silent here, so one outage does not repeat the notice with
      // every entry.
      case LineFile::Result::StillFailing: break;
      case LineFile::Result::FirstFailure:
        // Said once, and only where it can be seen: the file is what is failing.
        std::fprintf(stderr, "[log] %s; the log goes on on the terminal only\n", printable(s.file->problem()).c_str());
        break;
      case LineFile::Result::Recovered:
        s.file->append("[log] lines are missing before this one: the disk refused them");
        break;
    }
  }
  // Iterates over a copy, since a listener may add or remove listeners, which would invalidate the
  // loop. One removed during the loop can still receive this entry.
  auto listeners = s.listeners;
  for (auto& l : listeners) l.second(entry);
}

LogCapture::LogCapture() : lines_(std::make_shared<std::vector<std::string>>()) {
  // The listener shares ownership of the lines, so a copy held by log_info can still write after
  // the capture is gone.
  auto lines = lines_;
  listener_ = LogConfig::add_listener([lines](const std::string& l) { lines->push_back(l); });
}
// Only its own listener: an enclosing capture keeps listening.
LogCapture::~LogCapture() { LogConfig::remove_listener(listener_); }

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }
// Counts entries, not occurrences: a fragment found twice in one entry counts once.
int LogCapture::count(std::string_view fragment) const {
  return static_cast<int>(std::count_if(lines_->begin(), lines_->end(),
                                        [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

}  // namespace engine
