// The preference store: integer values by string key, kept in one file. Every write is durable
// (temporary file, flush, rename); a damaged file is moved aside with a log line naming it and the
// store starts from defaults, so a crash or a bad file never costs the player more than that file.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class PreferenceStore {
 public:
  PreferenceStore() = default;  // in memory only
  explicit PreferenceStore(std::string path);

  int get_int(std::string_view key, int fallback = 0) const;
  bool has_key(std::string_view key) const;
  // Returns false when the value could not be written to disk (it is kept in memory all the same).
  bool set_int(std::string_view key, int value);
  bool delete_key(std::string_view key);
  bool delete_all();
  const std::map<std::string, int, std::less<>>& values() const { return values_; }
  const std::string& path() const { return path_; }
  // Keys are printable and free of spaces, so the file stays one "key value" pair per line.
  static bool valid_key(std::string_view key);
  // Called after every save that reached the file, for a front end whose files live in memory
  // until it copies them to lasting storage.
  void set_on_saved(std::function<void()> fn) { on_saved_ = std::move(fn); }

  static constexpr const char* kHeader = "# taut preferences v1";

 private:
  void load();
  bool save() const;
  std::string path_;
  std::map<std::string, int, std::less<>> values_;
  std::function<void()> on_saved_;
};

// Parses a whole file; nullopt with a reason on the first bad line.
std::optional<std::map<std::string, int, std::less<>>> parse_prefs(std::string_view text, std::string* error);

}  // namespace engine
