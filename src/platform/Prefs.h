// The preference store: integer values by string key, kept in one file. Every write replaces the
// file whole (a temporary name of its own, flush, rename). A damaged file keeps every line that
// still reads and goes aside with a log line naming it, so a crash or a bad byte costs the player
// no more than the lines it hit. A store that cannot write says so once and keeps going in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using PrefValues = std::map<std::string, int, std::less<>>;

// The file's text, read line by line; a bad line is skipped and named, the rest is kept.
struct ParsedPrefs {
  PrefValues values;
  std::vector<std::string> problems;  // "line N: reason", in file order
  bool damaged() const { return !problems.empty(); }
};
ParsedPrefs parse_prefs(std::string_view text);
std::string serialise_prefs(const PrefValues& values);

class PreferenceStore {
 public:
  // Own: the game's store, which sets a damaged file aside and writes. Inspect: reads the file as
  // it stands and never touches it (the command-line tool's list and get).
  enum class Access { Own, Inspect };

  PreferenceStore() = default;  // in memory only
  explicit PreferenceStore(std::string path, Access access = Access::Own);

  int get_int(std::string_view key, int fallback = 0) const;
  bool has_key(std::string_view key) const;
  // Returns false when the value could not be written to disk (it is kept in memory all the same).
  bool set_int(std::string_view key, int value);
  bool delete_key(std::string_view key);
  // Deletes every key the predicate picks, in one write (none when it picks nothing).
  bool delete_keys_if(const std::function<bool(const std::string& key)>& doomed);
  bool delete_all();
  const PrefValues& values() const { return values_; }
  const std::string& path() const { return path_; }

  // Empty when the file read cleanly or there was none; else what was wrong with it.
  const std::string& damage() const { return damage_; }
  // True while the last write failed: what the player has done since is not on disk.
  bool unsaved() const { return unsaved_; }
  int failed_saves() const { return failed_saves_; }
  // The reason the last write failed, for the player ("cannot save ...: No space left on device").
  const std::string& save_problem() const { return save_problem_; }
  // For a file the caller already knows cannot be written (its folder is read-only): the store
  // says so now, as after a failed write, instead of at the player's first win. Writes are still
  // tried, and the first that works clears it.
  void mark_unsaved(const std::string& why);

  // Keys are printable and free of spaces, so the file stays one "key value" pair per line.
  // Empty when the key is fine, else the reason it is refused.
  static std::string key_problem(std::string_view key);
  static bool valid_key(std::string_view key) { return key_problem(key).empty(); }
  // Called after every save that reached the file, for a front end whose files live in memory
  // until it copies them to lasting storage.
  void set_on_saved(std::function<void()> fn) { on_saved_ = std::move(fn); }

  static constexpr const char* kHeader = "# taut preferences v1";
  // The store's file in a data directory, for the game and the command-line tool alike.
  static constexpr const char* kFileName = "prefs.txt";
  static std::string file_in(const std::string& data_dir) { return data_dir + "/" + kFileName; }
  static constexpr std::size_t kMaxKeyLength = 200;
  // A file of a few hundred keys is a few kilobytes; anything near this is not ours.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

 private:
  void load();
  void set_aside(const std::string& text, bool readable);
  bool save();
  static void log_unsaved(const std::string& why);
  std::string path_;
  Access access_ = Access::Own;
  PrefValues values_;
  std::string damage_;
  bool unsaved_ = false;
  int failed_saves_ = 0;
  std::string save_problem_;
  std::function<void()> on_saved_;
};

}  // namespace engine
