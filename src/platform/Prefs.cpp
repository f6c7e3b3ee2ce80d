// The preference file: a header line, then one "key value" pair per line.
#include "platform/Prefs.h"

#include <charconv>
#include <iterator>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIO.h"
#include "platform/Log.h"

namespace engine {

namespace {

// Reads integer preferences into a map and rewrites the whole file after a change. The constructor
// calls load, which keeps the entries that parse and, for an Own store, hands a damaged file to
// set_aside. Setters and deletes change values_ first and then call save, so memory holds the new
// state even when the write fails. unsaved_ carries a failure from one save to the next, so the
// failure and the recovery are each logged once.
std::string describe(const std::vector<std::string>& problems) {
  std::string out;
  const std::size_t shown = 3;
  for (std::size_t i = 0; i < problems.size() && i < shown; ++i) out += (i ? "; " : "") + problems[i];
  // Five problems give the first three, then "; and 2 more".
  if (problems.size() > shown) out += "; and " + std::to_string(problems.size() - shown) + " more";
  return out;
}

// One "key value" line; empty when it reads, else why not.
std::string parse_entry(std::string_view line, PrefValues& out) {
  // Splits at the first space, so a second one lands in the value and fails the number check:
  // "coin 12 3" is refused, not read as 12.
  std::size_t sp = line.find(' ');
  if (sp == std::string_view::npos) return "expected \"key value\"";
  std::string_view key = line.substr(0, sp), val = line.substr(sp + 1);
  if (std::string why = PreferenceStore::key_problem(key); !why.empty()) return why;
  int v = 0;
  auto [ptr, ec] = std::from_chars(val.data(), val.data() + val.size(), v);
  if (ec == std::errc::result_out_of_range) return "the value of " + printable(key) + " is out of range";
  // from_chars stops at the first character it cannot use, so "12x" gives 12 with ptr short of the
  // end, and the comparison refuses it. A leading minus is read, a leading plus is not.
  if (ec != std::errc() || ptr != val.data() + val.size() || val.empty())
    return "the value of " + printable(key) + " is not a whole number";
  // Only a good line gets here; a key that appears twice keeps its later value.
  out[std::string(key)] = v;
  return {};
}

// lstat does not follow links, so a dangling link also counts as a taken name.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string PreferenceStore::key_problem(std::string_view key) {
  if (key.empty()) return "a key cannot be empty";
  if (key.size() > kMaxKeyLength)
    return "a key is at most " + std::to_string(kMaxKeyLength) + " characters long, this one has " +
           std::to_string(key.size());
  for (std::size_t i = 0; i < key.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and pass for
    // control characters.
    auto c = static_cast<unsigned char>(key[i]);
    if (c == ' ') return "a key cannot hold a space (character " + std::to_string(i + 1) + ")";
    if (c < ' ' || c == 0x7f)
      return "a key cannot hold control characters (" + printable(key.substr(i, 1)) + " at character " +
             std::to_string(i + 1) + ")";
  }
  return {};
}

ParsedPrefs parse_prefs(std::string_view text) {
  ParsedPrefs out;
  if (text.empty()) {
    out.problems.push_back("the file is empty");
    return out;
  }
  std::size_t pos = 0;
  for (int line_no = 1; pos < text.size(); ++line_no) {
    std::size_t nl = text.find('\n', pos);
    bool whole = nl != std::string_view::npos;
    std::string_view line = text.substr(pos, whole ? nl - pos : std::string_view::npos);
    pos = whole ? nl + 1 : text.size();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // written on another system
    auto problem = [&](const std::string& why) {
      out.problems.push_back("line " + std::to_string(line_no) + ": " + why);
    };
    // We end every line with a line feed. A line without one was cut short, and its value may be
    // the front of the real one ("coin 12" of "coin 123").
    if (!whole) {
      problem("cut short (no line end)");
      break;
    }
    if (line_no == 1 && line == PreferenceStore::kHeader) continue;
    if (line_no == 1) problem("not a preference file (missing header)");
    if (line.empty()) continue;
    std::string why = parse_entry(line, out.values);
    if (!why.empty() && line_no > 1) problem(why);
  }
  return out;
}

std::string serialise_prefs(const PrefValues& values) {
  std::string text(PreferenceStore::kHeader);
  text.push_back('\n');
  for (auto& [k, v] : values) {
    text.append(k);
    text.push_back(' ');
    text.append(std::to_string(v));
    text.push_back('\n');
  }
  return text;
}

PreferenceStore::PreferenceStore(std::string path, Access access) : path_(std::move(path)), access_(access) {
  load();
}

void PreferenceStore::load() {
  // Another process killed mid-write leaves its temporary file; nobody else will remove it.
  if (access_ == Access::Own) remove_stale_temporaries(path_);
  FileText file = read_small_file(path_, kMaxFileBytes);
  if (file.status == FileText::Status::Missing) return;  // no file yet: defaults
  if (!file.ok()) {
    damage_ = file.error;
    if (access_ == Access::Own) set_aside("", false);
    return;
  }
  ParsedPrefs parsed = parse_prefs(file.text);
  // Filled before set_aside runs, which looks at values_ to choose between copying and moving the
  // file.
  values_ = std::move(parsed.values);
  if (!parsed.damaged()) return;
  damage_ = describe(parsed.problems);
  if (access_ == Access::Own) set_aside(file.text, true);
}

// Keeps the damaged file for inspection under a new name. When some lines were good, the file
// gets a copy aside and is then replaced by the good lines, so there is never a moment without
// the player's progress on disk.
void PreferenceStore::set_aside(const std::string& text, bool readable) {
  std::string aside = path_ + ".damaged";
  // Takes the first free name (.damaged, .damaged.1, .damaged.2), because rename would replace an
  // earlier damaged file.
  for (int i = 1; exists(aside); ++i) aside = path_ + ".damaged." + std::to_string(i);
  std::string how;
  bool moved = false;
  if (readable && !values_.empty()) {
    int fd = open_for_write(aside, O_WRONLY | O_CREAT | O_EXCL, 0644);
    // Flushed before save replaces the original, since from then on this copy is the only record
    // of the bad lines.
    bool copied = fd >= 0 && write_all(fd, text) && ::fsync(fd) == 0;
    // Kept now because close and unlink may change errno.
    int e = errno;
    if (fd >= 0 && ::close(fd) != 0) copied = false;
    if (!copied) {
      if (fd >= 0) ::unlink(aside.c_str());
      how = std::string("could not be copied aside (") + std::strerror(e) + ")";
    } else {
      moved = true;
      how = "copied it aside to " + aside;
    }
  } else if (std::rename(path_.c_str(), aside.c_str()) == 0) {
    moved = true;
    how = "moved it aside to " + aside;
  } else {
    how = std::string("could not be moved aside (") + std::strerror(errno) + ")";
  }
  std::string kept = values_.empty() ? "starting from defaults"
                                     : "kept the " + std::to_string(values_.size()) + " values that still read";
  log_info("[prefs] preference file " + printable(path_) + " is damaged (" + damage_ + "); " + how + " and " + kept);
  // If the copy failed, the original is left as it is. This runs from the constructor, so no
  // on_saved_ callback is set yet.
  if (moved && !values_.empty()) save();
}

int PreferenceStore::get_int(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool PreferenceStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

// False means either a refused key, which changes nothing, or a failed write, which leaves the new
// value in memory.
bool PreferenceStore::set_int(std::string_view key, int value) {
  if (std::string why = key_problem(key); !why.empty()) {
    log_info("[prefs] refused the key \"" + printable(key.substr(0, 40)) + (key.size() > 40 ? "...\"" : "\"") + ": " +
             why);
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

bool PreferenceStore::delete_keys_if(const std::function<bool(const std::string& key)>& doomed) {
  const std::size_t before = values_.size();
  for (auto it = values_.begin(); it != values_.end();) it = doomed(it->first) ? values_.erase(it) : std::next(it);
  return values_.size() == before || save();
}

bool PreferenceStore::delete_all() {
  values_.clear();
  return save();
}

// Shares its flag with save, so a real failure later is not logged again and the first good write
// logs the recovery. It does not add to failed_saves_.
void PreferenceStore::mark_unsaved(const std::string& why) {
  if (!unsaved_) log_unsaved(why);
  unsaved_ = true;
  save_problem_ = why;
}

void PreferenceStore::log_unsaved(const std::string& why) {
  log_info("[prefs] progress cannot be saved: " + printable(why) +
           "; the game goes on, but what happens from now on will be lost when it closes");
}

bool PreferenceStore::save() {
  // A store without a path lives in memory, so the change is already complete.
  if (path_.empty()) return true;
  if (access_ == Access::Inspect) return false;
  std::string error;
  if (replace_file(path_, serialise_prefs(values_), &error)) {
    if (unsaved_) log_info("[prefs] progress is saved to " + printable(path_) + " again");
    unsaved_ = false;
    if (on_saved_) on_saved_();
    return true;
  }
  ++failed_saves_;
  // Said once: a full disk would otherwise repeat it on every coin.
  if (!unsaved_) log_unsaved(error);
  unsaved_ = true;
  save_problem_ = error;
  return false;
}

}  // namespace engine
