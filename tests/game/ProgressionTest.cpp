// Level progression across real reloads of the Game scene: which template each saved state shows,
// the boss offer, and the controls for next, restart and leaving a boss level.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "board/LevelProperties.h"
#include "core/SaveKeys.h"
#include "core/SceneManagement.h"
#include "core/SceneNames.h"
#include "platform/Accessibility.h"
#include "platform/Log.h"
#include "platform/Threads.h"
#include "platform/UI.h"
#include "presentation/PopUpManager.h"
#include "puzzle/Check.h"
#include "puzzle/tool/Pack.h"
#include "scenes/BoardMaker.h"
#include "tutorial/TutorialSaveKeys.h"

using namespace testing_game;
using taut::SceneManagement;

// Up to the template count the level number is the index, and 0 counts as 1. Beyond it the index
// is (n mod 5) + 1, except that a result of 1 becomes 2: 7 gives 3, while 10 gives 1 and so 2.
// Template 1 is therefore not shown again after the first pass, and 10 and 11 both land on
// template 2.
TEST(ProgressionRules, RegularIndexWrapsToTheSecondTemplate) {
  struct Case {
    int n, expected;
  } cases[] = {{0, 1},  {2, 2},  {3, 3},  {4, 4},  {5, 5},  {6, 2},  {7, 3},  {8, 4}, {9, 5},
               {10, 2}, {11, 2}, {12, 3}, {13, 4}, {14, 5}, {15, 2}, {16, 2}, {1, 1}};
  for (auto c : cases) EXPECT_EQ(SceneManagement::RegularIndexFor(c.n, 5), c.expected) << "n=" << c.n;
}

// Boss numbers wrap with the same (b mod 5) + 1 but without the step from 1 to 2, so 10 gives
// template 1 here where a regular 10 gives template 2.
TEST(ProgressionRules, BossIndexWrapsToTheFirstTemplate) {
  struct Case {
    int b, expected;
  } cases[] = {{0, 1}, {2, 2}, {5, 5}, {6, 2}, {9, 5}, {10, 1}, {11, 2}};
  for (auto c : cases) EXPECT_EQ(SceneManagement::BossIndexFor(c.b, 5), c.expected) << "b=" << c.b;
}

// An offer is due when n is a multiple of five, at least 10, and differs from the level that last
// had one. That is why (10, 10) is refused while (15, 10) is due again.
TEST(ProgressionRules, OfferEveryFifthLevelFromTheTenthOnce) {
  struct Case {
    int n, last;
    bool due;
  } cases[] = {{10, 0, true}, {10, 10, false}, {15, 10, true}, {5, 0, false}, {12, 0, false}, {9, 0, false}, {20, 15, true}};
  for (auto c : cases) EXPECT_EQ(SceneManagement::OfferDue(c.n, c.last), c.due) << "n=" << c.n << " last=" << c.last;
}

// The record read whole: each key in its field, an absent key as the game reads it, and best
// times by their level's number.
TEST(ProgressRecord, ReadsEveryKeyAndTheAbsentOnesAsTheGameDoes) {
  engine::PreferenceStore empty;
  const taut::Progress fresh = taut::Progress::Read(empty);
  EXPECT_EQ(fresh, taut::Progress{});
  EXPECT_EQ(fresh.LevelNumber(), 1);
  EXPECT_EQ(fresh.RawLevel(), 0);
  EXPECT_EQ(fresh.BossLevelNumber(), 1);
  EXPECT_EQ(fresh.RawBossLevel(), 0);
  EXPECT_TRUE(fresh.firstLogin);

  engine::PreferenceStore prefs;
  prefs.set_int(taut::keys::kSceneSaved, 12);
  prefs.set_int(taut::keys::kSceneSavedBossLevel, 0);  // stored, so not the absent key's 1
  prefs.set_int(taut::keys::kIsBossLevel, 2);          // only 1 means a boss level
  prefs.set_int(taut::keys::kLastBossLevel, 10);
  prefs.set_int(taut::keys::kFirst, 1);
  prefs.set_int(taut::keys::kSound, 1);
  prefs.set_int(taut::keys::kVibrate, 3);
  prefs.set_int(taut::keys::kLanguage, 3);
  prefs.set_int(taut::keys::BestTime(false, 12), 4200);
  prefs.set_int(taut::keys::BestTime(true, 2), 9000);
  prefs.set_int(std::string(taut::keys::kBestTimePrefix) + "x1", 5);  // no level's
  const taut::Progress p = taut::Progress::Read(prefs);
  EXPECT_EQ(p.LevelNumber(), 12);
  EXPECT_EQ(p.RawLevel(), 12);
  EXPECT_EQ(p.BossLevelNumber(), 0);
  EXPECT_FALSE(p.isBossLevel);
  EXPECT_EQ(p.lastBossLevel, 10);
  EXPECT_FALSE(p.firstLogin);
  EXPECT_EQ(p.sound, 1);
  EXPECT_EQ(p.vibrate, 3);
  EXPECT_EQ(p.language, 3);
  EXPECT_EQ(p.bestTimes, (std::map<int, int>{{12, 4200}}));
  EXPECT_EQ(p.BestTime(true, 2), 9000);
  EXPECT_EQ(p.BestTime(true, 3), 0);
}

// Whatever the scene writes through its record, a fresh read of the store gives the same record.
TEST(ProgressRecord, WritesLeaveTheValueAndTheStoreAlike) {
  engine::PreferenceStore prefs;
  prefs.set_int(taut::keys::BestTime(false, 3), 7000);
  prefs.set_int(taut::keys::BestTime(true, 1), 8000);
  taut::Progress p = taut::Progress::Read(prefs);
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"advance", [&] { p.AdvanceLevel(prefs); }},
      {"advance again", [&] { p.AdvanceLevel(prefs); }},
      {"advance boss", [&] { p.AdvanceBossLevel(prefs); }},
      {"boss flag", [&] { p.SetIsBossLevel(prefs, true); }},
      {"last offer", [&] { p.SetLastBossLevel(prefs, 15); }},
      {"first login", [&] { p.SetFirstLogin(prefs, false); }},
      {"sound", [&] { p.SetSound(prefs, 1); }},
      {"vibrate", [&] { p.SetVibrate(prefs, 1); }},
      {"language", [&] { p.SetLanguage(prefs, 5); }},
      {"best time", [&] { p.KeepBestTime(prefs, false, 4, 6000); }},
  };
  for (const auto& [what, write] : writes) {
    write();
    EXPECT_EQ(taut::Progress::Read(prefs), p) << "after " << what;
  }
  EXPECT_EQ(p.LevelNumber(), 3);
  EXPECT_EQ(p.BossLevelNumber(), 2);
  // Each level keeps its own best time, per kind.
  EXPECT_EQ(prefs.get_int(taut::keys::BestTime(false, 3)), 7000);
  EXPECT_EQ(prefs.get_int(taut::keys::BestTime(false, 4)), 6000);
  EXPECT_EQ(prefs.get_int(taut::keys::BestTime(true, 1)), 8000);
  // The counter stops at the int limit instead of wrapping.
  prefs.set_int(taut::keys::kSceneSaved, INT32_MAX);
  SceneManagement::save(prefs);
  EXPECT_EQ(SceneManagement::loadLastIndex(prefs), INT32_MAX);
}

class Progression : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    pack_ = make_pack("progression", 5, 5);
    data_ = fresh_dir("progression-data");
  }
  // Starts (or restarts) the game over the same data directory, as a new run of the program does.
  // The five templates wrap round, as they do when the player chose to replay the pack.
  void run(bool replay_pack = true) {
    scenes::Options o;
    o.asset_dir = pack_;
    start(data_, o);
    if (replay_pack) prefs().set_int(taut::keys::kAfterLastLevel, 1);
    step(2);
  }
  // A made board is searched for on a worker, whose time is the machine's, not the frames':
  // frames are stepped until the level is there or a minute has gone by (no frame after it, unlike
  // step_until_board).
  bool step_until_level() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      step();
      if (sm() && sm()->level) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  SceneManagement* sm() { return scene().find_object_of_type<SceneManagement>(); }
  engine::PreferenceStore& prefs() { return eng().prefs(); }
  bool offer_visible() { return scene().find("BossPopUp") != nullptr; }
  void reload_via(const std::string& button) {
    uint64_t loads = eng().scene_loads();
    eng().input().queue_click(button);
    ASSERT_GT(step_until(120, [&] { return eng().scene_loads() > loads; }), 0) << button;
    step(2);
  }
  std::string pack_, data_;
};

TEST_F(Progression, FreshInstallShowsLevelOneAndNextStoresTwo) {
  run();
  EXPECT_EQ(shown(), taut::level_template(1));
  EXPECT_FALSE(offer_visible());
  sm()->LoadNextScene();
  step(2);
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSaved), 2);
  EXPECT_EQ(shown(), taut::level_template(2));
}

TEST_F(Progression, TheOfferAtTenAcceptedDeclinedAndRestarted) {
  run();
  prefs().set_int(taut::keys::kSceneSaved, 10);
  sm()->RestartScene();
  step(2);
  // Ten wraps to the second template while five ship, and the offer pops up over it.
  EXPECT_EQ(shown(), taut::level_template(2));
  EXPECT_TRUE(offer_visible());
  EXPECT_EQ(prefs().get_int(taut::keys::kLastBossLevel), 10);

  // A restart at 10 shows no second offer.
  sm()->RestartScene();
  step(2);
  EXPECT_FALSE(offer_visible());

  // Accepting: the flag is set, the scene reloads into the boss level and the flag is consumed.
  prefs().set_int(taut::keys::kLastBossLevel, 0);
  sm()->RestartScene();
  step(30);
  ASSERT_TRUE(offer_visible());
  reload_via("BossPlayButton");
  EXPECT_EQ(shown(), taut::boss_level_template(1));
  EXPECT_TRUE(sm()->_isBosLevel);
  EXPECT_EQ(prefs().get_int(taut::keys::kIsBossLevel), 0);
  EXPECT_TRUE(scene().find("BossPanel") != nullptr);

  // Winning the boss level advances only the boss counter; the regular level comes back, no offer.
  sm()->LoadNextScene();
  step(2);
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSavedBossLevel), 2);
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSaved), 10);
  EXPECT_EQ(shown(), taut::level_template(2));
  EXPECT_FALSE(offer_visible());
}

TEST_F(Progression, DecliningClosesTheOfferAndKeepsTheLevel) {
  run();
  prefs().set_int(taut::keys::kSceneSaved, 15);
  sm()->RestartScene();
  step(60);
  ASSERT_TRUE(offer_visible());
  eng().input().queue_click("NoThanksButton");
  seconds(0.5);
  EXPECT_FALSE(offer_visible());
  EXPECT_EQ(shown(), taut::level_template(2));
  EXPECT_EQ(prefs().get_int(taut::keys::kIsBossLevel), 0);
  EXPECT_EQ(prefs().get_int(taut::keys::kLastBossLevel), 15);
}

// A launch on a level with an offer due opens on the title menu; the offer waits for Play and
// opens over the board, so declining it lands on the board.
TEST_F(Progression, AtLaunchTheOfferWaitsForPlayAndDecliningLandsOnTheBoard) {
  run();
  prefs().set_int("SceneSaved", 10);
  engine_.reset();
  run();
  seconds(1.5);
  ASSERT_TRUE(on("MenuPanel"));
  EXPECT_FALSE(on("BossPopUp")) << "the offer opened over the title menu";
  tap("PlayButton");
  ASSERT_GT(step_until(60, [&] { return on("NoThanksButton"); }), 0) << "no offer over the board";
  EXPECT_EQ(prefs().get_int("lastBossLevel"), 10);
  seconds(1);
  tap("NoThanksButton");
  seconds(0.5);
  EXPECT_FALSE(on("BossPopUp"));
  EXPECT_FALSE(on("MenuPanel"));
  EXPECT_TRUE(on("GamePanel"));
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing);
  EXPECT_EQ(shown(), taut::level_template(2));
}

TEST_F(Progression, ExitBossLevelMovesTheRegularCounterOn) {
  run();
  prefs().set_int(taut::keys::kSceneSaved, 10);
  prefs().set_int(taut::keys::kLastBossLevel, 10);
  prefs().set_int(taut::keys::kIsBossLevel, 1);
  prefs().set_int(taut::keys::kSceneSavedBossLevel, 7);  // beyond five: 7 mod 5 + 1
  sm()->RestartScene();
  step(2);
  EXPECT_EQ(shown(), taut::boss_level_template(3));
  reload_via("ExitBossButton");
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSaved), 11);
  EXPECT_EQ(prefs().get_int(taut::keys::kIsBossLevel), 0);
  EXPECT_EQ(shown(), taut::level_template(2));
  // A restart from a boss level leads back to the regular level: the flag was consumed.
  prefs().set_int(taut::keys::kIsBossLevel, 1);
  sm()->RestartScene();
  step(2);
  EXPECT_TRUE(sm()->_isBosLevel);
  EXPECT_EQ(gm().GameStatus, taut::GameStatus::Playing) << "a restart goes straight into play";
  reload_via("RestartButton");
  EXPECT_FALSE(sm()->_isBosLevel);
  EXPECT_EQ(shown(), taut::level_template(2));
}

// The win is saved when it happens: a player who quits on the win card (or loses the process
// there) comes back to the next level, and Next only loads it. A boss win moves the boss counter.
TEST_F(Progression, AWinIsKeptBeforeNextIsPressed) {
  run();
  prefs().set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
  auto win = [&] {
    ASSERT_GT(step_until(120, [&] { return gm().GameStatus == taut::GameStatus::Playing; }), 0);
    drag(0.1f, -0.1f, 2.95f, -2.95f);
    ASSERT_GT(step_until(120, [&] { return gm().GameStatus == taut::GameStatus::Win; }), 0);
    ASSERT_GT(step_until(120, [&] { return scene().find("NextButton") != nullptr; }), 0);
  };
  play();
  win();
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSaved), 2) << "the counter moves at the win";
  engine_.reset();  // quit on the win card
  run();
  EXPECT_EQ(shown(), taut::level_template(2));
  play();
  win();
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSaved), 3);
  reload_via("NextButton");
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSaved), 3) << "Next only loads";
  EXPECT_EQ(shown(), taut::level_template(3));

  prefs().set_int(taut::keys::kIsBossLevel, 1);
  sm()->RestartScene();
  step(2);
  ASSERT_TRUE(sm()->_isBosLevel);
  win();
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSavedBossLevel), 2);
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSaved), 3);
  reload_via("NextButton");
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSavedBossLevel), 2);
  EXPECT_EQ(shown(), taut::level_template(3));
}

TEST_F(Progression, ProgressSurvivesANewRun) {
  run();
  sm()->LoadNextScene();
  step(2);
  sm()->LoadNextScene();
  step(2);
  // The first engine is gone before the second starts, so the data directory is the only way the
  // counter can reach the new run.
  engine_.reset();
  run();
  EXPECT_EQ(shown(), taut::level_template(3));
}

TEST_F(Progression, MissingTemplateFallsBackToTheFirstOfItsKind) {
  std::filesystem::remove(level_file(pack_, taut::level_template(3)));
  std::filesystem::remove(level_file(pack_, taut::boss_level_template(2)));
  engine::LogCapture log;
  run();
  // Level3 missing ends the contiguous run at two templates.
  prefs().set_int(taut::keys::kSceneSaved, 2);
  sm()->RestartScene();
  step(2);
  EXPECT_EQ(shown(), taut::level_template(2));
  prefs().set_int(taut::keys::kIsBossLevel, 1);
  prefs().set_int(taut::keys::kSceneSavedBossLevel, 2);
  sm()->RestartScene();
  step(2);
  // Boss level 2 is gone, so the boss count is 1 and 2 wraps to (2 mod 1) + 1 = 1.
  EXPECT_EQ(shown(), taut::boss_level_template(1));
}

// A level file the game refused is never played as another board under its caption: the board
// stays empty and the screen says why, for a regular and for a boss level alike.
TEST_F(Progression, ABrokenLevelFileSaysSoAndNoOtherBoardIsPlayedInItsPlace) {
  std::ofstream(level_file(pack_, taut::level_template(2))) << "size x3_3\ngrid\n. 0 .\n";
  std::ofstream(level_file(pack_, taut::boss_level_template(1))) << "size x3_3\ngrid\n. 0 .\n";
  engine::LogCapture log;
  run();
  EXPECT_TRUE(log.contains("Level2.level:3:"));
  struct Case {
    const char* what;
    int level, boss;  // the saved regular level, and the boss level to open (0: none)
    std::string missing;
  } cases[] = {{"regular", 2, 0, taut::level_template(2)}, {"boss", 10, 1, taut::boss_level_template(1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs().set_int(taut::keys::kSceneSaved, c.level);
    prefs().set_int(taut::keys::kLastBossLevel, c.level);
    prefs().set_int(taut::keys::kIsBossLevel, c.boss > 0 ? 1 : 0);
    if (c.boss > 0) prefs().set_int(taut::keys::kSceneSavedBossLevel, c.boss);
    sm()->RestartScene();
    step(2);
    EXPECT_EQ(shown(), "");
    for (const char* board : {"Board_x3_3", "Board_x5_5", "Board_x5_9", "Board_x9_9", "Board_x9_12"})
      EXPECT_FALSE(on(board)) << board;
    ASSERT_TRUE(on("LevelMessage"));
    EXPECT_EQ(scene().find("LevelMessage")->get_component<engine::Text>()->text,
              "This level could not be loaded. The log says why.");
    EXPECT_EQ(scene().find("LevelText")->get_component<engine::Text>()->text, "Level " + std::to_string(c.level));
    EXPECT_TRUE(log.contains("level template \"" + c.missing + "\" is missing"));
  }
  EXPECT_FALSE(log.contains("falling back"));
}

// A broken level is no dead end: the word on its empty board comes with the way on, the next
// level, which the counter moves to with nothing kept for the level passed over, in this run and
// the next. A boss level's banner has its own way out, Leave, and nothing more is offered there.
TEST_F(Progression, ABrokenLevelLeadsOnToTheNextLevel) {
  std::ofstream(level_file(pack_, taut::level_template(2))) << "size x3_3\ngrid\n. 0 .\n";
  std::ofstream(level_file(pack_, taut::boss_level_template(1))) << "size x3_3\ngrid\n. 0 .\n";
  run();
  prefs().set_int(taut::keys::kSceneSaved, 2);
  sm()->RestartScene();
  step(2);
  ASSERT_TRUE(on("LevelMessage"));
  ASSERT_TRUE(on("GoOnButton"));
  EXPECT_EQ(text_of("GoOnButtonLabel"), "Next level");
  bool offered = false;
  for (const engine::AccessibleControl& c : eng().accessibility().controls()) offered = offered || c.name == "GoOnButton";
  EXPECT_TRUE(offered) << "the screen reader is told the way on";
  for (const char* name : {"UndoButton", "HintButton", "RedoButton"})
    EXPECT_FALSE(on(name)) << name << " is shown with no board to work on";
  engine::LogCapture log;
  tap("GoOnButton");
  step(2);
  EXPECT_EQ(shown(), taut::level_template(3));
  for (const char* name : {"UndoButton", "HintButton", "RedoButton"}) EXPECT_TRUE(on(name)) << name << " is back with a board";
  EXPECT_FALSE(on("LevelMessage"));
  EXPECT_FALSE(on("GoOnButton"));
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSaved), 3);
  EXPECT_FALSE(prefs().has_key(taut::keys::BestTime(false, 2))) << "no time for a level not played";
  EXPECT_TRUE(log.contains("level 2 could not be shown; going on to level 3"));
  EXPECT_FALSE(log.contains("level 2 won"));
  run();
  EXPECT_EQ(text_of("MenuLevel"), "Level 3") << "the next run goes on from there";

  // Level 10's boss level is broken too: Leave goes back to the levels, here to level 11, which
  // wraps round to the broken second file and offers the way on again.
  prefs().set_int(taut::keys::kSceneSaved, 10);
  prefs().set_int(taut::keys::kLastBossLevel, 10);
  prefs().set_int(taut::keys::kIsBossLevel, 1);
  prefs().set_int(taut::keys::kSceneSavedBossLevel, 1);
  sm()->RestartScene();
  step(2);
  ASSERT_TRUE(on("LevelMessage"));
  EXPECT_FALSE(on("GoOnButton"));
  ASSERT_TRUE(on("ExitBossButton"));
  tap("ExitBossButton");
  step(2);
  EXPECT_EQ(prefs().get_int(taut::keys::kSceneSaved), 11);
  EXPECT_TRUE(on("GoOnButton"));
}

TEST_F(Progression, NoTemplatesAtAllIsSurvived) {
  // A pack without levels gives counts of 0, which are divisors: they are taken as 1.
  pack_ = make_pack("empty-pack", 0, 0);
  engine::LogCapture log;
  run();
  prefs().set_int(taut::keys::kSceneSaved, 12);
  sm()->RestartScene();
  step(2);
  EXPECT_TRUE(log.contains("MaxLevel 0 is below 1; using 1"));
  EXPECT_TRUE(log.contains("BossLevel 0 is below 1; using 1"));
  EXPECT_TRUE(log.contains("no level could be loaded"));
  EXPECT_EQ(shown(), "");
}

TEST_F(GameFixture, AnAssetFolderThatCannotBeUsedIsRefusedNamingTheFolderExpected) {
  const std::string root = make_pack("assets-kinds", 1, 1);
  const std::string file = root + "/a-file";
  std::ofstream(file) << "x";
  const std::string empty = fresh_dir("assets-empty");
  struct Case {
    std::string dir, problem;
  };
  const Case cases[] = {
      {root + "/missing", "the asset folder " + root + "/missing does not exist; the asset folder is the one that holds LevelData/Level1.level"},
      {file, file + " is a file, not an asset folder; the asset folder is the one that holds LevelData/Level1.level"},
      {root + "/LevelData", root + "/LevelData is the level folder itself; give the folder that holds it (" + root + ")"},
      {empty, empty + " has no LevelData folder; the asset folder is the one that holds LevelData/Level1.level"},
      {root, ""},
  };
  // Each case gets its own engine, so nothing registered for one folder can help the next. A
  // refused folder yields no levels at all, hence a max_level of 0.
  for (const Case& c : cases) {
    engine::Engine e;
    scenes::Options options;
    options.asset_dir = c.dir;
    scenes::Registration reg = scenes::register_all(e, options);
    EXPECT_EQ(reg.asset_problem, c.problem);
    EXPECT_EQ(reg.max_level, c.problem.empty() ? 1 : 0);
  }
}

TEST_F(GameFixture, AGapInTheLevelNumbersIsNamed) {
  const std::string root = make_pack("assets-gap", 7, 3);
  std::filesystem::remove(root + "/LevelData/Level4.level");
  std::filesystem::remove(root + "/LevelData/BossLevels/BossLevel2.level");
  // A leading zero is no number the game looks for: Level08 neither fills a gap nor lies past one.
  std::filesystem::copy_file(root + "/LevelData/Level1.level", root + "/LevelData/Level08.level");
  scenes::Options options;
  options.asset_dir = root;
  engine::LogCapture log;
  start("", options);
  EXPECT_EQ(reg_.max_level, 3);
  EXPECT_EQ(reg_.boss_level, 1);
  ASSERT_EQ(reg_.gaps.size(), 2u);
  EXPECT_EQ(reg_.gaps[0], "LevelData/Level4.level is missing, so LevelData/Level5 to LevelData/Level7 are never played");
  EXPECT_EQ(reg_.gaps[1], "LevelData/BossLevels/BossLevel2.level is missing, so LevelData/BossLevels/BossLevel3 is never played");
  EXPECT_TRUE(log.contains(reg_.gaps[0]));
  // taut-levels says the same of the same files.
  std::vector<std::string> files;
  for (const std::string& f : puzzle::find_level_files(root)) files.push_back(std::filesystem::relative(f, root).string());
  EXPECT_EQ(puzzle::numbering_gaps(files), reg_.gaps);
}

TEST_F(GameFixture, ContentReadAheadIsRegisteredAndReportedAsIfReadThere) {
  const std::string root = make_pack("assets-ahead", 6, 2);
  std::ofstream(root + "/LevelData/Level2.level") << "size x3_3\ngrid\n. . .\n. 7 .\n. . .\n";
  std::filesystem::remove(root + "/LevelData/Level5.level");
  scenes::Options options;
  options.asset_dir = root;
  engine::LogCapture log;
  scenes::Preparation ahead = scenes::prepare(options);
  // Waiting first makes the silence check meaningful: the reading is over, and what it found is
  // held back until register_all reports it.
  ahead.content.wait();
  EXPECT_TRUE(log.lines().empty()) << "reading ahead said something before registration";
  engine::Engine e;
  scenes::Registration reg = scenes::register_all(e, options, std::move(ahead));
  // Level 2 is refused but keeps its number, while the absent Level5 ends the run: four levels
  // counted, one of them without a template.
  EXPECT_EQ(reg.max_level, 4);
  EXPECT_EQ(reg.boss_level, 2);
  EXPECT_EQ(reg.rejected, 1);
  ASSERT_EQ(reg.gaps.size(), 1u);
  // The refusal and then the gap, as a reading at registration reports them.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("[levels] rejected"), std::string::npos);
  EXPECT_NE(log.lines()[0].find("Level2.level"), std::string::npos);
  EXPECT_NE(log.lines()[1].find("Level5.level is missing, so LevelData/Level6 is never played"), std::string::npos);
  EXPECT_TRUE(e.has_template(taut::level_template(1)));
  EXPECT_FALSE(e.has_template(taut::level_template(2)));
  EXPECT_TRUE(e.has_template(taut::boss_level_template(2)));
}

// The level tool makes boards of any size; the game has boards for its own five only.
TEST_F(GameFixture, ALevelOfASizeTheGameHasNoBoardForIsRejected) {
  const std::string root = make_pack("assets-other-size", 2, 1);
  std::ofstream(root + "/LevelData/Level2.level") << "size 2x2\ngrid\n4 .\n. .\n";
  scenes::Options options;
  options.asset_dir = root;
  engine::LogCapture log;
  engine::Engine e;
  scenes::Registration reg = scenes::register_all(e, options, scenes::prepare(options));
  EXPECT_EQ(reg.rejected, 1);
  EXPECT_TRUE(log.contains("Level2.level:1: the game has no board of size 2x2"));
  EXPECT_TRUE(e.has_template(taut::level_template(1)));
  EXPECT_FALSE(e.has_template(taut::level_template(2)));
}

TEST_F(GameFixture, ALevelThatCannotLoadSaysSoOnScreen) {
  const std::string root = make_pack("assets-bad", 1, 1);
  std::ofstream(root + "/LevelData/Level1.level") << "size x3_3\ngrid\n. . .\n. 7 .\n. . .\n";
  scenes::Options options;
  options.asset_dir = root;
  engine::LogCapture log;
  start("", options);
  step(2);
  auto* message = scene().find("LevelMessage", true);
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(message->active_in_hierarchy()) << "said on the board, not over the title menu";
  play();
  step(2);
  EXPECT_TRUE(message->active_in_hierarchy());
  EXPECT_NE(message->get_component<engine::Text>()->text.find("could not be loaded"), std::string::npos);
  EXPECT_TRUE(log.contains("[levels] rejected"));
  EXPECT_TRUE(log.contains("no level could be loaded"));
  // A level that loads shows no such message.
  const std::string good = make_pack("assets-good", 1, 1);
  options.asset_dir = good;
  start("", options);
  step(2);
  EXPECT_FALSE(scene().find("LevelMessage", true)->active_self());
}

// Past the pack the board is made from the level number; the counter, the offers and the boss
// sequence go on as before.
TEST_F(Progression, PastThePackEachLevelIsMadeFromItsNumber) {
  engine::LogCapture log;
  run(false);
  prefs().set_int("SceneSaved", 6);
  sm()->RestartScene();
  // The board may still be on its way: the load waits for it and is made again once it is there.
  ASSERT_TRUE(step_until_level());
  EXPECT_EQ(shown(), taut::generated_level_template(6));
  const tool::Recipe recipe = tool::past_pack_recipe(6);
  auto made = tool::make(recipe);
  ASSERT_TRUE(made.has_value());
  auto* props = scene().find_object_of_type<taut::LevelProperties>();
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->level, made->level);
  EXPECT_TRUE(props->GridSize == puzzle::GridSize::x9_9 || props->GridSize == puzzle::GridSize::x9_12);
  EXPECT_EQ(log.count("[levels] generated level 6: seed 6, " + std::to_string(made->level.width()) + "x" +
                      std::to_string(made->level.height()) + ", grade " + std::to_string(recipe.difficulty)),
            1);
  EXPECT_EQ(prefs().get_int("SceneSaved"), 6);

  // The next one is made while this one is played: once it is done, Next shows it at once. A
  // build without threads makes it over the frames of this one.
  auto* maker = scene().find_object_of_type<scenes::BoardMaker>();
  ASSERT_TRUE(maker && maker->maker);
  if (maker->maker->where() == scenes::LevelMaker::Where::Frames) {
    ASSERT_GT(step_until(6000, [&] { return !maker->maker->working(); }), 0);
  } else {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!maker->maker->published(taut::generated_level_template(7)) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      maker->maker->publish(eng());
    }
    ASSERT_TRUE(maker->maker->published(taut::generated_level_template(7)));
  }
  sm()->LoadNextScene();
  step(1);
  EXPECT_EQ(shown(), taut::generated_level_template(7));
  EXPECT_FALSE(log.contains("level 7 is still being made"));
  EXPECT_EQ(prefs().get_int("SceneSaved"), 7);
}

TEST_F(Progression, PastThePackTheOfferAndTheBossLevelsAreAsBefore) {
  run(false);
  prefs().set_int("SceneSaved", 10);
  prefs().set_int("SceneSavedBossLevel", 6);  // beyond five: 6 mod 5 + 1
  sm()->RestartScene();
  ASSERT_TRUE(step_until_level());
  EXPECT_EQ(shown(), taut::generated_level_template(10));
  EXPECT_EQ(prefs().get_int("lastBossLevel"), 10);
  step(30);
  ASSERT_TRUE(offer_visible());
  reload_via("BossPlayButton");
  EXPECT_EQ(shown(), taut::boss_level_template(2));
  // The boss won, the same made level 10 comes back, without a second offer.
  sm()->LoadNextScene();
  ASSERT_TRUE(step_until_level());
  EXPECT_EQ(shown(), taut::generated_level_template(10));
  EXPECT_EQ(prefs().get_int("SceneSavedBossLevel"), 7);
  EXPECT_FALSE(offer_visible());
  // Choosing to replay the pack brings the wrap-around back for the same counter.
  prefs().set_int(taut::keys::kAfterLastLevel, 1);
  sm()->RestartScene();
  step(2);
  EXPECT_EQ(shown(), taut::level_template(2));
}
