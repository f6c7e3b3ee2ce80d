// The preference file: a header line, then one "key value" pair per line.
#include "platform/Prefs.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "platform/Log.h"

namespace engine {

bool PreferenceStore::valid_key(std::string_view key) {
  if (key.empty() || key.size() > 200) return false;
  for (char c : key)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

std::optional<std::map<std::string, int, std::less<>>> parse_prefs(std::string_view text, std::string* error) {
  std::map<std::string, int, std::less<>> out;
  int line_no = 0;
  bool header_seen = false;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line_no;
    if (line.empty() && pos > text.size()) break;
    if (!header_seen) {
      if (line != PreferenceStore::kHeader) {
        if (error) *error = "line 1: not a preference file (missing header)";
        return std::nullopt;
      }
      header_seen = true;
      continue;
    }
    if (line.empty()) continue;
    std::size_t sp = line.find(' ');
    if (sp == std::string_view::npos) {
      if (error) *error = "line " + std::to_string(line_no) + ": expected \"key value\"";
      return std::nullopt;
    }
    std::string_view key = line.substr(0, sp), val = line.substr(sp + 1);
    int v = 0;
    auto [ptr, ec] = std::from_chars(val.data(), val.data() + val.size(), v);
    if (!PreferenceStore::valid_key(key) || ec != std::errc() || ptr != val.data() + val.size()) {
      if (error) *error = "line " + std::to_string(line_no) + ": bad entry";
      return std::nullopt;
    }
    out[std::string(key)] = v;
  }
  if (!header_seen) {
    if (error) *error = "empty file";
    return std::nullopt;
  }
  // We end every line with a line feed. A file that does not end with one was cut short, and its
  // last value may be the front of the real one ("coin 12" of "coin 123").
  if (text.back() != '\n') {
    if (error) *error = "line " + std::to_string(line_no) + ": cut short (no line end)";
    return std::nullopt;
  }
  return out;
}

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) { load(); }

void PreferenceStore::load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // no file yet: defaults
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto parsed = parse_prefs(ss.str(), &error);
  if (parsed) {
    values_ = std::move(*parsed);
    return;
  }
  // Keep the damaged file for inspection and start clean; a later write makes a new file.
  std::string aside = path_ + ".damaged";
  for (int i = 1; std::ifstream(aside).good(); ++i) aside = path_ + ".damaged." + std::to_string(i);
  if (std::rename(path_.c_str(), aside.c_str()) == 0)
    log_info("[prefs] preference file " + path_ + " is damaged (" + error + "); moved it aside to " + aside +
             " and starting from defaults");
  else
    log_info("[prefs] preference file " + path_ + " is damaged (" + error + ") and could not be moved aside (" +
             std::strerror(errno) + "); starting from defaults");
  values_.clear();
}

int PreferenceStore::get_int(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool PreferenceStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

bool PreferenceStore::set_int(std::string_view key, int value) {
  if (!valid_key(key)) {
    log_info("[prefs] refused a key with spaces or control characters");
    return false;
  }
  values_[std::string(key)] = value;
  return save();
}

bool PreferenceStore::delete_key(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return true;
  values_.erase(it);
  return save();
}

bool PreferenceStore::delete_all() {
  values_.clear();
  return save();
}

bool PreferenceStore::save() const {
  if (path_.empty()) return true;
  std::string text(kHeader);
  text.push_back('\n');
  for (auto& [k, v] : values_) {
    text.append(k);
    text.push_back(' ');
    text.append(std::to_string(v));
    text.push_back('\n');
  }
  std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    log_info("[prefs] cannot write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  const char* p = text.data();
  std::size_t left = text.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
    log_info("[prefs] cannot save " + path_ + ": " + std::strerror(errno));
    std::remove(tmp.c_str());
    return false;
  }
  // The rename itself must reach the disk too.
  std::size_t slash = path_.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string(".") : path_.substr(0, slash == 0 ? 1 : slash);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  if (on_saved_) on_saved_();
  return true;
}

}  // namespace engine
