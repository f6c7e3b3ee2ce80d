// The "Game" scene as an editor would lay it out: camera, managers, the five boards, the screens,
// the boss pop-up and the bindings of every control. Values a designer would tune sit in Look.h.
#include "scenes/GameScene.h"

#include "bands/InputController.h"
#include "bands/ItemManager.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/SceneManagement.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "presentation/AudioManager.h"
#include "presentation/PopUpManager.h"
#include "presentation/UIManager.h"
#include "presentation/Utilities.h"
#include "presentation/VisualManager.h"
#include "scenes/CameraRig.h"
#include "scenes/Layers.h"
#include "scenes/Look.h"
#include "scenes/Sounds.h"
#include "scenes/Templates.h"
#include "scenes/UiKit.h"
#include "scenes/Walkthrough.h"
#include "scenes/WalkthroughLink.h"
#include "puzzle/Solver.h"
#include "services/DataManager.h"
#include "services/PoolManager.h"
#include "startup/FB_Initialize.h"
#include "tutorial/TutorialManager.h"

namespace scenes {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace L = look;

namespace {
constexpr int kAudioSources = 16;

template <class T>
T& manager(engine::Scene& scene, const char* name) {
  return scene.create_object(name).add_component<T>();
}

struct Sprites {
  engine::SpriteRef sound_on = engine::make_sprite("sound-on", engine::SpriteShape::SoundOn);
  engine::SpriteRef sound_off = engine::make_sprite("sound-off", engine::SpriteShape::SoundOff);
  engine::SpriteRef vibrate_on = engine::make_sprite("vibrate-on", engine::SpriteShape::VibrateOn);
  engine::SpriteRef vibrate_off = engine::make_sprite("vibrate-off", engine::SpriteShape::VibrateOff);
  engine::SpriteRef coin = engine::make_sprite("coin", engine::SpriteShape::Coin);
  engine::SpriteRef gem = engine::make_sprite("gem", engine::SpriteShape::Gem);
  engine::SpriteRef restart = engine::make_sprite("restart", engine::SpriteShape::Restart);
  engine::SpriteRef star = engine::make_sprite("star", engine::SpriteShape::Star);
  engine::SpriteRef crown = engine::make_sprite("crown", engine::SpriteShape::Crown);
};

// The walkthrough belongs to the very first level: a fresh player on regular level 1. Its closing
// word never covers the first win card: it waits for the next press of Play, on the next board,
// so the walkthrough is built there too while that word is still due.
void build_first_run_walkthrough(engine::Scene& scene, const GameSceneConfig& config, GameObject& canvas,
                                 GameObject& play, GameObject& play_glow) {
  namespace TS = QUENTARO::TUTORIAL_SYSTEM;
  if (!config.first_level) return;
  auto& prefs = scene.engine().prefs();
  if (prefs.get_int("isBossLevel", 0) == 1 || prefs.get_int(TS::kTutorialsCompletedKey, 0) == 1) return;
  const bool closing_due = prefs.get_int(TS::SavedStageIndexKey(0), 0) >= kWalkthroughClosingStage;
  if (taut::SceneManagement::loadLastIndex() != 1 && !closing_due) return;
  // The hand shows the band that solves the first number, from its top-left post to the far one.
  puzzle::SolveResult solved = puzzle::solve(*config.first_level, 1);
  if (solved.count == 0 || solved.first.empty()) return;
  const puzzle::Rect& r = solved.first.front();
  WalkthroughRefs refs;
  refs.canvas = &canvas;
  refs.menu_play_button = &play;
  refs.menu_play_glow = &play_glow;
  refs.drag_from = {static_cast<float>(r.col), 0.25f, -static_cast<float>(r.row)};
  refs.drag_to = {static_cast<float>(r.col + r.w), 0.25f, -static_cast<float>(r.row + r.h)};
  auto* trigger = build_walkthrough(scene, refs);
  scene.create_object("WalkthroughLink").add_component<WalkthroughLink>().trigger =
      engine::Ref<TS::TutorialEventTrigger>(trigger);
  // The walkthrough's words sit over the board's area: the board makes room for them.
  if (auto* rig = scene.find_object_of_type<CameraRig>())
    for (const char* name : {"DragHint", "Closing"})
      if (GameObject* o = scene.find(name, true)) rig->keep_clear_boxes.emplace_back(o);
}

}  // namespace

void build_start_scene(engine::Scene& scene) {
  GameObject& cam = scene.create_object("Main Camera");
  cam.tag = "MainCamera";
  cam.add_component<engine::Camera>().background = L::kBackground;
  GameObject& boot = scene.create_object("Startup");
  boot.add_component<taut::FB_Initialize>();
  boot.add_component<taut::GA_Initialize>();
  boot.add_component<taut::FirstSceneLoad>();
}

void build_game_scene(engine::Scene& scene, const GameSceneConfig& config) {
  Sprites sp;

  // ---- camera
  GameObject& cam_obj = scene.create_object("Main Camera");
  cam_obj.tag = "MainCamera";
  auto& cam = cam_obj.add_component<engine::Camera>();
  cam.background = L::kBackground;
  cam.orthographic_size = 6.6f;
  cam.near_clip = 0.1f;
  cam.far_clip = 60;
  auto& rig = cam_obj.add_component<CameraRig>();
  rig.pitch = L::kCameraPitch;
  rig.distance = L::kCameraDistance;

  // ---- managers (their on-creation steps register them, in this order)
  auto& gm = manager<taut::GameManager>(scene, "GameManager");
  gm.PlayModeInStart = false;
  auto& gc = manager<taut::GameController>(scene, "GameController");
  auto& items = manager<taut::ItemManager>(scene, "ItemManager");
  items.rubberBandTemplate = kBandTemplate;
  auto& vm = manager<taut::VisualManager>(scene, "VisualManager");
  for (std::size_t i = 0; i < L::band_palette().size(); ++i)
    vm.Materials.push_back(engine::make_material("band-" + std::to_string(i), L::band_palette()[i], true));
  vm.SetSceneMaterials(engine::make_material("white", engine::Color(1, 1, 1), true),
                       engine::make_material("number-green", L::kNumberGreen, true),
                       engine::make_material("number-red", L::kNumberRed, true));
  auto& ui = manager<taut::UIManager>(scene, "UIManager");
  auto& audio = manager<taut::AudioManager>(scene, "AudioManager");
  SoundSet sounds = make_sounds();
  audio.rubberStrechSound = sounds.stretch;
  audio.rubberReleaseSound = sounds.release;
  audio.popSound = sounds.pop;
  audio.winSound = sounds.win;
  audio.popPitch = 1;
  auto& pools = manager<taut::PoolManager>(scene, "PoolManager");
  pools.Pools.push_back({"AudioSource", kAudioSourceTemplate, kAudioSources});
  auto& data = manager<taut::DataManager>(scene, "DataManager");
  data.CoinIcon = sp.coin;
  data.GemIcon = sp.gem;
  scene.create_object("Utilities").add_component<taut::Utilities>();
  auto& input = scene.create_object("InputController").add_component<taut::InputController>();
  input.GridLayer = engine::layer_bit(kBoardLayer);

  // ---- the five boards, one per size, all off until the level starts
  for (puzzle::GridSize size : puzzle::kAllGridSizes) {
    GameObject& board = build_board(scene, size);
    board.set_active(false);
    gc.GridTemplates.emplace_back(&board);
  }

  // ---- screens
  GameObject& canvas_obj = scene.create_object("Canvas");
  canvas_obj.layer = 5;
  auto& canvas_rt = canvas_obj.add_component<engine::RectTransform>();
  canvas_rt.size_delta = {1080, 1920};
  canvas_obj.add_component<engine::Canvas>();

  // SceneManagement needs the controls' targets; it is made first and wired below.
  GameObject& sm_obj = scene.create_object("SceneManagement");
  auto& sm = sm_obj.add_component<taut::SceneManagement>();
  sm.MaxLevel = config.max_level;
  sm.BossLevel = config.boss_level;

  // Menu: title and the play control.
  GameObject& menu = ui::stretch(canvas_obj, "MenuPanel");
  ui::image(menu, L::kPanel);
  ui::label(menu, "Title", "Taut", {0.5f, 0.5f}, {0, 420}, {900, 260}, 220, L::kAccent, true);
  ui::label(menu, "Tagline", "Stretch a band over every number", {0.5f, 0.5f}, {0, 220}, {1000, 90}, 52, L::kMuted);
  ui::label(menu, "MenuLevel", "Level " + std::to_string(taut::SceneManagement::loadLastIndex()), {0.5f, 0.5f},
            {0, 60}, {800, 90}, 64, L::kTextLight, true);
  // A focus ring round the play control, made before it so it is drawn under it: a light pill
  // with a pill of the panel's colour inside. The walkthrough switches it on for a new player.
  const Vec2 play_size{520, 170}, ring{play_size.x + 44, play_size.y + 44}, gap{play_size.x + 20, play_size.y + 20};
  GameObject& play_glow = ui::rect(menu, "PlayGlow", {0.5f, 0.5f}, {0, -200}, ring);
  ui::image(play_glow, L::kAccentLight, ring.y * 0.5f);
  ui::image(ui::rect(play_glow, "PlayGlowGap", {0.5f, 0.5f}, {0, 0}, gap), L::kPanel, gap.y * 0.5f);
  play_glow.set_active(false);
  GameObject& play = ui::button(menu, "PlayButton", "Play", {0.5f, 0.5f}, {0, -200}, play_size, L::kAccent, L::kInk,
                                [&ui] { ui.Play(); }, &ui);

  // In-game screen: level caption, balances, toggles and restart.
  GameObject& game_panel = ui::stretch(canvas_obj, "GamePanel");
  auto& level_label = ui::label(game_panel, "LevelText", "Level 1", {0.5f, 1}, {0, -120}, {700, 110}, 76, L::kTextLight, true);
  GameObject& coin_chip = ui::rect(game_panel, "CoinChip", {0, 1}, {190, -120}, {300, 96});
  ui::image(coin_chip, engine::Color(0, 0, 0, 0.25f), 48);
  ui::image(ui::rect(coin_chip, "CoinIcon", {0, 0.5f}, {48, 0}, {64, 64}), L::kAccent, 0, sp.coin);
  auto& coin_text = ui::label(coin_chip, "CoinText", "$0", {0.5f, 0.5f}, {30, 0}, {200, 90}, 50, L::kTextLight, true);
  GameObject& gem_chip = ui::rect(game_panel, "GemChip", {1, 1}, {-190, -120}, {300, 96});
  ui::image(gem_chip, engine::Color(0, 0, 0, 0.25f), 48);
  ui::image(ui::rect(gem_chip, "GemIcon", {0, 0.5f}, {48, 0}, {64, 64}), L::kGem, 0, sp.gem);
  auto& gem_text = ui::label(gem_chip, "GemText", "$0", {0.5f, 0.5f}, {30, 0}, {200, 90}, 50, L::kTextLight, true);

  auto& settings = scene.create_object("Settings").add_component<taut::Settings>();
  settings.soundSprites = {sp.sound_on, sp.sound_off};
  settings.vibrateSprites = {sp.vibrate_on, sp.vibrate_off};
  GameObject& sound_btn = ui::icon_button(game_panel, "SoundButton", sp.sound_on, {0, 0}, {150, 150}, 130,
                                          engine::Color(1, 1, 1, 0.12f), L::kTextLight, [&settings] { settings.SoundOnOff(); }, &settings);
  GameObject& vib_btn = ui::icon_button(game_panel, "VibrateButton", sp.vibrate_on, {0, 0}, {310, 150}, 130,
                                        engine::Color(1, 1, 1, 0.12f), L::kTextLight, [&settings] { settings.VibrateOnOff(); }, &settings);
  settings.soundImage = engine::Ref<engine::Image>(sound_btn.transform().child(0)->get_component<engine::Image>());
  settings.vibrateImage = engine::Ref<engine::Image>(vib_btn.transform().child(0)->get_component<engine::Image>());
  ui::icon_button(game_panel, "RestartButton", sp.restart, {1, 0}, {-150, 150}, 130, engine::Color(1, 1, 1, 0.12f),
                  L::kTextLight, [&sm] { sm.RestartScene(); }, &sm);
  game_panel.set_active(false);

  auto& text_manager = scene.create_object("TextManager").add_component<taut::TextManager>();
  text_manager.levelText = engine::Ref<engine::Text>(&level_label);

  // Win screen.
  GameObject& win = ui::stretch(canvas_obj, "WinPanel");
  ui::image(win, engine::Color(0.08f, 0.1f, 0.16f, 0.72f));
  GameObject& win_card = ui::rect(win, "WinCard", {0.5f, 0.5f}, {0, 0}, {860, 760});
  ui::image(win_card, L::kCard, 60);
  ui::image(ui::rect(win_card, "WinStar", {0.5f, 1}, {0, -150}, {200, 200}), L::kAccent, 0, sp.star);
  ui::label(win_card, "WinTitle", "Level complete!", {0.5f, 0.5f}, {0, 40}, {800, 120}, 84, L::kInk, true);
  ui::label(win_card, "WinSub", "Every number is happy.", {0.5f, 0.5f}, {0, -60}, {800, 80}, 46, engine::Color::rgb(0x5B6477));
  ui::button(win_card, "NextButton", "Next level", {0.5f, 0}, {0, 150}, {560, 160}, L::kAccent, L::kInk,
             [&sm] { sm.LoadNextScene(); }, &sm);
  win.set_active(false);

  // Lose screen (nothing in the game fails a level yet; a scene control could).
  GameObject& lose = ui::stretch(canvas_obj, "LosePanel");
  ui::image(lose, engine::Color(0.08f, 0.1f, 0.16f, 0.72f));
  GameObject& lose_card = ui::rect(lose, "LoseCard", {0.5f, 0.5f}, {0, 0}, {860, 620});
  ui::image(lose_card, L::kCard, 60);
  ui::label(lose_card, "LoseTitle", "Not this time", {0.5f, 0.5f}, {0, 120}, {800, 120}, 84, L::kInk, true);
  ui::button(lose_card, "RetryButton", "Try again", {0.5f, 0}, {0, 150}, {560, 160}, L::kAccent, L::kInk,
             [&sm] { sm.RestartScene(); }, &sm);
  lose.set_active(false);

  // Boss level banner with its exit control, and the decoration shown only in a boss level.
  GameObject& boss_panel = ui::rect(canvas_obj, "BossPanel", {0.5f, 1}, {0, -260}, {760, 120});
  ui::image(boss_panel, L::kBoss, 60);
  ui::label(boss_panel, "BossTitle", "Boss level", {0.5f, 0.5f}, {-90, 0}, {460, 100}, 56, L::kTextLight, true);
  ui::button(boss_panel, "ExitBossButton", "Leave", {1, 0.5f}, {-130, 0}, {220, 90}, L::kCard, L::kInk,
             [&sm] { sm.ExitBossLevel(); }, &sm);
  boss_panel.set_active(false);
  GameObject& boss_decor = ui::rect(canvas_obj, "BossDecor", {0.5f, 1}, {0, -380}, {140, 110});
  ui::image(boss_decor, L::kAccent, 0, sp.crown);
  boss_decor.set_active(false);

  // Boss offer pop-up.
  GameObject& popup = ui::stretch(canvas_obj, "BossPopUp");
  auto& popup_bg = ui::image(popup, engine::Color(0.05f, 0.06f, 0.1f, 0.0f));
  popup_bg.raycast_target = true;
  popup_bg.color.a = 0;
  GameObject& offer_card = ui::rect(popup, "OfferCard", {0.5f, 0.5f}, {0, 120}, {880, 560});
  ui::image(offer_card, L::kCard, 60);
  ui::image(ui::rect(offer_card, "OfferCrown", {0.5f, 1}, {0, -110}, {180, 140}), L::kBoss, 0, sp.crown);
  ui::label(offer_card, "OfferTitle", "A boss level appears!", {0.5f, 0.5f}, {0, 10}, {820, 110}, 70, L::kInk, true);
  ui::label(offer_card, "OfferSub", "A bigger board, a tougher puzzle.", {0.5f, 0.5f}, {0, -90}, {820, 80}, 44,
            engine::Color::rgb(0x5B6477));
  GameObject& popup_mgr_obj = scene.create_object("PopUpManager");
  auto& popup_mgr = popup_mgr_obj.add_component<taut::PopUpManager>();
  GameObject& boss_play = ui::button(popup, "BossPlayButton", "Play boss", {0.5f, 0.5f}, {0, -280}, {560, 160}, L::kBoss,
                                     L::kTextLight, [&popup_mgr] { popup_mgr.PlayButtonClicked(); }, &popup_mgr);
  GameObject& no_thanks = ui::button(popup, "NoThanksButton", "No thanks", {0.5f, 0.5f}, {0, -470}, {440, 120},
                                     engine::Color(1, 1, 1, 0.18f), L::kTextLight,
                                     [&popup_mgr] { popup_mgr.NoThanksClicked(); }, &popup_mgr);
  popup_mgr.popUp = engine::Ref<GameObject>(&popup);
  popup_mgr.bg = engine::Ref<engine::Image>(&popup_bg);
  popup_mgr.UIObjs = {engine::Ref<GameObject>(&offer_card), engine::Ref<GameObject>(&boss_play),
                      engine::Ref<GameObject>(&no_thanks)};
  // Elements wait at zero size until their turn to pop in.
  for (auto& el : popup_mgr.UIObjs) el->transform().set_local_scale({0, 0, 0});
  popup.set_active(false);

  ui.GamePanel = engine::Ref<GameObject>(&game_panel);
  ui.MenuPanel = engine::Ref<GameObject>(&menu);
  ui.WinPanel = engine::Ref<GameObject>(&win);
  ui.LosePanel = engine::Ref<GameObject>(&lose);
  ui.CoinText = engine::Ref<engine::Text>(&coin_text);
  ui.GemText = engine::Ref<engine::Text>(&gem_text);

  build_first_run_walkthrough(scene, config, canvas_obj, play, play_glow);

  sm.bossLevelPopup = engine::Ref<taut::PopUpManager>(&popup_mgr);
  sm.bossLevelPanel = engine::Ref<GameObject>(&boss_panel);
  sm.bossLevelObjects = engine::Ref<GameObject>(&boss_decor);
  sm.deavtiveObjcetsInBossLevel = {engine::Ref<GameObject>(menu.transform().child(2))};

  // The board keeps clear of every control shown over it.
  rig.keep_clear = {engine::Ref<GameObject>(&game_panel), engine::Ref<GameObject>(&boss_panel),
                    engine::Ref<GameObject>(&boss_decor)};
}

}  // namespace scenes
