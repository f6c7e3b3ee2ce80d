// Reading the record whole, and writing it key by key.
#include "core/Progress.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "core/SaveKeys.h"
#include "puzzle/tool/Pack.h"

namespace taut {

namespace {
// Keeps an absent key apart from a stored 0, which get_int with a default of 0 could not do.
std::optional<int> read_optional(const engine::PreferenceStore& prefs, const char* key) {
  if (!prefs.has_key(key)) return std::nullopt;
  return prefs.get_int(key);
}

// The best times of one kind, by the level number after the prefix; a key whose tail is not a
// number (a hand-edited file) is no level's.
std::map<int, int> read_best_times(const engine::PreferenceStore& prefs, std::string_view prefix) {
  std::map<int, int> times;
  for (const auto& [key, value] : prefs.values()) {
    // A key that is only the prefix, with nothing after it, is passed over too.
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) continue;
    int level = 0;
    const char* end = key.data() + key.size();
    auto [at, ec] = std::from_chars(key.data() + prefix.size(), end, level);
    // The number must fill the whole tail: "12x" stops short of the end, and a number too large
    // for an int sets ec.
    if (ec == std::errc() && at == end) times[level] = value;
  }
  return times;
}

// The board size as the summary's keys name it: "9x12".
std::string size_text(puzzle::GridSize size) {
  return std::to_string(puzzle::grid_width(size)) + "x" + std::to_string(puzzle::grid_height(size));
}

// The values under one prefix, by what follows it.
std::map<std::string, int> read_tails(const engine::PreferenceStore& prefs, std::string_view prefix) {
  std::map<std::string, int> out;
  for (const auto& [key, value] : prefs.values())
    if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0) out[key.substr(prefix.size())] = value;
  return out;
}

// The summary of the year-old dailies, per board size; keys that name no board or no span (a
// hand-edited file) are left out.
std::map<puzzle::GridSize, DailySummary> read_daily_summaries(const engine::PreferenceStore& prefs) {
  std::map<puzzle::GridSize, DailySummary> out;
  // No daily's time is longer than its line holds (DailyResult); more is not the game's.
  for (const auto& [tail, best] : read_tails(prefs, keys::kDailyBestBeforePrefix))
    if (auto size = puzzle::grid_size_from_name(tail)) out[*size].bestSeconds = std::clamp(best, 0, kMostDailySeconds);
  for (const auto& [tail, count] : read_tails(prefs, keys::kDailyTimesBeforePrefix)) {
    // Cut at the last underscore: "9x12_120" gives the board "9x12" and the span that starts at
    // 120 seconds.
    const std::size_t cut = tail.rfind('_');
    // A count of zero or less says nothing about times and would upset the statistics, so it is
    // left out.
    if (cut == std::string::npos || count <= 0) continue;
    auto size = puzzle::grid_size_from_name(std::string_view(tail).substr(0, cut));
    int start = 0;
    const char* end = tail.data() + tail.size();
    auto [at, ec] = std::from_chars(tail.data() + cut + 1, end, start);
    if (size && ec == std::errc() && at == end && start >= 0 && start <= kMostDailySeconds) out[*size].spans[start] = count;
  }
  return out;
}

// The counters grow by one per level; stopping at the int limit keeps a (very) long game defined.
int one_more(int n) { return n < INT32_MAX ? n + 1 : n; }
}  // namespace

Progress Progress::Read(const engine::PreferenceStore& prefs) {
  Progress p;
  p.sceneSaved = read_optional(prefs, keys::kSceneSaved);
  p.sceneSavedBossLevel = read_optional(prefs, keys::kSceneSavedBossLevel);
  p.isBossLevel = prefs.get_int(keys::kIsBossLevel, 0) == 1;
  p.lastBossLevel = prefs.get_int(keys::kLastBossLevel, 0);
  p.replayPack = prefs.get_int(keys::kAfterLastLevel, 0) == 1;
  // Set only when the key exists, so that an absent one leaves the choice to the system in
  // ReducedMotion().
  if (prefs.has_key(keys::kReducedMotion)) p.reducedMotion = prefs.get_int(keys::kReducedMotion) == 1;
  // The dates are read as if they were level numbers: "daily_20270104" gives 20270104, which is
  // cut into "2027-01-04" for parse_date. A number without eight digits, or one that parse_date
  // refuses, is left out.
  for (const auto& [key, value] : read_best_times(prefs, keys::kDailyPrefix)) {
    const std::string digits = std::to_string(key);
    if (digits.size() != 8) continue;
    auto date = puzzle::parse_date(digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2));
    if (date) p.dailies[date->day_number()] = DailyResult::Unpacked(value);
  }
  p.dailiesBefore = prefs.get_int(keys::kDailiesBefore, 0);
  p.dailyHintsBefore = prefs.get_int(keys::kDailyHintsBefore, 0);
  p.dailiesBeforeBySize = read_daily_summaries(prefs);
  p.levelHints = prefs.get_int(keys::kLevelHints, 0);
  // The stored flag is the reverse of the field: 0 or absent means the first login is still to
  // come. SetFirstLogin turns it round in the same way.
  p.firstLogin = prefs.get_int(keys::kFirst, 0) == 0;
  p.sound = prefs.get_int(keys::kSound, 0);
  p.vibrate = prefs.get_int(keys::kVibrate, 0);
  p.volume = std::clamp(prefs.get_int(keys::kVolume, keys::kFullVolume), 0, keys::kFullVolume);
  p.language = prefs.get_int(keys::kLanguage, 0);
  p.bestTimes = read_best_times(prefs, keys::kBestTimePrefix);
  p.bossBestTimes = read_best_times(prefs, keys::kBossBestTimePrefix);
  return p;
}

// Does not add an entry for an unknown level, as operator[] would. Callers must read 0 as "no
// time", not as the fastest one.
int Progress::BestTime(bool boss, int level) const {
  const std::map<int, int>& times = boss ? bossBestTimes : bestTimes;
  auto it = times.find(level);
  return it == times.end() ? 0 : it->second;
}

bool Progress::AdvanceLevel(engine::PreferenceStore& prefs) {
  // An absent counter reads as 1, so the first advance stores 2. The field moves on even when the
  // store reports a failed write.
  sceneSaved = one_more(LevelNumber());
  return prefs.set_int(keys::kSceneSaved, *sceneSaved);
}

bool Progress::AdvanceBossLevel(engine::PreferenceStore& prefs) {
  sceneSavedBossLevel = one_more(BossLevelNumber());
  return prefs.set_int(keys::kSceneSavedBossLevel, *sceneSavedBossLevel);
}

bool Progress::SetIsBossLevel(engine::PreferenceStore& prefs, bool on) {
  isBossLevel = on;
  return prefs.set_int(keys::kIsBossLevel, on ? 1 : 0);
}

bool Progress::SetLastBossLevel(engine::PreferenceStore& prefs, int level) {
  lastBossLevel = level;
  return prefs.set_int(keys::kLastBossLevel, level);
}

bool Progress::SetReplayPack(engine::PreferenceStore& prefs, bool on) {
  replayPack = on;
  return prefs.set_int(keys::kAfterLastLevel, on ? 1 : 0);
}

bool Progress::SetReducedMotion(engine::PreferenceStore& prefs, bool on) {
  // From here on the option holds a value, and the system's wish no longer counts in
  // ReducedMotion().
  reducedMotion = on;
  return prefs.set_int(keys::kReducedMotion, on ? 1 : 0);
}

bool Progress::KeepDaily(engine::PreferenceStore& prefs, const puzzle::Date& date, const DailyResult& result,
                         const puzzle::Date& today) {
  const long day = date.day_number();
  DailyResult kept = result;
  // The earlier result stays when it is faster or equal, and it stays whole: its hints are kept
  // with its time, never mixed with those of the new one.
  if (auto it = dailies.find(day); it != dailies.end() && it->second.seconds <= result.seconds) kept = it->second;
  dailies[day] = kept;
  const bool saved = prefs.set_int(keys::Daily(date.year, date.month, date.day), kept.Packed());
  // The call stands before saved, so that && cannot skip it after a failed write. A date already
  // past the kept days is stored above and folded into the summary at once.
  return SummariseOldDailies(prefs, today) && saved;
}

bool Progress::SummariseOldDailies(engine::PreferenceStore& prefs, const puzzle::Date& today) {
  bool saved = true;
  int moved = 0, hints = 0;
  // The map is ordered by day, so the loop can stop at the first result young enough to keep. A
  // day exactly kDailyKeptDays before today still stays.
  for (auto it = dailies.begin(); it != dailies.end() && it->first < today.day_number() - kDailyKeptDays;) {
    const puzzle::Date old = puzzle::Date::from_day_number(it->first);
    // The board size is worked out from the date again, so daily_recipe must go on giving old
    // dates the same size; otherwise their times would be counted under another board.
    const puzzle::GridSize board = tool::daily_recipe(old).size;
    const std::string size = size_text(board);
    DailySummary& summary = dailiesBeforeBySize[board];
    // Added before the two writes below, so that the best time and the span's count they store
    // include this result.
    summary.Add(it->second.seconds);
    const int start = DailySpanStart(it->second.seconds);
    // Each store call stands to the left of saved: one failure makes the result false but does not
    // keep the later keys from being written.
    saved = prefs.set_int(keys::DailyBestBefore(size), summary.bestSeconds) && saved;
    saved = prefs.set_int(keys::DailyTimesBefore(size, start), summary.spans[start]) && saved;
    hints += it->second.hints;
    ++moved;
    saved = prefs.delete_key(keys::Daily(old.year, old.month, old.day)) && saved;
    // erase returns the next entry; the old iterator is no longer valid, so the seconds and hints
    // have to be read before this.
    it = dailies.erase(it);
  }
  // The totals are written once for the whole run, and a call that finds nothing old writes
  // nothing to the store.
  if (moved > 0) {
    dailiesBefore += moved;
    dailyHintsBefore += hints;
    saved = prefs.set_int(keys::kDailiesBefore, dailiesBefore) && saved;
    saved = prefs.set_int(keys::kDailyHintsBefore, dailyHintsBefore) && saved;
  }
  return saved;
}

bool Progress::SetFirstLogin(engine::PreferenceStore& prefs, bool first) {
  firstLogin = first;
  return prefs.set_int(keys::kFirst, first ? 0 : 1);
}

bool Progress::SetSound(engine::PreferenceStore& prefs, int value) {
  sound = value;
  return prefs.set_int(keys::kSound, value);
}

bool Progress::SetVibrate(engine::PreferenceStore& prefs, int value) {
  vibrate = value;
  return prefs.set_int(keys::kVibrate, value);
}

bool Progress::SetVolume(engine::PreferenceStore& prefs, int percent) {
  // The clamped value goes into both the field and the store: 130 becomes 100 in each, the same as
  // Read would make of it.
  volume = std::clamp(percent, 0, keys::kFullVolume);
  return prefs.set_int(keys::kVolume, volume);
}

// The number is stored unchecked; ChooseLanguage treats one that no language has as no choice.
bool Progress::SetLanguage(engine::PreferenceStore& prefs, int value) {
  language = value;
  return prefs.set_int(keys::kLanguage, value);
}

bool Progress::CountLevelHint(engine::PreferenceStore& prefs) {
  // Stays at the limit, since adding 1 to the largest int is undefined.
  levelHints = levelHints < INT32_MAX ? levelHints + 1 : levelHints;
  return prefs.set_int(keys::kLevelHints, levelHints);
}

// Unlike KeepDaily this compares nothing: the given time replaces the old one even if it is
// slower, so the caller must first check it against BestTime, where 0 means none.
bool Progress::KeepBestTime(engine::PreferenceStore& prefs, bool boss, int level, int ms) {
  (boss ? bossBestTimes : bestTimes)[level] = ms;
  return prefs.set_int(keys::BestTime(boss, level), ms);
}

}  // namespace taut
