// The game flow around the board: singletons, the status machine and its reports, level set-up,
// pools, sounds and toggles, balances and the money labels.
#include <string>

#include "GameFixture.h"
#include "core/GameController.h"
#include "core/SaveKeys.h"
#include "core/SceneManagement.h"
#include "platform/Audio.h"
#include "platform/FileIO.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/UI.h"
#include "presentation/AudioManager.h"
#include "presentation/UIManager.h"
#include "services/DataManager.h"
#include "scenes/Templates.h"
#include "services/PoolManager.h"
#include "bands/RubberBand.h"
#include "presentation/VisualManager.h"

using namespace testing_game;
using taut::GameStatus;

namespace {
class Probe : public taut::Manager<Probe> {};
}  // namespace

TEST(Managers, RegistrationRules) {
  engine::Engine e;
  e.register_scene("S", [](engine::Scene& s) {
    s.create_object("first").add_component<Probe>();
    s.create_object("second").add_component<Probe>();
  });
  EXPECT_EQ(Probe::Instance(), nullptr);  // no scene: nothing, every time
  e.load_scene("S");
  Probe* second = e.scene()->find("second")->get_component<Probe>();
  Probe* first = e.scene()->find("first")->get_component<Probe>();
  EXPECT_EQ(Probe::Instance(), second);  // the most recently created wins
  e.destroy(first->game_object());
  e.step(0.016f);
  EXPECT_EQ(Probe::Instance(), second);  // destroying the other leaves the slot alone
  Probe* first_again = &e.scene()->create_object("third").add_component<Probe>();
  e.destroy(second->game_object());
  e.step(0.016f);
  EXPECT_EQ(Probe::Instance(), first_again);  // the next lookup searches
  // By id: a new component may well be given the old one's address.
  const uint64_t old_id = first_again->instance_id();
  e.load_scene("S");
  e.step(0.016f);
  ASSERT_NE(Probe::Instance(), nullptr);
  EXPECT_NE(Probe::Instance()->instance_id(), old_id);  // never the destroyed one of the old scene
  EXPECT_EQ(Probe::Instance()->game_object().name, "second");
}

TEST_F(GameFixture, StatusMachineWithReportsAndScreens) {
  start();
  step(2);
  EXPECT_EQ(gm().GameStatus, GameStatus::Null);
  EXPECT_EQ(eng().target_frame_rate(), 300);
  EXPECT_TRUE(scene().find("MenuPanel"));
  auto& services = eng().services();
  services.clear_record();
  int starts = 0;
  gm().OnGameStart.add([&] { ++starts; });
  play();
  EXPECT_EQ(gm().GameStatus, GameStatus::Playing);
  EXPECT_FALSE(scene().find("MenuPanel"));
  EXPECT_TRUE(scene().find("GamePanel"));
  gm().Play();  // no guard: a second start report
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(services.count("\"status\":\"start\",\"progression\":\"Level_1\""), 2);
  EXPECT_EQ(services.count("\"event\":\"level_started\",\"args\":{\"level\":1}"), 2);
  gm().Fail();
  EXPECT_EQ(gm().GameStatus, GameStatus::GameOver);
  EXPECT_TRUE(scene().find("LosePanel"));
  gm().Win();  // refused after the level ended
  EXPECT_EQ(gm().GameStatus, GameStatus::GameOver);
  EXPECT_EQ(services.count("\"status\":\"complete\""), 0);
  EXPECT_EQ(services.count("\"status\":\"fail\",\"progression\":\"Level_1\""), 1);
  EXPECT_EQ(services.count("level_failed"), 1);
}

TEST_F(GameFixture, ReportsCarryTheSavedRegularLevel) {
  start();
  eng().prefs().set_int(taut::keys::kSceneSaved, 7);
  eng().prefs().set_int(taut::keys::kIsBossLevel, 1);
  eng().load_scene(taut::kGameScene);
  step(2);
  play();
  EXPECT_EQ(eng().services().count("\"progression\":\"Level_7\""), 1);
  auto* label = scene().find("LevelText")->get_component<engine::Text>();
  EXPECT_EQ(label->text, "Level 7");
}

TEST_F(GameFixture, FirstLoginFlagPersists) {
  start();
  step(1);
  EXPECT_TRUE(gm().IsFirstLogin());
  gm().SetIsFirstLogin(false);
  eng().load_scene(taut::kGameScene);
  step(1);
  EXPECT_FALSE(gm().IsFirstLogin());
}

// How each board size is framed and how far its bands reach is tested by what the player sees
// (BoardTest); here, that the set-up applies its size's values and nothing for an unknown size.
TEST_F(GameFixture, LevelSetUpPerBoardSize) {
  EXPECT_FLOAT_EQ(taut::GameController::MaxDistanceFor(static_cast<taut::GridSize>(9)), 0);
  EXPECT_LT(taut::GameController::CameraSizeFor(static_cast<taut::GridSize>(9)), 0);

  start();
  step(2);
  auto* gc = taut::GameController::Instance();
  play();
  EXPECT_FLOAT_EQ(eng().main_camera()->orthographic_size, taut::GameController::CameraSizeFor(taut::GridSize::x3_3));
  EXPECT_FLOAT_EQ(gc->GetMaxRubberBandDistance(), taut::GameController::MaxDistanceFor(taut::GridSize::x3_3));
  int on = 0;
  for (auto& b : gc->GridTemplates) on += b->active_self();
  EXPECT_EQ(on, 1);
  EXPECT_TRUE(gc->GridTemplates[0]->active_self());

  // The repeating refresh: 0.1 s after start, then every 0.5 s; a second start adds another.
  int refreshes = 0;
  gc->OnCheckPoles.add([&] { ++refreshes; });
  refreshes = 0;
  seconds(1.1);  // from 0.033 s after start: refreshes at 0.1, 0.6, 1.1
  EXPECT_EQ(refreshes, 3);
  gm().Play();
  refreshes = 0;
  seconds(1.0);
  EXPECT_GE(refreshes, 4);

  // Each band change schedules its own refresh (0.1 s) and win check (0.2 s); none cancels another.
  EXPECT_EQ(gc->GetCurrentOrderInLayer, 0);
  gc->CreatedRubberBand();
  gc->CreatedRubberBand();
  gc->CreatedRubberBand();
  EXPECT_EQ(gc->GetCurrentOrderInLayer, 3);
}

TEST_F(GameFixture, SettledAndDeletedBandsScheduleTheirChecks) {
  start();
  step(2);
  play();
  auto* gc = taut::GameController::Instance();
  gc->cancel_invoke("CheckPoles");  // only the band-change schedules from here on
  int refreshes = 0;
  gc->OnCheckPoles.add([&] { ++refreshes; });
  gc->SettledRubberBand();
  step(6);  // 0.1 s
  gc->DeletedRubberBand();
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(gc->is_invoking("CheckWinStatus"));
  step(6);
  EXPECT_EQ(refreshes, 2);
  // Both win checks run: a level without a band over its number is not won by either.
  step(12);
  EXPECT_FALSE(gc->is_invoking("CheckWinStatus"));
  EXPECT_EQ(gm().GameStatus, GameStatus::Playing);
}

TEST_F(GameFixture, PoolsFillOverFramesAndHandOutInTurn) {
  start();
  auto* pools = taut::PoolManager::Instance();
  ASSERT_TRUE(pools);
  // Our pools replace the scene's before its first frame starts them.
  pools->Pools = {{"Ten", scenes::kAudioSourceTemplate, 10},
                  {"FortyFive", scenes::kAudioSourceTemplate, 45},
                  {"Empty", scenes::kAudioSourceTemplate, 0}};
  std::vector<std::size_t> children;
  for (int f = 0; f < 5; ++f) {
    step(1);
    children.push_back(pools->game_object().transform().child_count());
    if (f == 0) {
      EXPECT_EQ(pools->PoolDictionary.count("Ten"), 0u);
    } else if (f == 1) {
      EXPECT_EQ(pools->PoolDictionary.count("Ten"), 1u);  // usable from its last copy's frame
    }
  }
  // Copy 0, then 9 more finishing "Ten" plus the first of "FortyFive", then 20, 20 and 4.
  EXPECT_EQ(children, (std::vector<std::size_t>{1, 11, 31, 51, 55}));
  ASSERT_EQ(pools->PoolDictionary["Ten"].size(), 10u);
  ASSERT_EQ(pools->PoolDictionary["FortyFive"].size(), 45u);

  auto* a = pools->GetObjectFromPool<engine::AudioSource>("Ten", engine::Vec3{1, 2, 3}, std::nullopt, 2);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->game_object().active_self());
  EXPECT_EQ(a->game_object().transform().position(), (engine::Vec3{1, 2, 3}));
  for (int i = 0; i < 9; ++i) pools->GetObjectFromPool<engine::AudioSource>("Ten", std::nullopt, std::nullopt, 2);
  // The eleventh request within the lifetime gets the first object again.
  EXPECT_EQ(pools->GetObjectFromPool<engine::AudioSource>("Ten", std::nullopt, std::nullopt, 2), a);
  EXPECT_EQ(pools->GetObjectFromPool<engine::AudioSource>("Nope", std::nullopt, std::nullopt, 2), nullptr);
  // A pool made with no objects is registered but has nothing to hand out.
  EXPECT_EQ(pools->PoolDictionary.count("Empty"), 1u);
  EXPECT_EQ(pools->GetObjectFromPool<engine::AudioSource>("Empty", std::nullopt, std::nullopt, 2), nullptr);
  seconds(2.05);
  EXPECT_FALSE(a->game_object().active_self());  // its first timer ended the hand-out
}

TEST_F(GameFixture, PopPitchRisesInABurstAndResets) {
  start();
  step(3);  // the sound pool is ready after its first frames
  auto* audio = taut::AudioManager::Instance();
  auto& plays = eng().audio().plays();
  eng().audio().clear_record();
  for (int i = 0; i < 150; ++i) {
    audio->PlayPopSound();
    step(1);
  }
  ASSERT_EQ(plays.size(), 150u);
  EXPECT_NEAR(plays[0].pitch, 1.01f, 1e-4);
  EXPECT_NEAR(plays[50].pitch, 1.51f, 1e-3);
  EXPECT_FLOAT_EQ(plays[149].pitch, 2.0f);
  seconds(0.6);
  audio->PlayPopSound();
  EXPECT_NEAR(plays.back().pitch, 1.01f, 1e-4);
  // Stretch: volume 0.4, pitch within [0.75, 1.5], with a medium pulse; win: no pulse.
  eng().haptics().clear_record();
  for (int i = 0; i < 200; ++i) audio->PlayRubberStrechSound();
  int floor_hits = 0;
  for (std::size_t i = plays.size() - 200; i < plays.size(); ++i) {
    EXPECT_FLOAT_EQ(plays[i].volume, 0.4f);
    EXPECT_GE(plays[i].pitch, 0.75f);
    EXPECT_LE(plays[i].pitch, 1.5f);
    floor_hits += plays[i].pitch == 0.75f;
  }
  EXPECT_GT(floor_hits, 20);  // about a quarter clamp to the floor
  EXPECT_LT(floor_hits, 90);
  EXPECT_EQ(eng().haptics().pulses().size(), 200u);
  audio->PlayWinSound();
  EXPECT_EQ(eng().haptics().pulses().size(), 200u);
}

TEST_F(GameFixture, TogglesPersistAndApplyAcrossReloads) {
  start();
  step(2);
  play();
  EXPECT_FALSE(eng().audio().paused());
  EXPECT_TRUE(eng().haptics().active());
  eng().input().queue_click("SoundButton");
  step(1);
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kSound), 1);
  EXPECT_TRUE(eng().audio().paused());
  eng().input().queue_click("VibrateButton");
  step(1);
  EXPECT_FALSE(eng().haptics().active());
  eng().load_scene(taut::kGameScene);
  step(3);
  EXPECT_TRUE(eng().audio().paused());
  EXPECT_FALSE(eng().haptics().active());
  // With sound off plays are silent, and with vibration off no pulse is felt.
  eng().audio().clear_record();
  eng().haptics().clear_record();
  taut::AudioManager::Instance()->PlayRubberReleaseSound();
  ASSERT_EQ(eng().audio().plays().size(), 1u);
  EXPECT_FALSE(eng().audio().plays()[0].audible);
  EXPECT_TRUE(eng().haptics().pulses().empty());
  // Pressing twice goes back to on; a hand-edited value other than 0 or 1 reads as off.
  play();
  eng().input().queue_click("SoundButton");
  step(1);
  EXPECT_EQ(eng().prefs().get_int(taut::keys::kSound), 0);
  EXPECT_FALSE(eng().audio().paused());
  eng().prefs().set_int(taut::keys::kVibrate, 7);
  eng().load_scene(taut::kGameScene);
  step(3);
  EXPECT_FALSE(eng().haptics().active());
  auto* vib = scene().find("VibrateButtonIcon", true)->get_component<engine::Image>();
  EXPECT_EQ(vib->sprite->shape, engine::SpriteShape::VibrateOff);
}

TEST_F(GameFixture, BalancesStoreRaiseEventsAndLabel) {
  start();
  step(2);
  play();
  auto* data = taut::DataManager::Instance();
  auto* coin_label = scene().find("CoinText")->get_component<engine::Text>();
  auto* gem_label = scene().find("GemText")->get_component<engine::Text>();
  EXPECT_EQ(coin_label->text, "$0");
  EXPECT_EQ(gem_label->text, "$0");
  int earned = 0, spent = 0;
  data->OnEarnedCoin.add([&] { ++earned; });
  data->OnSpentCoin.add([&] { ++spent; });
  data->AddCoin(0);
  EXPECT_EQ(earned + spent, 0);
  data->AddCoin(1500);
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(coin_label->text, "$1.5K");
  EXPECT_TRUE(data->CheckAndSpendMoney(1500, taut::MoneyType::Coin));
  EXPECT_EQ(spent, 1);
  EXPECT_EQ(data->Coin(), 0);
  EXPECT_FALSE(data->CheckAndSpendMoney(1, taut::MoneyType::Coin));
  EXPECT_EQ(spent, 1);
  EXPECT_FALSE(data->MoneyIsEnough(1, static_cast<taut::MoneyType>(5)));
  EXPECT_EQ(data->GetMoneyIcon(static_cast<taut::MoneyType>(5)), nullptr);
  data->AddGem(5);
  EXPECT_EQ(data->Gem(), 5);
  EXPECT_EQ(gem_label->text, "$5");
  // The int range is a hard edge: no wrap-around into a negative balance.
  data->AddCoin(INT32_MAX);
  data->AddCoin(10);
  EXPECT_EQ(data->Coin(), INT32_MAX);
  EXPECT_EQ(coin_label->text, "$2.15B");
  data->SetCoin(INT32_MIN + 1);
  data->AddCoin(-10);
  EXPECT_EQ(data->Coin(), INT32_MIN);
}

TEST(MoneyNotation, FormatCashTable) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0, "0"},           {999, "999"},         {1000, "1K"},        {1005, "1.01K"},     {1500, "1.5K"},
               {12345, "12.35K"},  {99999, "100K"},      {100000, "100K"},    {123456, "123.5K"},  {2500000, "2.5M"},
               {999999, "1000K"},  {150000000, "150M"},  {1250000000, "1.25B"}, {9999999999, "10B"}, {1e10, "10B"},
               {25000000000, "25B"}, {1e12, "1BB"},       {1e15, "1AA"},       {1e18, "1000AA"},    {-1.25, "-1.3"},
               {-5000, "-5000"},   {0.04, "0"},          {2147483648.0, "2.15B"}};
  for (auto c : cases) EXPECT_EQ(taut::UIManager::FormatCash(c.v), c.text) << c.v;
}

TEST_F(GameFixture, WinScreenAfterHalfASecond) {
  start();
  step(2);
  play();
  gm().Win();
  EXPECT_FALSE(scene().find("WinPanel"));
  step(29);
  EXPECT_FALSE(scene().find("WinPanel"));
  step(2);
  EXPECT_TRUE(scene().find("WinPanel"));
  EXPECT_EQ(eng().services().count("\"status\":\"complete\",\"progression\":\"Level_1\""), 1);
  gm().Win();
  EXPECT_EQ(eng().services().count("\"status\":\"complete\""), 1);
}

TEST_F(GameFixture, SocialStartUpReportsActivationOrLogsFailure) {
  for (bool fails : {false, true}) {
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{"", 1});
    engine_->services().set_social_init_fails(fails);
    scenes::register_all(*engine_);
    engine::LogCapture log;
    engine_->load_scene(taut::kStartScene);
    step(3);
    EXPECT_EQ(eng().scene()->name(), taut::kGameScene);
    EXPECT_EQ(eng().services().count("\"event\":\"activate_app\""), fails ? 0 : 1) << fails;
    EXPECT_EQ(log.count("Failed to Initialize the Facebook SDK"), fails ? 1 : 0) << fails;
    EXPECT_EQ(eng().services().count("\"service\":\"analytics\",\"event\":\"initialize\""), 1);
  }
}

TEST_F(GameFixture, EmptyPaletteLeavesBandsTheirTemplateColour) {
  start();
  step(2);
  taut::VisualManager::Instance()->Materials.clear();
  engine::LogCapture log;
  play();
  drag(0.08f, -0.08f, 1.92f, -1.92f);
  drag(2.08f, -0.08f, 2.92f, -2.92f);
  auto bands = scene().find_objects_of_type<taut::RubberBand>();
  ASSERT_EQ(bands.size(), 2u);
  for (auto* b : bands) EXPECT_EQ(b->Line->material->name, "band-template");
  EXPECT_EQ(log.count("the band palette is empty"), 1);
}

TEST_F(GameFixture, AFailingDiskIsSaidOnScreenAndInTheLogOnceUntilSavingWorksAgain) {
  start(fresh_dir("unsaved"));
  step(2);
  play();
  auto* label = scene().find("UnsavedText", true);
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->active_self());
  engine::LogCapture log;
  {
    engine::ScopedWriteFault full(engine::WriteFault::Full);
    eng().input().queue_click("SoundButton");
    step(1);
    eng().input().queue_click("SoundButton");
    step(1);
    EXPECT_TRUE(label->active_self());
    auto* text = label->get_component<engine::Text>();
    EXPECT_NE(text->text.find("Progress cannot be saved"), std::string::npos) << text->text;
    EXPECT_NE(text->text.find(eng().prefs().path()), std::string::npos) << text->text;
    EXPECT_NE(text->text.find("No space left on device"), std::string::npos) << text->text;
    EXPECT_EQ(log.count("progress cannot be saved"), 1);
    // A level loaded while the disk is still full shows it from its first frame.
    eng().load_scene("Game");
    step(1);
    ASSERT_NE(scene().find("UnsavedText", true), nullptr);
    EXPECT_TRUE(scene().find("UnsavedText", true)->active_self());
  }
  eng().input().queue_click("PlayButton");
  step(2);
  eng().input().queue_click("SoundButton");
  step(1);
  EXPECT_FALSE(scene().find("UnsavedText", true)->active_self());
  EXPECT_GE(eng().prefs().failed_saves(), 2);
  EXPECT_FALSE(eng().prefs().unsaved());
}
