// The game scene as an editor would lay it out: camera, managers, the five boards, the screens,
// the boss pop-up and the bindings of every control. Values a designer would tune sit in Look.h.
// The places given to the screens' parts here are where they are made; where they stand, upright
// and on its side, is the layout's (Layout.cpp), which places every part it names.
#include "scenes/GameScene.h"

#include <functional>
#include <memory>

#include "bands/BandHistory.h"
#include "bands/InputController.h"
#include "bands/KeyboardPlay.h"
#include "bands/ItemManager.h"
#include "board/BoardSpace.h"
#include "core/GameController.h"
#include "core/Language.h"
#include "core/GameManager.h"
#include "core/Hints.h"
#include "core/Daily.h"
#include "core/FirstSceneLoad.h"
#include "core/Progress.h"
#include "core/SceneManagement.h"
#include "core/SceneNames.h"
#include "core/Statistics.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "presentation/AudioManager.h"
#include "presentation/Celebration.h"
#include "presentation/LevelTimer.h"
#include "presentation/Narrator.h"
#include "presentation/PopUpManager.h"
#include "presentation/SaveWarning.h"
#include "presentation/Settings.h"
#include "presentation/TextManager.h"
#include "presentation/UIManager.h"
#include "presentation/Utilities.h"
#include "presentation/VisualManager.h"
#include "scenes/BoardCodeCard.h"
#include "scenes/BoardMaker.h"
#include "scenes/CameraRig.h"
#include "scenes/DailyPlay.h"
#include "scenes/ControlNames.h"
#include "scenes/HintLink.h"
#include "scenes/HistoryLink.h"
#include "scenes/Layout.h"
#include "scenes/LevelSelect.h"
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
#include "startup/GA_Initialize.h"

namespace scenes {

using engine::GameObject;
using engine::Vec2;
namespace L = look;
namespace C = controls;

namespace {
// Controls are sized for a finger on the smallest phone screens: the reference frame is drawn at a
// third of its size on a 360 by 640 screen, so 148 units there are just over 48 pixels, and 30
// units keep neighbours 10 pixels apart.
constexpr float kRoundControl = 148;
constexpr float kControlGap = 30;
// Captions keep the size they had on the shorter controls, so every language still fits its box.
constexpr float kCaption = 54;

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
  engine::SpriteRef gear = engine::make_sprite("gear", engine::SpriteShape::Gear);
};

// Opens the settings panel; the panel is made after the controls that open it.
using PanelOpener = std::shared_ptr<std::function<void()>>;

struct Menu {
  GameObject& panel;
  GameObject& play;
  GameObject& play_glow;  // the focus ring the walkthrough shows round the play control
};

// The walkthrough belongs to the very first level: a fresh player on regular level 1. Its closing
// word never covers the first win card: it waits for the next board, so the walkthrough is built
// there too while that word is still due.
void build_first_run_walkthrough(engine::Scene& scene, const GameSceneConfig& config, const taut::Progress& progress,
                                 GameObject& canvas, const Menu& menu, GameObject& win_panel, bool menu_shown) {
  if (!config.first_level) return;
  auto& prefs = scene.engine().prefs();
  if (progress.isBossLevel) return;
  if (progress.LevelNumber() == 1) fit_walkthrough_to_screen(prefs, menu_shown);
  else if (!walkthrough_closing_due(prefs)) return;
  // The hand shows the band that solves the first number, drawn the way a player can draw it.
  puzzle::SolveResult solved = puzzle::solve(*config.first_level, 1);
  if (solved.count == 0 || solved.first.empty()) return;
  std::optional<puzzle::Stroke> stroke = config.first_level->stroke_for(solved.first.front());
  if (!stroke) return;
  WalkthroughRefs refs;
  refs.canvas = &canvas;
  refs.menu_play_button = &menu.play;
  refs.menu_play_glow = &menu.play_glow;
  refs.closing_waits_for_play = menu_shown;
  refs.drag_from = taut::board::post_position(stroke->from.i, stroke->from.j, taut::board::kBandHeight);
  refs.drag_to = taut::board::post_position(stroke->to.i, stroke->to.j, taut::board::kBandHeight);
  for (const puzzle::Clue& c : config.first_level->clues)
    if (solved.first.front().contains(c.col, c.row))
      refs.drag_numbers.push_back(taut::board::cell_centre(c.col, c.row, L::kBadgeY));
  auto* trigger = build_walkthrough(scene, refs);
  auto& link = scene.create_object("WalkthroughLink").add_component<WalkthroughLink>();
  link.trigger = engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialEventTrigger>(trigger);
  link.winPanel = engine::Ref<GameObject>(&win_panel);
  link.closing = engine::Ref<GameObject>(scene.find(C::kClosingPopUp, true));
  if (GameObject* hand = scene.find("DragHand", true))
    link.hand = engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialModule_DynamicHand>(
        hand->get_component<QUENTARO::TUTORIAL_SYSTEM::TutorialModule_DynamicHand>());
  if (GameObject* stage = scene.find("FirstDrag", true))
    link.handStage = engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialStage>(
        stage->get_component<QUENTARO::TUTORIAL_SYSTEM::TutorialStage>());
  // The walkthrough's words sit over the board's area: while they may still show, the board keeps
  // their room all level long.
  if (walkthrough_done(prefs)) return;
  if (auto* rig = scene.find_object_of_type<CameraRig>())
    for (const char* name : {"DragHint", C::kClosingPopUp})
      if (GameObject* o = scene.find(name, true)) rig->keep_clear_boxes.emplace_back(o);
}

void build_camera(engine::Scene& scene) {
  GameObject& cam_obj = scene.create_object("Main Camera");
  cam_obj.tag = engine::kMainCameraTag;
  auto& cam = cam_obj.add_component<engine::Camera>();
  cam.background = L::kBackground;
  // Until the level sets its board's size, the middle boards' one.
  cam.orthographic_size = taut::GameController::CameraSizeFor(taut::GridSize::x5_5);
  cam.near_clip = 0.1f;
  cam.far_clip = 60;
  auto& rig = cam_obj.add_component<CameraRig>();
  rig.pitch = L::kCameraPitch;
  rig.distance = L::kCameraDistance;
}

struct Managers {
  taut::GameController& gc;
  taut::UIManager& ui;
};

void use_band_looks(taut::ItemManager& items, taut::VisualManager& vm) {
  items.rubberBandTemplate = kBandTemplate;
  for (std::size_t i = 0; i < L::band_palette().size(); ++i)
    vm.Materials.push_back(engine::make_material("band-" + std::to_string(i), L::band_palette()[i], true));
  vm.SetSceneMaterials(engine::make_material("white", L::kWhite, true),
                       engine::make_material("number-green", L::kNumberGreen, true),
                       engine::make_material("number-red", L::kNumberRed, true));
}

void use_sounds(taut::AudioManager& audio) {
  const SoundSet& set = sounds();
  audio.rubberStrechSound = set.stretch;
  audio.rubberReleaseSound = set.release;
  audio.popSound = set.pop;
  audio.winSound = set.win;
  audio.celebrationSound = set.celebrate;
  audio.bossCelebrationSound = set.celebrate_boss;
  audio.popPitch = 1;
}

void fill_sound_pool(taut::PoolManager& pools) {
  pools.Pools.push_back({"AudioSource", kAudioSourceTemplate, kAudioSources});
}

// The managers' on-creation steps register them, so they are made in this order.
Managers build_managers(engine::Scene& scene, const Sprites& sp, bool menu_shown) {
  // Without the menu the level starts at once: Next and Restart go straight back into play.
  manager<taut::GameManager>(scene, "GameManager").PlayModeInStart = !menu_shown;
  auto& gc = manager<taut::GameController>(scene, "GameController");
  auto& items = manager<taut::ItemManager>(scene, "ItemManager");
  auto& vm = manager<taut::VisualManager>(scene, "VisualManager");
  use_band_looks(items, vm);
  auto& ui = manager<taut::UIManager>(scene, "UIManager");
  use_sounds(manager<taut::AudioManager>(scene, "AudioManager"));
  fill_sound_pool(manager<taut::PoolManager>(scene, "PoolManager"));
  auto& data = manager<taut::DataManager>(scene, "DataManager");
  data.CoinIcon = sp.coin;
  data.GemIcon = sp.gem;
  scene.create_object("Utilities").add_component<taut::Utilities>();
  auto& input = scene.create_object("InputController").add_component<taut::InputController>();
  input.GridLayer = engine::layer_bit(taut::board::kBoardLayer);
  return {gc, ui};
}

// The five boards, one per size, all off until the level starts.
void build_boards(engine::Scene& scene, taut::GameController& gc) {
  for (puzzle::GridSize size : puzzle::kAllGridSizes) {
    GameObject& board = build_board(scene, size);
    board.set_active(false);
    gc.GridTemplates.emplace_back(&board);
  }
}

GameObject& build_canvas(engine::Scene& scene) {
  GameObject& canvas_obj = scene.create_object("Canvas");
  canvas_obj.layer = 5;
  auto& canvas_rt = canvas_obj.add_component<engine::RectTransform>();
  canvas_rt.size_delta = {1080, 1920};
  canvas_obj.add_component<engine::Canvas>().turns_with_screen = true;
  // Where each screen's parts stand, upright and on its side, is the layout's.
  canvas_obj.add_component<ScreenLayout>();
  return canvas_obj;
}

// SceneManagement needs the controls' targets; it is made before them and wired at the end.
taut::SceneManagement& build_scene_management(engine::Scene& scene, const GameSceneConfig& config,
                                              const taut::Progress& progress) {
  auto& sm = scene.create_object("SceneManagement").add_component<taut::SceneManagement>();
  sm.MaxLevel = config.max_level;
  sm.BossLevel = config.boss_level;
  sm.progress = progress;
  if (config.run) {
    sm.SideBoard = config.run->side_board;
    sm.SideBoardName = config.run->side_board_name;
    if (sm.IsSideBoard()) {
      sm.ReplayLevel = config.run->replay_level;
      sm.ReplayBoss = config.run->replay_boss;
    }
  }
  return sm;
}

// The day's puzzle, from the menu or the win card: the loads play it until the player goes back
// to the levels. It moves no counter.
void open_daily(engine::Engine& engine, const GameSceneConfig& config) {
  if (!config.run) return;
  config.run->side_board = taut::daily_template(config.today.text());
  config.run->side_board_name = "Daily";
  config.run->daily = config.today;
  config.run->replay_level = 0;
  if (config.maker) config.maker->want_daily(config.today);
  engine::log_info("[game] daily " + config.today.text() + " opened");
  engine.load_scene(taut::kGameScene);
}

void back_to_levels(engine::Engine& engine, const GameSceneConfig& config) {
  if (config.run) *config.run = RunState{config.run->menu_shown, "", "", std::nullopt};
  engine.load_scene(taut::kGameScene);
}

// Menu: title and the play control.
Menu build_menu(GameObject& canvas, taut::UIManager& ui, const taut::Progress& progress, const GameSceneConfig& config) {
  GameObject& menu = ui::stretch(canvas, "MenuPanel");
  ui::image(menu, L::kPanel);
  ui::label(menu, "Title", "Taut", {0.5f, 0.5f}, {0, 420}, {880, 260}, 220, L::kAccent, true);
  // Drawn smaller where a language's line is wider than the card that opens over it.
  ui::label(menu, "Tagline", taut::Tr("Stretch a band over every number"), {0.5f, 0.5f}, {0, 220}, {880, 90}, 52, L::kMuted)
      .shrink_to_fit = true;
  ui::label(menu, "MenuLevel", taut::TrFormat("Level %d", {std::to_string(progress.LevelNumber())}), {0.5f, 0.5f},
            {0, 60}, {800, 90}, 64, L::kTextLight, true);
  // A focus ring round the play control, made before it so it is drawn under it: a light pill
  // with a pill of the panel's colour inside. The walkthrough switches it on for a new player.
  const Vec2 play_size{520, 170}, ring{play_size.x + 44, play_size.y + 44}, gap{play_size.x + 20, play_size.y + 20};
  GameObject& play_glow = ui::rect(menu, "PlayGlow", {0.5f, 0.5f}, {0, -200}, ring);
  ui::image(play_glow, L::kAccentLight, ring.y * 0.5f);
  ui::image(ui::rect(play_glow, "PlayGlowGap", {0.5f, 0.5f}, {0, 0}, gap), L::kPanel, gap.y * 0.5f);
  play_glow.set_active(false);
  GameObject& play = ui::button(menu, C::kPlay, taut::Tr("Play"), {0.5f, 0.5f}, {0, -200}, play_size, L::kAccent, L::kInk,
                                [&ui] { ui.Play(); }, &ui);
  // Beside it, Levels (scenes/LevelSelect.cpp).
  ui::button(menu, C::kDaily, taut::Tr("Daily"), {0.5f, 0.5f}, {-220, -420}, {400, kRoundControl}, L::kCardShade, L::kInk,
             [&e = canvas.scene().engine(), config] { open_daily(e, config); }, &ui, kCaption);
  const int streak = taut::DailyStreak(progress.dailies, config.today);
  ui::label(menu, "DailyStreak", streak == 1  ? std::string(taut::Tr("Daily streak: 1 day"))
                              : streak > 1 ? taut::TrFormat("Daily streak: %d days", {std::to_string(streak)})
                                           : std::string(),
            {0.5f, 0.5f}, {0, -530}, {800, 70}, 42, L::kMuted);
  return {menu, play, play_glow};
}

struct GamePanel {
  GameObject& panel;
  engine::Text& coin_text;
  engine::Text& gem_text;
};

// In-game screen: level caption, balances, toggles, restart and the settings.
GamePanel build_game_panel(engine::Scene& scene, GameObject& canvas, taut::SceneManagement& sm, const Sprites& sp,
                           const PanelOpener& open_settings) {
  GameObject& game_panel = ui::stretch(canvas, "GamePanel");
  // Between the balances upright: a longer caption (a language's word for the daily, a level in
  // the thousands) is drawn smaller rather than over them.
  auto& level_label = ui::label(game_panel, "LevelText", taut::TrFormat("Level %d", {"1"}), {0.5f, 1}, {0, -120}, {380, 110}, 76, L::kTextLight, true);
  level_label.shrink_to_fit = true;
  GameObject& coin_chip = ui::rect(game_panel, "CoinChip", {0, 1}, {190, -120}, {300, 96});
  ui::image(coin_chip, L::kChip, 48);
  ui::image(ui::rect(coin_chip, "CoinIcon", {0, 0.5f}, {48, 0}, {64, 64}), L::kAccent, 0, sp.coin);
  auto& coin_text = ui::label(coin_chip, "CoinText", "$0", {0.5f, 0.5f}, {30, 0}, {200, 90}, 50, L::kTextLight, true);
  GameObject& gem_chip = ui::rect(game_panel, "GemChip", {1, 1}, {-190, -120}, {300, 96});
  ui::image(gem_chip, L::kChip, 48);
  ui::image(ui::rect(gem_chip, "GemIcon", {0, 0.5f}, {48, 0}, {64, 64}), L::kGem, 0, sp.gem);
  auto& gem_text = ui::label(gem_chip, "GemText", "$0", {0.5f, 0.5f}, {30, 0}, {200, 90}, 50, L::kTextLight, true);

  auto& settings = scene.create_object("Settings").add_component<taut::Settings>();
  settings.soundSprites = {sp.sound_on, sp.sound_off};
  settings.vibrateSprites = {sp.vibrate_on, sp.vibrate_off};
  GameObject& sound_btn = ui::icon_button(game_panel, C::kSound, sp.sound_on, {0, 0}, {130, 130}, kRoundControl,
                                          L::kIconControl, L::kTextLight, [&settings] { settings.SoundOnOff(); }, &settings);
  GameObject& vib_btn = ui::icon_button(game_panel, C::kVibrate, sp.vibrate_on, {0, 0},
                                        {130 + kRoundControl + kControlGap, 130}, kRoundControl,
                                        L::kIconControl, L::kTextLight, [&settings] { settings.VibrateOnOff(); }, &settings);
  settings.soundImage = engine::Ref<engine::Image>(sound_btn.transform().child(0)->get_component<engine::Image>());
  settings.vibrateImage = engine::Ref<engine::Image>(vib_btn.transform().child(0)->get_component<engine::Image>());
  ui::icon_button(game_panel, C::kRestart, sp.restart, {1, 0}, {-130, 130}, kRoundControl, L::kIconControl,
                  L::kTextLight, [&sm] { sm.RestartScene(); }, &sm);
  ui::icon_button(game_panel, C::kGear, sp.gear, {1, 0}, {-130 - kRoundControl - kControlGap, 130}, kRoundControl,
                  L::kIconControl, L::kTextLight, [open_settings] { if (*open_settings) (*open_settings)(); }, &sm);
  game_panel.set_active(false);

  auto& text_manager = scene.create_object("TextManager").add_component<taut::TextManager>();
  text_manager.levelText = engine::Ref<engine::Text>(&level_label);
  return {game_panel, coin_text, gem_text};
}

// The row of play controls above the toggles: undo, hint, redo.
constexpr float kControlRowY = 330;
constexpr Vec2 kControlSize{240, kRoundControl};

// Undo and redo of whole gestures, either side of the hint control.
void build_history(engine::Scene& scene, GameObject& game_panel) {
  auto& history = scene.create_object("BandHistory").add_component<taut::BandHistory>();
  const engine::Color fill = L::kPlayControl;
  GameObject& undo = ui::button(game_panel, C::kUndo, taut::Tr("Undo"), {0.5f, 0}, {-280, kControlRowY}, kControlSize, fill,
                                L::kTextLight, [&history] { history.Undo(); }, &history, kCaption);
  GameObject& redo = ui::button(game_panel, C::kRedo, taut::Tr("Redo"), {0.5f, 0}, {280, kControlRowY}, kControlSize, fill,
                                L::kTextLight, [&history] { history.Redo(); }, &history, kCaption);
  auto& link = history.game_object().add_component<HistoryLink>();
  link.history = engine::Ref<taut::BandHistory>(&history);
  link.undoButton = engine::Ref<engine::Button>(undo.get_component<engine::Button>());
  link.redoButton = engine::Ref<engine::Button>(redo.get_component<engine::Button>());
}

// The hint control, the line that says why, and the pointing hand that shows the band.
void build_hints(engine::Scene& scene, GameObject& game_panel) {
  GameObject& root = scene.create_object("Hints");
  auto& hints = root.add_component<taut::Hints>();
  auto& hand = build_pointing_hand(scene, root, "HintHand", "HintHand", {}, {});
  hand.game_object().set_active(false);
  ui::button(game_panel, C::kHint, taut::Tr("Hint"), {0.5f, 0}, {0, kControlRowY}, kControlSize, L::kAccent, L::kInk,
             [&hints] { hints.ShowHint(); }, &hints, kCaption);
  GameObject& reason = ui::rect(game_panel, "HintPanel", {0.5f, 0}, {0, 480}, {1000, 110});
  ui::image(reason, L::kHintBar, 55);
  auto& text = ui::label(reason, "HintText", "", {0.5f, 0.5f}, {0, 0}, {960, 100}, 42, L::kTextLight, true);
  reason.set_active(false);
  auto& link = root.add_component<HintLink>();
  link.hints = engine::Ref<taut::Hints>(&hints);
  link.hand = engine::Ref<QUENTARO::TUTORIAL_SYSTEM::TutorialModule_DynamicHand>(&hand);
  link.reasonPanel = engine::Ref<GameObject>(&reason);
  link.reasonText = engine::Ref<engine::Text>(&text);
  GameObject& outline = scene.create_object("HintOutline", &root);
  auto& line = outline.add_component<engine::LineRenderer>();
  line.width = 0.07f;
  line.sorting_order = 98;  // over every band, under the hand
  line.material = engine::make_material("hint-outline", L::kAccent, true);
  outline.set_active(false);
  link.outline = engine::Ref<engine::LineRenderer>(&line);
}

// Every win card has the code of its board, on a card of its own over it: at a phone's width the
// code's fifty-odd characters need lines of their own, and the win card has no room for them.
void build_board_code_card(GameObject& win, GameObject& win_card) {
  auto& card = win.add_component<BoardCodeCard>();
  ui::button(win_card, C::kBoardCode, taut::Tr("Board code"), {0.5f, 0}, {215, 300}, {400, kRoundControl}, L::kCardShade,
             L::kInk, [&card] { card.Show(); }, &card, 50);
  GameObject& panel = ui::stretch(win, "BoardCodePanel");
  // Its backdrop takes every touch, so the win card's controls wait until the code's card is closed.
  ui::image(panel, L::kDimmer).raycast_target = true;
  GameObject& code_card = ui::rect(panel, "CodeCard", {0.5f, 0.5f}, {0, 0}, {860, 760});
  ui::image(code_card, L::kCard, 60);
  ui::label(code_card, "CodeTitle", taut::Tr("Board code"), {0.5f, 0.5f}, {0, 300}, {800, 100}, 64, L::kInk, true);
  auto& code = ui::label(code_card, "BoardCodeText", "", {0.5f, 0.5f}, {0, 120}, {800, 240}, 60, L::kInk);
  code.rich_text = false;  // a code is read as it stands
  code.shrink_to_fit = true;
  GameObject& copy = ui::button(code_card, C::kCopyCode, taut::Tr("Copy"), {0.5f, 0}, {0, 300}, {560, kRoundControl},
                                L::kAccent, L::kInk, [&card] { card.Copy(); }, &card, 50);
  ui::button(code_card, C::kCodeClose, taut::Tr("Close"), {0.5f, 0}, {0, 110}, {560, kRoundControl}, L::kCardShade, L::kInk,
             [&card] { card.Close(); }, &card, 50);
  card.panel = engine::Ref<GameObject>(&panel);
  card.codeText = engine::Ref<engine::Text>(&code);
  card.codeFontSize = code.font_size;
  card.copyCaption = engine::Ref<engine::Text>(copy.transform().child(0)->get_component<engine::Text>());
  card.copySpoken = engine::Ref<taut::SpokenLabel>(&copy.add_component<taut::SpokenLabel>());
  // Copy is offered only where there is a clipboard to copy to; the card is laid out without it.
  copy.set_active(win.scene().engine().sharing().available());
  panel.set_active(false);
}

struct WinPanel {
  GameObject& panel;
  engine::Text& time;
};

WinPanel build_win_panel(GameObject& canvas, taut::SceneManagement& sm, const Sprites& sp, const GameSceneConfig& config) {
  GameObject& win = ui::stretch(canvas, "WinPanel");
  // The dimmed backdrop takes every touch: the controls behind it wait until the card is gone.
  ui::image(win, L::kDimmer).raycast_target = true;
  // Tall enough that the lines in its middle keep clear of the controls along its foot.
  GameObject& win_card = ui::rect(win, "WinCard", {0.5f, 0.5f}, {0, 0}, {860, 1000});
  ui::image(win_card, L::kCard, 60);
  ui::image(ui::rect(win_card, "WinStar", {0.5f, 1}, {0, -150}, {200, 200}), L::kAccent, 0, sp.star);
  const bool daily = config.run && config.run->daily && sm.IsSideBoard();
  ui::label(win_card, "WinTitle", taut::Tr(daily ? "Daily solved!" : "Level complete!"), {0.5f, 0.5f}, {0, 140}, {800, 120}, 84,
            L::kInk, true);
  // What the win brought: the level it opens, or the boss beaten; a board off the path only smiles.
  const std::string won = sm.IsSideBoard()     ? std::string(taut::Tr("Every number is happy."))
                          : sm.IsBossLevel()   ? std::string(taut::Tr("Boss level beaten"))
                                               : taut::TrFormat("Level %d unlocked", {std::to_string(sm.progress.LevelNumber() + 1)});
  ui::label(win_card, "WinSub", won, {0.5f, 0.5f}, {0, 55}, {800, 70}, 46, L::kInkSoft);
  auto& time = ui::label(win_card, "WinTime", "", {0.5f, 0.5f}, {0, -15}, {800, 60}, 44, L::kInk, true);
  auto& share = ui::label(win_card, "ShareText", "", {0.5f, 0.5f}, {0, -80}, {820, 60}, 38, L::kInkSoft);
  engine::Engine& engine = canvas.scene().engine();
  if (sm.IsSideBoard()) {
    ui::button(win_card, C::kNext, taut::Tr("Back to the levels"), {0.5f, 0}, {0, 110}, {620, 160}, L::kAccent, L::kInk,
               [&engine, config] { back_to_levels(engine, config); }, &sm);
    // A level played again from the level select goes back to it as readily.
    if (sm.IsReplay())
      ui::button(win_card, C::kLevels, taut::Tr("Levels"), {0.5f, 0}, {-215, 300}, {400, kRoundControl}, L::kCardShade, L::kInk,
                 [&engine, config] { reopen_level_select(engine, config); }, &sm, 50);
  } else {
    ui::button(win_card, C::kNext, taut::Tr("Next level"), {0.5f, 0}, {0, 110}, {560, 160}, L::kAccent, L::kInk,
               [&sm] { sm.LoadNextScene(); }, &sm);
    // The day's puzzle waits behind the level just won, which is kept already.
    ui::button(win_card, C::kWinDaily, taut::Tr("Daily puzzle"), {0.5f, 0}, {-215, 300}, {400, kRoundControl}, L::kCardShade, L::kInk,
               [&sm, &engine, config] {
                 sm.KeepWin();
                 open_daily(engine, config);
               }, &sm, 50);
  }
  if (daily) {
    auto& play = canvas.scene().create_object("DailyPlay").add_component<DailyPlay>();
    play.sceneManagement = engine::Ref<taut::SceneManagement>(&sm);
    play.hints = engine::Ref<taut::Hints>(canvas.scene().find_object_of_type<taut::Hints>());
    play.history = engine::Ref<taut::BandHistory>(canvas.scene().find_object_of_type<taut::BandHistory>());
    play.shareText = engine::Ref<engine::Text>(&share);
    play.date = *config.run->daily;
    play.today = config.today;
    GameObject& share_button = ui::button(win_card, C::kShare, taut::Tr("Share"), {0.5f, 0}, {-215, 300}, {400, kRoundControl},
                                          L::kCardShade, L::kInk, [&play] { play.Share(); }, &play, 50);
    play.shareCaption = engine::Ref<engine::Text>(share_button.transform().child(0)->get_component<engine::Text>());
  }
  build_board_code_card(win, win_card);
  win.set_active(false);
  return {win, time};
}

// Whether the scene's effects move or fade, and the pointing hands travel or stand still.
void use_motion(engine::Scene& scene, bool reduced) {
  if (auto* vm = scene.find_object_of_type<taut::VisualManager>()) vm->ReducedMotion = reduced;
  if (auto* party = scene.find_object_of_type<taut::Celebration>()) party->ReducedMotion = reduced;
  // The hands are off until they point at something.
  for (engine::Component* c : scene.components_in_order(true))
    if (auto* band = dynamic_cast<HandBand*>(c)) band->SetStill(reduced);
}

// The board's moment before the win card: sparks for a win and for a boss win, and the light that
// stands in for them with motion reduced. Made before the win panel, so the card covers it.
void build_celebration(engine::Scene& scene, GameObject& canvas, const taut::SceneManagement& sm, bool reduced_motion) {
  GameObject& root = scene.create_object("Celebration");
  auto& party = root.add_component<taut::Celebration>();
  party.ReducedMotion = reduced_motion;
  party.BossLevel = sm.IsBossLevel();
  auto sparks = [&](const char* name, engine::Color colour, float size) -> engine::ParticleEmitter& {
    GameObject& o = scene.create_object(name, &root);
    auto& e = o.add_component<engine::ParticleEmitter>();
    e.rate = 0;
    e.life = 0.42f;
    e.size = size;
    e.material = engine::make_material(name, colour, true);
    return e;
  };
  party.sparks = engine::Ref<engine::ParticleEmitter>(&sparks("CelebrationSparks", L::kAccent, 0.22f));
  party.bossSparks = engine::Ref<engine::ParticleEmitter>(&sparks("BossCelebrationSparks", L::kBoss, 0.26f));
  engine::Image& glow = ui::image(ui::stretch(canvas, "CelebrationGlow"), engine::Color(1, 1, 1, 0));
  glow.raycast_target = false;
  party.glow = engine::Ref<engine::Image>(&glow);
}

// Nothing in the game fails a level yet; a scene control could.
GameObject& build_lose_panel(GameObject& canvas, taut::SceneManagement& sm) {
  GameObject& lose = ui::stretch(canvas, "LosePanel");
  ui::image(lose, L::kDimmer);
  GameObject& lose_card = ui::rect(lose, "LoseCard", {0.5f, 0.5f}, {0, 0}, {860, 620});
  ui::image(lose_card, L::kCard, 60);
  ui::label(lose_card, "LoseTitle", taut::Tr("Not this time"), {0.5f, 0.5f}, {0, 120}, {800, 120}, 84, L::kInk, true);
  ui::button(lose_card, C::kRetry, taut::Tr("Try again"), {0.5f, 0}, {0, 150}, {560, 160}, L::kAccent, L::kInk,
             [&sm] { sm.RestartScene(); }, &sm);
  lose.set_active(false);
  return lose;
}

struct BossBanner {
  GameObject& panel;
  GameObject& decor;
};

// The boss level's banner with its exit control, and the decoration shown only in a boss level.
BossBanner build_boss_banner(GameObject& canvas, taut::SceneManagement& sm, const Sprites& sp) {
  GameObject& boss_panel = ui::rect(canvas, "BossPanel", {0.5f, 1}, {0, -265}, {760, 156});
  ui::image(boss_panel, L::kBoss, 78);
  ui::label(boss_panel, "BossTitle", taut::Tr("Boss level"), {0.5f, 0.5f}, {-50, 0}, {360, 100}, 56, L::kTextLight, true);
  ui::button(boss_panel, C::kExitBoss, taut::Tr("Leave"), {1, 0.5f}, {-130, 0}, {230, kRoundControl}, L::kCard, L::kInk,
             [&sm] { sm.ExitBossLevel(); }, &sm, 44);
  boss_panel.set_active(false);
  // The crown rides on the banner's left end rather than under it: the boss board keeps that height.
  GameObject& boss_decor = ui::rect(canvas, "BossDecor", {0.5f, 1}, {-300, -265}, {100, 80});
  ui::image(boss_decor, L::kAccent, 0, sp.crown);
  boss_decor.set_active(false);
  return {boss_panel, boss_decor};
}

// The pop-up that offers a boss level.
// What the offer says of its board, true for the board it offers: its size and how it compares
// with the board in play.
std::string boss_offer_line(const GameSceneConfig& config, const taut::Progress& progress) {
  const int boss = taut::SceneManagement::NextBossIndex(progress, std::max(1, config.boss_level));
  const int regular = taut::SceneManagement::NextRegularIndex(progress, std::max(1, config.max_level));
  using Sizes = std::vector<std::optional<puzzle::GridSize>>;
  auto size_of = [](const Sizes& sizes, int index) -> std::optional<puzzle::GridSize> {
    if (index < 1 || static_cast<std::size_t>(index) > sizes.size()) return std::nullopt;
    return sizes[static_cast<std::size_t>(index - 1)];
  };
  std::optional<puzzle::GridSize> b = size_of(config.boss_sizes, boss), r = size_of(config.regular_sizes, regular);
  const int n = progress.RawLevel();
  if (taut::SceneManagement::IsMadeLevel(progress, n, std::max(1, config.max_level))) r = tool::past_pack_recipe(n).size;
  if (!b) return taut::Tr("A tougher puzzle awaits.");
  const int bw = puzzle::grid_width(*b), bh = puzzle::grid_height(*b);
  const std::vector<std::string> cells = {std::to_string(bw), std::to_string(bh)};
  if (!r) return taut::TrFormat("A %1$d by %2$d board, a tougher puzzle.", cells);
  const int boss_area = bw * bh, here = puzzle::grid_width(*r) * puzzle::grid_height(*r);
  if (boss_area > here) return taut::TrFormat("A bigger board: %1$d by %2$d, a tougher puzzle.", cells);
  if (boss_area < here) return taut::TrFormat("A smaller board: %1$d by %2$d, a tougher puzzle.", cells);
  return taut::TrFormat("A %1$d by %2$d board like this one, a tougher puzzle.", cells);
}

// The boss offer: one card holding everything it asks, its two answers included. The card and
// the two buttons pop in one after the other (the pop-up's own order).
taut::PopUpManager& build_boss_popup(engine::Scene& scene, GameObject& canvas, const Sprites& sp,
                                     const GameSceneConfig& config, const taut::Progress& progress) {
  GameObject& popup = ui::stretch(canvas, "BossPopUp");
  auto& popup_bg = ui::image(popup, L::kOfferDimmer);
  popup_bg.raycast_target = true;
  popup_bg.color.a = 0;
  const Vec2 card{880, 860};
  GameObject& offer_card = ui::rect(popup, "OfferCard", {0.5f, 0.5f}, {0, 0}, card);
  ui::image(offer_card, L::kCard, 60);
  ui::image(ui::rect(offer_card, "OfferCrown", {0.5f, 1}, {0, -110}, {180, 140}), L::kBoss, 0, sp.crown);
  ui::label(offer_card, "OfferTitle", taut::Tr("A boss level appears!"), {0.5f, 0.5f}, {0, 180}, {820, 110}, 70, L::kInk, true);
  ui::label(offer_card, "OfferSub", boss_offer_line(config, progress), {0.5f, 0.5f}, {0, 70}, {800, 100}, 42,
            L::kInkSoft);
  GameObject& popup_mgr_obj = scene.create_object("PopUpManager");
  auto& popup_mgr = popup_mgr_obj.add_component<taut::PopUpManager>();
  // The answers are the card's own children in its lower half: drawn after it, and scaled with it,
  // so they never part from it as the card pops in or shrinks away.
  GameObject& boss_play = ui::button(offer_card, C::kBossPlay, taut::Tr("Play boss"), {0.5f, 0.5f}, {0, -110}, {560, 160}, L::kBoss,
                                     L::kTextLight, [&popup_mgr] { popup_mgr.PlayButtonClicked(); }, &popup_mgr);
  GameObject& no_thanks = ui::button(offer_card, C::kNoThanks, taut::Tr("No thanks"), {0.5f, 0.5f}, {0, -300}, {440, kRoundControl},
                                     L::kCardShade, L::kInk, [&popup_mgr] { popup_mgr.NoThanksClicked(); }, &popup_mgr, 50);
  popup_mgr.popUp = engine::Ref<GameObject>(&popup);
  popup_mgr.bg = engine::Ref<engine::Image>(&popup_bg);
  popup_mgr.bgAlpha = L::kOfferDimmer.a;
  popup_mgr.UIObjs = {engine::Ref<GameObject>(&offer_card), engine::Ref<GameObject>(&boss_play),
                      engine::Ref<GameObject>(&no_thanks)};
  // Elements wait at zero size until their turn to pop in.
  for (auto& el : popup_mgr.UIObjs) el->transform().set_local_scale({0, 0, 0});
  popup.set_active(false);
  return popup_mgr;
}

void wire_screens(taut::UIManager& ui, const Menu& menu, const GamePanel& game, GameObject& win, GameObject& lose) {
  ui.GamePanel = engine::Ref<GameObject>(&game.panel);
  ui.MenuPanel = engine::Ref<GameObject>(&menu.panel);
  ui.WinPanel = engine::Ref<GameObject>(&win);
  ui.LosePanel = engine::Ref<GameObject>(&lose);
  ui.CoinText = engine::Ref<engine::Text>(&game.coin_text);
  ui.GemText = engine::Ref<engine::Text>(&game.gem_text);
}

void wire_boss_level(taut::SceneManagement& sm, taut::PopUpManager& popup, const BossBanner& banner, const Menu& menu) {
  sm.bossLevelPopup = engine::Ref<taut::PopUpManager>(&popup);
  sm.bossLevelPanel = engine::Ref<GameObject>(&banner.panel);
  sm.bossLevelObjects = engine::Ref<GameObject>(&banner.decor);
  // The menu's level caption is hidden in a boss level.
  sm.deavtiveObjcetsInBossLevel = {engine::Ref<GameObject>(menu.panel.transform().child(2))};
}

// Where the board would be, when no level could be loaded: a word instead of an empty board.
// With the way on under it: the next level, the counter passing over this one, or back to the
// levels from a board off the path. Undo, Hint and Redo go, with nothing to work on.
void build_level_message(GameObject& canvas, taut::SceneManagement& sm, const GameSceneConfig& config) {
  auto& text = ui::label(canvas, "LevelMessage", "", {0.5f, 0.5f}, {0, 120}, {1000, 300}, 48, L::kNumberRed, true);
  text.game_object().set_active(false);
  sm.levelMessage = engine::Ref<engine::Text>(&text);
  engine::Engine& engine = canvas.scene().engine();
  GameObject& way_on = sm.IsSideBoard()
                           ? ui::button(canvas, C::kGoOn, taut::Tr("Back to the levels"), {0.5f, 0.5f}, {0, -160}, {620, 160},
                                        L::kAccent, L::kInk, [&engine, config] { back_to_levels(engine, config); }, &sm)
                           : ui::button(canvas, C::kGoOn, taut::Tr("Next level"), {0.5f, 0.5f}, {0, -160}, {620, 160},
                                        L::kAccent, L::kInk, [&sm] { sm.SkipLevel(); }, &sm);
  way_on.set_active(false);
  sm.levelWayOn = engine::Ref<GameObject>(&way_on);
  for (const char* name : {C::kUndo, C::kHint, C::kRedo})
    if (GameObject* o = canvas.scene().find(name, true)) sm.playControls.emplace_back(o);
}

// The board keeps clear of every control shown over it.
void keep_board_clear(engine::Scene& scene, const GamePanel& game, const BossBanner& banner) {
  if (auto* rig = scene.find_object_of_type<CameraRig>())
    rig->keep_clear = {engine::Ref<GameObject>(&game.panel), engine::Ref<GameObject>(&banner.panel),
                       engine::Ref<GameObject>(&banner.decor), engine::Ref<GameObject>(scene.find("UnsavedText", true))};
}

// Last on the canvas, so it shows over every screen while saving fails. In play it stands above
// the play controls and the hint's reason line, where the board keeps clear of it.
void build_save_warning(engine::Scene& scene, GameObject& canvas) {
  auto& unsaved = ui::label(canvas, "UnsavedText", "", {0.5f, 0}, {0, 610}, {1040, 110}, 36, L::kNumberRed, true);
  unsaved.game_object().set_active(false);
  scene.create_object("SaveWarning").add_component<taut::SaveWarning>().label = engine::Ref<engine::Text>(&unsaved);
}

// The clock stops while the board cannot be played: under the menu and the boss offer, which
// cover it. The walkthrough's closing word sits beside the board and leaves it playable, so the
// clock runs on under it. It reports on the win card.
void build_level_timer(engine::Scene& scene, const Menu& menu, const WinPanel& win, taut::PopUpManager& popup) {
  auto& timer = scene.create_object("LevelTimer").add_component<taut::LevelTimer>();
  timer.pausedBy = {engine::Ref<GameObject>(&menu.panel), popup.popUp};
  timer.winText = engine::Ref<engine::Text>(&win.time);
  if (auto* daily = scene.find_object_of_type<DailyPlay>()) daily->timer = engine::Ref<taut::LevelTimer>(&timer);
}

// Keyboard play: a ring that marks the post under the cursor, and the buttons Enter presses, the
// front pop-up's first.
void build_keyboard_play(engine::Scene& scene, taut::SceneManagement& sm) {
  GameObject& root = scene.create_object("KeyboardPlay");
  auto& keys = root.add_component<taut::KeyboardPlay>();
  keys.history = engine::Ref<taut::BandHistory>(scene.find_object_of_type<taut::BandHistory>());
  keys.hints = engine::Ref<taut::Hints>(scene.find_object_of_type<taut::Hints>());
  keys.sceneManagement = engine::Ref<taut::SceneManagement>(&sm);
  GameObject& mark = scene.create_object("KeyCursor", &root);
  mark.transform().set_local_scale({0.42f, 0.02f, 0.42f});
  auto& disc = mark.add_component<engine::MeshRenderer>();
  disc.mesh = engine::MeshKind::Cylinder;
  disc.material = engine::make_material("key-cursor", L::kAccent, true);
  mark.set_active(false);
  keys.cursorMark = engine::Ref<GameObject>(&mark);
  // The board code's card stands over the win card, so Enter closes it before it goes on.
  for (const char* name : {C::kClosing, C::kBossPlay, C::kCodeClose, C::kNext, C::kRetry, C::kPlay})
    if (GameObject* o = scene.find(name, true))
      if (auto* b = o->get_component<engine::Button>()) keys.enterButtons.emplace_back(b);
}

// What a screen reader hears: the board, the cursor's cell, the controls and what happens.
void build_narrator(engine::Scene& scene, GameObject& canvas) {
  auto& narrator = scene.create_object("Narrator").add_component<taut::Narrator>();
  narrator.keyboard = engine::Ref<taut::KeyboardPlay>(scene.find_object_of_type<taut::KeyboardPlay>());
  narrator.hints = engine::Ref<taut::Hints>(scene.find_object_of_type<taut::Hints>());
  narrator.canvas = engine::Ref<GameObject>(&canvas);
  narrator.controlLabels = {{C::kSound, taut::Tr("Sound")},
                            {C::kGear, taut::Tr("Settings")},
                            {C::kSettingsVolumeDown, taut::Tr("Volume down")},
                            {C::kSettingsVolumeUp, taut::Tr("Volume up")},
                            {C::kVibrate, taut::Tr("Vibration")},
                            {C::kRestart, taut::Tr("Restart")},
                            {C::kClosing, taut::Tr("OK")}};
}

}  // namespace

void build_start_scene(engine::Scene& scene) {
  GameObject& cam = scene.create_object("Main Camera");
  cam.tag = engine::kMainCameraTag;
  cam.add_component<engine::Camera>().background = L::kBackground;
  GameObject& boot = scene.create_object("Startup");
  boot.add_component<taut::FB_Initialize>();
  boot.add_component<taut::GA_Initialize>();
  boot.add_component<taut::FirstSceneLoad>();
}

// The settings panel, from the menu and from the board's gear: the two toggles, the volume, what
// comes after the last level, and forgetting everything saved behind a second tap. Each control
// names its state. Over the board it takes every touch, and the board takes none while it is open.
void build_settings_panel(engine::Scene& scene, GameObject& canvas, GameObject& menu, taut::SceneManagement& sm,
                          const GameSceneConfig& config, const PanelOpener& open_settings) {
  GameObject& panel = ui::stretch(canvas, "SettingsPanel");
  ui::image(panel, L::kDimmer).raycast_target = true;
  // One row a control, each a finger high and a finger's gap below the last.
  constexpr float kRow = kRoundControl + 24;
  constexpr float kFirstRow = -290;
  constexpr int kRows = 7;
  auto row = [&](int i) { return Vec2{0, kFirstRow - kRow * static_cast<float>(i)}; };
  GameObject& card = ui::rect(panel, "SettingsCard", {0.5f, 0.5f}, {0, 0}, {900, 1340 + kRow * (kRows - 5)});
  ui::image(card, L::kCard, 60);
  ui::label(card, "SettingsTitle", taut::Tr("Settings"), {0.5f, 1}, {0, -110}, {800, 120}, 84, L::kInk, true);
  auto* settings = scene.find_object_of_type<taut::Settings>();
  engine::Engine& engine = scene.engine();
  auto caption = [&scene](const char* name) -> engine::Text* {
    engine::GameObject* label = scene.find(std::string(name) + "Label", true);
    return label ? label->get_component<engine::Text>() : nullptr;
  };
  // Every caption from the saved values, after each change.
  const bool system_motion = config.reduced_motion;
  auto refresh = [&scene, &sm, caption, system_motion] {
    if (auto* t = caption(C::kSettingsSound)) t->text = taut::Tr(sm.progress.sound == 0 ? "Sound: on" : "Sound: off");
    if (auto* t = caption(C::kSettingsVibration)) t->text = taut::Tr(sm.progress.vibrate == 0 ? "Vibration: on" : "Vibration: off");
    if (auto* t = caption(C::kSettingsAfterLast))
      t->text = taut::Tr(sm.progress.replayPack ? "After the last level: replay the pack" : "After the last level: new boards");
    if (GameObject* o = scene.find(C::kSettingsVolume, true))
      if (auto* t = o->get_component<engine::Text>()) t->text = taut::TrFormat("Volume: %d%%", {std::to_string(sm.progress.volume)});
    if (auto* t = caption(C::kSettingsMotion))
      t->text = taut::Tr(sm.progress.ReducedMotion(system_motion) ? "Motion: reduced" : "Motion: full");
  };
  const Vec2 size{780, kRoundControl};
  ui::button(card, C::kSettingsSound, "", {0.5f, 1}, row(0), size, L::kCardShade, L::kInk,
             [settings, refresh] { if (settings) settings->SoundOnOff(); refresh(); }, &sm, kCaption);
  // The volume in steps, softer at the left and louder at the right, the level between them.
  const float step_x = (size.x - kRoundControl) * 0.5f;
  ui::button(card, C::kSettingsVolumeDown, taut::Tr("\xe2\x80\x93" /* a dash for minus, which the font has */), {0.5f, 1}, row(1) - Vec2{step_x, 0},
             {kRoundControl, kRoundControl}, L::kCardShade, L::kInk,
             [settings, refresh] { if (settings) settings->ChangeVolume(-1); refresh(); }, &sm, 80);
  ui::label(card, C::kSettingsVolume, "", {0.5f, 1}, row(1), {size.x - 2 * (kRoundControl + 24), kRoundControl}, 46,
            L::kInk, true);
  ui::button(card, C::kSettingsVolumeUp, taut::Tr("+"), {0.5f, 1}, row(1) + Vec2{step_x, 0}, {kRoundControl, kRoundControl},
             L::kCardShade, L::kInk, [settings, refresh] { if (settings) settings->ChangeVolume(1); refresh(); }, &sm, 80);
  ui::button(card, C::kSettingsVibration, "", {0.5f, 1}, row(2), size, L::kCardShade, L::kInk,
             [settings, refresh] { if (settings) settings->VibrateOnOff(); refresh(); }, &sm, kCaption);
  ui::button(card, C::kSettingsAfterLast, "", {0.5f, 1}, row(3), size, L::kCardShade, L::kInk,
             [&sm, &engine, refresh] {
               sm.progress.SetReplayPack(engine.prefs(), !sm.progress.replayPack);
               refresh();
             }, &sm, kCaption);
  // The second tap, in the place of the first.
  GameObject& confirm = ui::button(card, C::kSettingsResetYes, taut::Tr("Yes, forget every level and record"), {0.5f, 1},
                                   row(4), size, L::kNumberRed, L::kTextLight, [&engine, config] {
                                     engine.prefs().delete_all();
                                     engine::log_info("[game] progress reset");
                                     back_to_levels(engine, config);
                                   }, &sm, kCaption);
  confirm.set_active(false);
  GameObject& reset = ui::button(card, C::kSettingsReset, taut::Tr("Reset progress"), {0.5f, 1}, row(4), size, L::kCardShade,
                                 L::kNumberRed, [&scene, &confirm] {
                                   if (GameObject* first = scene.find(C::kSettingsReset)) first->set_active(false);
                                   confirm.set_active(true);
                                 }, &sm, kCaption);
  // The language: the system's, then each in turn. The scene is made again in the new one, from
  // the menu.
  ui::button(card, C::kSettingsLanguage, taut::LanguageCaption(sm.progress.language), {0.5f, 1}, row(5), size,
             L::kCardShade, L::kInk, [&sm, &engine, config] {
               sm.progress.SetLanguage(engine.prefs(), taut::NextLanguageChoice(sm.progress.language));
               if (config.run) config.run->menu_shown = false;
               engine.load_scene(taut::kGameScene);
             }, &sm, kCaption);
  // Motion: the first tap turns around what the system asked for, from the board behind the menu on.
  ui::button(card, C::kSettingsMotion, "", {0.5f, 1}, row(6), size, L::kCardShade, L::kInk,
             [&scene, &sm, &engine, refresh, system_motion] {
               sm.progress.SetReducedMotion(engine.prefs(), !sm.progress.ReducedMotion(system_motion));
               use_motion(scene, sm.progress.ReducedMotion(system_motion));
               refresh();
             }, &sm, kCaption);
  ui::button(card, C::kSettingsClose, taut::Tr("Close"), {0.5f, 0}, {0, 120}, {420, kRoundControl}, L::kAccent, L::kInk,
             [&panel, &reset, &confirm] {
               confirm.set_active(false);
               reset.set_active(true);
               panel.set_active(false);
             }, &sm, kCaption);
  panel.set_active(false);
  *open_settings = [&panel, refresh] {
    refresh();
    panel.set_active(true);
  };
  ui::button(menu, C::kSettings, taut::Tr("Settings"), {0.5f, 0.5f}, {-220, -660}, {400, kRoundControl}, L::kPanel, L::kMuted,
             [open_settings] { (*open_settings)(); }, &sm, 46);
  // While it is open over the board, the board takes no touch or key.
  if (auto* input = scene.find_object_of_type<taut::InputController>()) input->coveredBy.emplace_back(&panel);
}

// Every hint taken goes into the statistics at once; the daily's are counted in its own line
// when it is won.
void count_level_hints(engine::Scene& scene, taut::SceneManagement& sm, const GameSceneConfig& config) {
  if (config.run && config.run->daily && sm.IsSideBoard()) return;
  if (auto* hints = scene.find_object_of_type<taut::Hints>())
    hints->OnHintShown.add(sm, [&sm, &engine = scene.engine()] { sm.progress.CountLevelHint(engine.prefs()); }, "CountLevelHint");
}

// The statistics panel, from the menu: one line each, written from the saved record when it opens.
void build_statistics_panel(GameObject& canvas, GameObject& menu, taut::SceneManagement& sm,
                            const GameSceneConfig& config) {
  GameObject& panel = ui::stretch(canvas, "StatisticsPanel");
  ui::image(panel, L::kDimmer).raycast_target = true;
  GameObject& card = ui::rect(panel, "StatisticsCard", {0.5f, 0.5f}, {0, 0}, {900, 1160});
  ui::image(card, L::kCard, 60);
  ui::label(card, "StatisticsTitle", taut::Tr("Statistics"), {0.5f, 1}, {0, -110}, {800, 120}, 84, L::kInk, true);
  // Five totals and one line for each board size.
  constexpr int kLines = 10;
  std::vector<engine::Text*> lines;
  for (int i = 0; i < kLines; ++i)
    // The lines of the board sizes say the most, in a smaller hand.
    lines.push_back(&ui::label(card, "StatisticsLine" + std::to_string(i), "", {0.5f, 1}, {0, -230 - 76.0f * i},
                               {840, 70}, i < 5 ? 42 : 34, i < 5 ? L::kInk : L::kInkSoft, i < 5));
  ui::button(card, C::kStatisticsClose, taut::Tr("Close"), {0.5f, 0}, {0, 120}, {420, kRoundControl}, L::kAccent, L::kInk,
             [&panel] { panel.set_active(false); }, &sm, kCaption);
  panel.set_active(false);
  ui::button(menu, C::kStatistics, taut::Tr("Statistics"), {0.5f, 0.5f}, {220, -660}, {400, kRoundControl}, L::kPanel, L::kMuted,
             [&panel, &sm, lines, today = config.today, sizes = taut::LevelSizes{config.regular_sizes, config.boss_sizes}] {
               const std::vector<std::string> text = taut::StatisticsLines(taut::ComputeStatistics(sm.progress, today, sizes));
               for (std::size_t i = 0; i < lines.size(); ++i) lines[i]->text = i < text.size() ? text[i] : "";
               panel.set_active(true);
             }, &sm, 46);
}

// The ring shown while a board past the pack is still being made, and what waits for it. The
// screen it stands on is up for the whole wait: the board takes no touch or key under it, and the
// play controls, which have nothing to work on yet, are away.
void build_board_maker(engine::Scene& scene, GameObject& canvas, taut::SceneManagement& sm,
                       const GameSceneConfig& config) {
  GameObject& waiting = ui::stretch(canvas, "MakingBoardScreen");
  GameObject& ring = ui::rect(waiting, "MakingBoard", {0.5f, 0.5f}, {0, 0}, {700, 420});
  ui::image(ring, L::kCard, 60);
  GameObject& spinner = ui::rect(ring, "MakingBoardRing", {0.5f, 0.5f}, {0, 60}, {120, 120});
  ui::image(spinner, L::kAccent, 30);
  ui::label(ring, "MakingBoardText", taut::Tr("Making a new board"), {0.5f, 0.5f}, {0, -110}, {660, 90}, 48, L::kInk, true);
  ring.set_active(false);
  waiting.set_active(false);
  auto& maker = scene.create_object("BoardMaker").add_component<BoardMaker>();
  maker.maker = config.maker;
  maker.sceneManagement = engine::Ref<taut::SceneManagement>(&sm);
  maker.waiting = engine::Ref<GameObject>(&waiting);
  maker.ring = engine::Ref<GameObject>(&ring);
  maker.spinner = engine::Ref<GameObject>(&spinner);
  if (auto* input = scene.find_object_of_type<taut::InputController>()) input->coveredBy.emplace_back(&waiting);
}

void build_game_scene(engine::Scene& scene, const GameSceneConfig& config) {
  // The saved progress is read once, here; the scene's components take it from SceneManagement.
  const taut::Progress progress = taut::Progress::Read(scene.engine().prefs());
  taut::UseLanguage(taut::ChooseLanguage(progress.language, config.languages));
  // A board past the pack that is done is published before SceneManagement looks for it; the
  // run's first one is waited for, as the level files are.
  engine::Engine& engine = scene.engine();
  const int n = progress.RawLevel();
  const bool made = !progress.isBossLevel && taut::SceneManagement::IsMadeLevel(progress, n, std::max(1, config.max_level));
  const std::string side = config.run ? config.run->side_board : "";
  const std::string needed = !side.empty() ? side : made ? taut::generated_level_template(n) : "";
  const bool first_load = config.run && !config.run->menu_shown;
  if (config.maker) {
    if (side.empty() && made) config.maker->want(n);
    if (!side.empty() && config.run->daily) config.maker->want_daily(*config.run->daily);
    config.maker->publish(engine, needed, first_load);
  }
  // A load that waits for its board is loaded again: the menu waits for that one.
  const bool pending = !needed.empty() && !engine.has_template(needed);
  const bool menu_shown = !config.run || !config.run->menu_shown;
  if (config.run && !pending) config.run->menu_shown = true;
  Sprites sp;
  build_camera(scene);
  Managers m = build_managers(scene, sp, menu_shown);
  build_boards(scene, m.gc);
  GameObject& canvas = build_canvas(scene);
  taut::SceneManagement& sm = build_scene_management(scene, config, progress);
  // A player who has not won a daily for a while still keeps no line older than a year.
  sm.progress.SummariseOldDailies(engine.prefs(), config.today);
  Menu menu = build_menu(canvas, m.ui, progress, config);
  const PanelOpener open_settings = std::make_shared<std::function<void()>>();
  GamePanel game = build_game_panel(scene, canvas, sm, sp, open_settings);
  build_hints(scene, game.panel);
  count_level_hints(scene, sm, config);
  build_history(scene, game.panel);
  build_celebration(scene, canvas, sm, progress.ReducedMotion(config.reduced_motion));
  WinPanel win = build_win_panel(canvas, sm, sp, config);
  GameObject& lose = build_lose_panel(canvas, sm);
  BossBanner banner = build_boss_banner(canvas, sm, sp);
  taut::PopUpManager& popup = build_boss_popup(scene, canvas, sp, config, progress);
  wire_screens(m.ui, menu, game, win.panel, lose);
  if (side.empty()) build_first_run_walkthrough(scene, config, progress, canvas, menu, win.panel, menu_shown);
  build_level_message(canvas, sm, config);
  build_board_maker(scene, canvas, sm, config);
  build_settings_panel(scene, canvas, menu.panel, sm, config, open_settings);
  build_statistics_panel(canvas, menu.panel, sm, config);
  build_level_select(canvas, menu.panel, sm, config);
  build_save_warning(scene, canvas);
  wire_boss_level(sm, popup, banner, menu);
  keep_board_clear(scene, game, banner);
  build_level_timer(scene, menu, win, popup);
  build_keyboard_play(scene, sm);
  build_narrator(scene, canvas);
  // Once every hand is made.
  const bool reduced_motion = progress.ReducedMotion(config.reduced_motion);
  use_motion(scene, reduced_motion);
  if (reduced_motion) engine::log_info("[game] motion reduced");
}

}  // namespace scenes
