// Progression rules, read on every load of the game scene.
#include "core/SceneManagement.h"

#include <cstdint>
#include <string>

#include "core/SceneNames.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "presentation/PopUpManager.h"

namespace taut {

namespace {
constexpr const char* kSceneSaved = "SceneSaved";
constexpr const char* kSceneSavedBoss = "SceneSavedBossLevel";
constexpr const char* kIsBoss = "isBossLevel";
constexpr const char* kLastBoss = "lastBossLevel";
// 0 (or absent): levels past the pack are made; 1: the pack is played again, as it always was.
constexpr const char* kAfterLastLevel = "afterLastLevel";
}  // namespace

bool SceneManagement::IsBossLevel(const engine::PreferenceStore& prefs) { return prefs.get_int(kIsBoss, 0) == 1; }
void SceneManagement::SetIsBossLevel(engine::PreferenceStore& prefs, bool on) { prefs.set_int(kIsBoss, on ? 1 : 0); }
int SceneManagement::lastBossLevel() const { return engine().prefs().get_int(kLastBoss, 0); }
void SceneManagement::setLastBossLevel(int v) { engine().prefs().set_int(kLastBoss, v); }

int SceneManagement::loadLastIndex(const engine::PreferenceStore& prefs) { return prefs.get_int(kSceneSaved, 1); }
int SceneManagement::loadLastBossLevelIndex(const engine::PreferenceStore& prefs) {
  return prefs.get_int(kSceneSavedBoss, 1);
}

// The counters grow by one per level; stopping at the int limit keeps a (very) long game defined.
void SceneManagement::save(engine::PreferenceStore& prefs) {
  int n = loadLastIndex(prefs);
  prefs.set_int(kSceneSaved, n < INT32_MAX ? n + 1 : n);
}
void SceneManagement::saveBossLevel(engine::PreferenceStore& prefs) {
  int b = loadLastBossLevelIndex(prefs);
  prefs.set_int(kSceneSavedBoss, b < INT32_MAX ? b + 1 : b);
}
void SceneManagement::load(engine::Engine& engine) { engine.load_scene(kGameScene); }

void SceneManagement::LoadNextScene() {
  if (_isBosLevel) saveBossLevel(engine().prefs());
  else save(engine().prefs());
  engine().load_scene(kGameScene);
}

void SceneManagement::RestartScene() { engine().load_scene(kGameScene); }

void SceneManagement::ExitBossLevel() {
  save(engine().prefs());
  SetIsBossLevel(engine().prefs(), false);
  load(engine());
}

int SceneManagement::RegularIndexFor(int n, int max_level) {
  if (n > max_level) {
    int r = n % max_level;
    return r == 0 ? 2 : r + 1;
  }
  return n == 0 ? 1 : n;
}

int SceneManagement::BossIndexFor(int b, int boss_level) {
  if (b > boss_level) return (b % boss_level) + 1;
  return b == 0 ? 1 : b;
}

int SceneManagement::NextBossIndex(const engine::PreferenceStore& prefs, int boss_level) {
  int b = prefs.get_int(kSceneSavedBoss, 0);
  return b > boss_level ? BossIndexFor(b, boss_level) : loadLastBossLevelIndex(prefs);
}

int SceneManagement::NextRegularIndex(const engine::PreferenceStore& prefs, int max_level) {
  int n = prefs.get_int(kSceneSaved, 0);
  return n > max_level ? RegularIndexFor(n, max_level) : loadLastIndex(prefs);
}

bool SceneManagement::ReplaysPack(const engine::PreferenceStore& prefs) { return prefs.get_int(kAfterLastLevel, 0) == 1; }
void SceneManagement::SetReplaysPack(engine::PreferenceStore& prefs, bool on) { prefs.set_int(kAfterLastLevel, on ? 1 : 0); }
bool SceneManagement::IsMadeLevel(const engine::PreferenceStore& prefs, int n, int max_level) {
  return n > max_level && !ReplaysPack(prefs);
}

bool SceneManagement::OfferDue(int n, int last_offer) { return n > 9 && n % 5 == 0 && n != last_offer; }

void SceneManagement::on_create() {
  // Both counts are divisors below; a scene set up with 0 would otherwise divide by zero.
  if (MaxLevel < 1) {
    engine::log_info("[game] MaxLevel " + std::to_string(MaxLevel) + " is below 1; using 1");
    MaxLevel = 1;
  }
  if (BossLevel < 1) {
    engine::log_info("[game] BossLevel " + std::to_string(BossLevel) + " is below 1; using 1");
    BossLevel = 1;
  }
  engine::PreferenceStore& prefs = engine().prefs();
  int n = prefs.get_int(kSceneSaved, 0);
  if (IsBossLevel(prefs)) {
    instantiate_level(boss_level_template(NextBossIndex(prefs, BossLevel)), boss_level_template(1));
    if (auto* p = bossLevelPanel.get()) p->set_active(true);
    if (auto* o = bossLevelObjects.get()) o->set_active(true);
    for (auto& off : deavtiveObjcetsInBossLevel)
      if (auto* o = off.get()) o->set_active(false);
    _isBosLevel = true;
    SetIsBossLevel(prefs, false);
    return;
  }
  // A made board that is not ready yet: nothing is shown, not even the offer, which would be
  // used up by the load that follows once the board is there.
  const bool made = IsMadeLevel(prefs, n, MaxLevel);
  if (made && !engine().has_template(generated_level_template(n))) {
    BoardPending = true;
    engine::log_info("[game] level " + std::to_string(n) + " is still being made");
    return;
  }
  if (OfferDue(n, lastBossLevel())) {
    setLastBossLevel(n);
    if (PopUpManager* popup = bossLevelPopup.get()) {
      engine::log_info("[game] boss level offered at level " + std::to_string(n));
      popup->start_routine(popup->ShowBossLevelPopUp());
      popup->OnPlayButtonClicked.add([&e = engine()] {
        SetIsBossLevel(e.prefs(), true);
        load(e);
      });
    }
  }
  const std::string wrapped = level_template(NextRegularIndex(prefs, MaxLevel));
  if (made) instantiate_level(generated_level_template(n), wrapped);
  else instantiate_level(wrapped, level_template(1));
}

void SceneManagement::instantiate_level(const std::string& path, const std::string& fallback) {
  engine::Engine& e = engine();
  std::string chosen = path;
  if (!e.has_template(chosen)) {
    engine::log_info("[game] level template \"" + path + "\" is missing; falling back to \"" + fallback + "\"");
    chosen = fallback;
  }
  engine::log_info("[game] level template: " + chosen);
  level = engine::Ref<engine::GameObject>(e.instantiate(chosen));
  if (!level) {
    std::string message = "This level could not be loaded (" + chosen + "). The log says why.";
    engine::log_info("[game] no level could be loaded from " + chosen + "; saying so on screen");
    if (engine::Text* text = levelMessage.get()) {
      text->text = message;
      text->game_object().set_active(true);
    }
  }
}

void FirstSceneLoad::on_start() { engine().load_scene(kGameScene); }

}  // namespace taut
