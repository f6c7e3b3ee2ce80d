// The first-run walkthrough's scene data: one tutorial of three stages and the modules they switch
// on. Screen-space modules sit on the game's canvas (only a canvas draws and routes touches); the
// manager, its stages and the world-space hand sit under the "Walkthrough" root.
#include "scenes/Walkthrough.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/BoardSpace.h"
#include "core/Language.h"
#include "platform/Component.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scenes/ControlNames.h"
#include "scenes/Look.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialModule_CutOutMask.h"
#include "tutorial/TutorialModule_DynamicHand.h"
#include "tutorial/TutorialModule_PopUp.h"
#include "tutorial/TutorialStage.h"

namespace scenes {

namespace TS = QUENTARO::TUTORIAL_SYSTEM;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// What a designer would tune.
// Light enough that the title and the words under it stay readable: the see-through window and
// the glow behind the play control are what draw the eye.
const Color kTint = Color::rgb(0x0B1020, 0.3f);
const Color kCard = Color::rgb(0xF7F3EA);
const Color kInk = Color::rgb(0x1D2433);
const Color kAccent = Color::rgb(0xFFB547);
constexpr float kHolePadding = 36;    // reference pixels around the play control
constexpr float kMaskRadius = 1;      // the window's corners as round as its height allows
constexpr float kCover = 4000;        // reaches past any screen edge, in reference pixels
constexpr float kHandSize = 1.1f;     // world units
// Where the index finger's tip is on the hand picture, as a share of its size from the centre:
// the tip, not the middle of the picture, goes to the post.
const Vec2 kHandTip{-0.1f, 0.4f};  // between the raised finger and the pressed one
constexpr float kHandBandWidth = 0.13f;  // as wide as a band
constexpr float kHintDelay = 0.3f;
constexpr float kClosingDelay = 0.6f;  // let the new board come in first
const char* const kDragText = "Drag from a post to stretch a band over the number";
const char* const kClosingText = "Nice! Cover every number to win.";

engine::RectTransform& rect(GameObject& obj, Vec2 pos, Vec2 size) {
  auto& rt = obj.add_component<engine::RectTransform>();
  rt.set({0.5f, 0.5f}, pos, size);
  return rt;
}

GameObject& panel(engine::Scene& s, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color c) {
  GameObject& o = s.create_object(name, &parent);
  rect(o, pos, size);
  auto& img = o.add_component<engine::Image>();
  img.color = c;
  img.corner_radius = 36;
  return o;
}

engine::Text& label(engine::Scene& s, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, float font,
                    Color c) {
  GameObject& o = s.create_object(name, &parent);
  rect(o, pos, size);
  auto& t = o.add_component<engine::Text>();
  t.font_size = font;
  t.color = c;
  return t;
}

// The play control's rectangle in `frame`'s local units (both live on the same canvas).
std::pair<Vec2, Vec2> rect_in(GameObject& frame, GameObject& target) {
  Vec2 centre{0, 0}, size{200, 120};
  if (auto* rt = target.get_component<engine::RectTransform>()) {
    Vec2 m = rt->rect_min(), sz = rt->size();
    Vec3 world = target.transform().transform_point({m.x + sz.x / 2, m.y + sz.y / 2, 0});
    Vec3 local = frame.transform().inverse_transform_point(world);
    centre = {local.x, local.y};
    size = sz;
  }
  return {centre, size};
}

// A full-screen tint with a rounded window over the play control; the four panels close the rest.
// Touches pass through it to every control of the menu.
GameObject& build_mask(engine::Scene& s, GameObject& ui, GameObject* play) {
  GameObject& obj = s.create_object("PlayHighlight", &ui);
  obj.add_component<engine::RectTransform>().stretch();
  auto& mask = obj.add_component<TS::TutorialModule_CutOutMask>();

  // The window: tint in its corners only, so the play control shows through a rounded hole.
  GameObject& hole = s.create_object("MaskObject", &obj);
  rect(hole, {0, 0}, {0, 0});
  auto& hole_img = hole.add_component<engine::Image>();
  hole_img.type = engine::ImageType::Sliced;
  hole_img.sprite = engine::make_sprite("RoundedHole", engine::SpriteShape::RoundedHole, {128, 128}, 48);

  auto piece = [&](const char* name) -> engine::Image& {
    GameObject& p = s.create_object(name, &obj);
    rect(p, {0, 0}, {0, 0});
    return p.add_component<engine::Image>();
  };
  mask.A = &piece("A");  // above the window
  mask.B = &piece("B");  // below it
  mask.C = &piece("C");  // to its left
  mask.D = &piece("D");  // to its right
  mask.MaskObject = &hole_img;
  mask.Parent = obj.get_component<engine::RectTransform>();
  mask.MaskRadius = kMaskRadius;
  mask.MaskColor = kTint;
  // The tint only points the way: a new player who would rather look at the daily, the settings or
  // the statistics first can, and comes back to this menu with the play control still shown.
  mask.RaycastTarget = false;
  if (play) fit_play_highlight(obj, *play);
  else {
    mask.HoleScale = {200 + 2 * kHolePadding, 120 + 2 * kHolePadding};
    mask.on_edit();
  }
  // The window's rectangle covers the play control: it must not catch the touch meant for it.
  hole_img.raycast_target = false;
  return obj;
}

// A pop-up with its panel as first child; `button_caption` empty: a message only.
TS::TutorialModule_PopUp& build_popup(engine::Scene& s, GameObject& ui, const std::string& name, Vec2 pos,
                                      const char* text, const std::string& button_caption, float delay) {
  GameObject& obj = s.create_object(name, &ui);
  const Vec2 size{900, button_caption.empty() ? 220.0f : 400.0f};
  rect(obj, pos, size);  // as big as its card: the board keeps clear of it
  auto& popup = obj.add_component<TS::TutorialModule_PopUp>();
  GameObject& card = panel(s, obj, name + "Panel", {0, 0}, size, kCard);
  popup.contentText = &label(s, card, name + "Message", {0, button_caption.empty() ? 0.0f : 80.0f}, {820, 180}, 50, kInk);
  popup.content = text;
  if (!button_caption.empty()) {
    // As tall as every other control: a finger's width on the smallest phones.
    GameObject& b = panel(s, card, name + "Button", {0, -110}, {320, 148}, kAccent);
    b.get_component<engine::Image>()->raycast_target = true;
    b.add_component<engine::Button>();
    popup.buttonText = &label(s, b, name + "Caption", {0, 0}, {320, 148}, 50, kInk);
    popup.buttonText->bold = true;  // as every other control's caption
    popup.button = button_caption;
  }
  popup.PopUpType = TS::PopUpType::Scale;
  popup.startDelay = delay;
  popup.on_edit();
  return popup;
}

// Stage events switch module objects on and off; the stages refer to nothing else of the game.
// A stage may end while its start still waits out its frame (Play pressed at once): its modules
// then stay off, or the play highlight would cover the board.
void show_on_start(TS::TutorialStage& stage, GameObject& module) {
  engine::Ref<TS::TutorialStage> owner(&stage);
  stage.OnStageStart.add(module, [&module, owner] {
    if (!owner || !owner->StageIsCompleted) module.set_active(true);
  }, module.name + ".SetActive(true)");
}
void hide_on_end(TS::TutorialStage& stage, GameObject& module) {
  stage.OnStageEnd.add(module, [&module] { module.set_active(false); }, module.name + ".SetActive(false)");
}

// The stages in the order build_walkthrough makes them.
constexpr int kPlayStage = 0;
constexpr int kDragStage = 1;
constexpr int kClosingStage = 2;
constexpr int kFirstRunTutorial = 0;

}  // namespace

void HandBand::SetStill(bool on) {
  if (still_ == on) return;
  still_ = on;
  TS::TutorialModule_DynamicHand* g = gesture.get();
  if (!g) return;
  // The gesture's loop starts whenever the hand is switched on; kept still, it is not, and one
  // under way is ended where it stands and put back in its pose.
  g->set_enabled(!on);
  if (!on) return;
  g->stop_all_routines();
  if (engine::SpriteRenderer* picture = g->hand.get()) picture->transform().set_local_scale(Vec3::one());
  if (GameObject* press = g->transform().child(0)) press->transform().set_local_scale(Vec3::one());
}

void HandBand::on_late_update() {
  GameObject* a = from.get();
  GameObject* h = hand.get();
  engine::LineRenderer* l = line.get();
  if (!a || !h || !l) return;
  Vec3 p = a->transform().position(), q = h->transform().position();
  if (TS::TutorialModule_DynamicHand* g = gesture.get(); still_ && g) {
    // Pressed on the first post, with the band it would stretch drawn whole to the last; a tap
    // presses in place.
    h->transform().set_position(p + g->offset);
    if (engine::SpriteRenderer* picture = g->hand.get()) picture->sprite = g->clickHand;
    if (GameObject* press = g->transform().child(0)) press->transform().set_local_scale(Vec3::one() * 0.9f);
    GameObject* b = g->B.get();
    q = b && g->HandMovementType == TS::HandMovementType::Movement ? b->transform().position() : p;
  }
  const float y = taut::board::kBandHeight;
  if (std::fabs(p.x - q.x) < 0.05f && std::fabs(p.z - q.z) < 0.05f) {
    l->set_position_count(0);
    return;
  }
  l->set_position_count(5);
  l->set_positions({{p.x, y, p.z}, {q.x, y, p.z}, {q.x, y, q.z}, {p.x, y, q.z}, {p.x, y, p.z}});
}

namespace {
// The picture's middle from the fingertip, hanging below it or turned round above it.
Vec3 picture_offset(bool above) {
  const engine::Quat facing = engine::Quat::euler({look::kCameraPitch, 0, 0});
  const float sign = above ? 1.0f : -1.0f;
  return facing * Vec3{sign * kHandTip.x * kHandSize, sign * kHandTip.y * kHandSize, 0};
}

}  // namespace

bool HandAside::Covers(bool hang_above) const {
  GameObject* tip = hand.get();
  auto* cam = scene().find_object_of_type<engine::Camera>();
  if (!tip || !cam || numbers.empty()) return false;
  const Vec3 at = tip->transform().position();
  const Vec3 middle = cam->world_to_screen(at + picture_offset(hang_above));
  const Vec3 right = cam->world_to_screen(at + cam->transform().right());
  const float ppu = std::hypot(right.x - cam->world_to_screen(at).x, right.y - cam->world_to_screen(at).y);
  const float half = kHandSize * 0.5f * ppu * 0.8f;  // the drawn hand fills most of its square
  const float disc = look::kBadgeDisc * 0.5f * ppu;
  for (const Vec3& n : numbers) {
    const Vec3 p = cam->world_to_screen(n);
    const float dx = std::max(std::fabs(p.x - middle.x) - half, 0.0f), dy = std::max(std::fabs(p.y - middle.y) - half, 0.0f);
    if (dx * dx + dy * dy < disc * disc) return true;
  }
  return false;
}

void HandAside::Hang(bool hang_above) {
  above = hang_above;
  GameObject* p = picture.get();
  if (!p) return;
  const engine::Quat facing = engine::Quat::euler({look::kCameraPitch, 0, 0});
  p->transform().set_local_rotation(above ? facing * engine::Quat::euler({0, 0, 180}) : facing);
  p->transform().set_local_position(picture_offset(above));
}

void HandAside::on_late_update() {
  // Turned round only when that clears the numbers and hanging down does not.
  const bool want = Covers(false) && !Covers(true);
  if (want != above) Hang(want);
}

void fit_play_highlight(GameObject& highlight, GameObject& play) {
  auto* mask = highlight.get_component<TS::TutorialModule_CutOutMask>();
  if (!mask) return;
  auto [centre, size] = rect_in(highlight, play);
  size = size + Vec2{2 * kHolePadding, 2 * kHolePadding};
  const float x0 = centre.x - size.x / 2, x1 = centre.x + size.x / 2;
  const float y0 = centre.y - size.y / 2, y1 = centre.y + size.y / 2;
  auto cover = [](engine::Image* piece, float ax0, float ay0, float ax1, float ay1) {
    if (auto* rt = piece ? piece->game_object().get_component<engine::RectTransform>() : nullptr)
      rt->set({0.5f, 0.5f}, {(ax0 + ax1) / 2, (ay0 + ay1) / 2}, {ax1 - ax0, ay1 - ay0});
  };
  cover(mask->A.get(), -kCover, y1, kCover, kCover);
  cover(mask->B.get(), -kCover, -kCover, kCover, y0);
  cover(mask->C.get(), -kCover, y0, x0, y1);
  cover(mask->D.get(), x1, y0, kCover, y1);
  mask->HolePosition = centre;
  mask->HoleScale = size;
  // Laying the mask out again sets every piece's touch flag; the window's own stays off.
  mask->on_edit();
  if (engine::Image* hole = mask->MaskObject.get()) hole->raycast_target = false;
}

TS::TutorialModule_DynamicHand& build_pointing_hand(engine::Scene& s, GameObject& root, const std::string& name,
                                                    const std::string& ends, Vec3 from, Vec3 to,
                                                    std::vector<Vec3> keep_clear) {
  GameObject& a = s.create_object(ends + "From", &root);
  a.transform().set_position(from);
  GameObject& b = s.create_object(ends + "To", &root);
  b.transform().set_position(to);

  GameObject& obj = s.create_object(name, &root);
  obj.transform().set_position(from);
  auto& hand = obj.add_component<TS::TutorialModule_DynamicHand>();
  GameObject& press = s.create_object(ends + "Press", &obj);
  GameObject& picture = s.create_object(ends + "Picture", &press);
  // Facing the camera, so it is drawn at its true shape, with the finger's tip on the hand's place.
  const engine::Quat facing = engine::Quat::euler({look::kCameraPitch, 0, 0});
  picture.transform().set_local_rotation(facing);
  picture.transform().set_local_position(picture_offset(false));
  auto& sprite = picture.add_component<engine::SpriteRenderer>();
  sprite.size = {kHandSize, kHandSize};
  sprite.sorting_order = 100;
  GameObject& trail = s.create_object(ends + "Band", &obj);
  auto& line = trail.add_component<engine::LineRenderer>();
  line.width = kHandBandWidth;
  line.sorting_order = 99;
  line.material = engine::make_material(ends + "-band", look::band_palette()[1], true);
  auto& band = trail.add_component<HandBand>();
  band.from = engine::Ref<GameObject>(&a);
  band.hand = engine::Ref<GameObject>(&obj);
  band.line = engine::Ref<engine::LineRenderer>(&line);
  band.gesture = engine::Ref<TS::TutorialModule_DynamicHand>(&hand);
  auto& aside = obj.add_component<HandAside>();
  aside.hand = engine::Ref<GameObject>(&obj);
  aside.picture = engine::Ref<GameObject>(&picture);
  aside.numbers = std::move(keep_clear);
  hand.TransformSpace = TS::TransformSpaceType::ThreeD;
  hand.HandMovementType = TS::HandMovementType::Movement;
  hand.A = &a;
  hand.B = &b;
  hand.offset = {};
  hand.speed = 1;
  hand.normalHand = engine::make_sprite("Hand", engine::SpriteShape::Hand);
  hand.clickHand = engine::make_sprite("HandPressed", engine::SpriteShape::HandPressed);
  hand.hand = &sprite;
  sprite.sprite = hand.normalHand;
  return hand;
}

void fit_walkthrough_to_screen(engine::PreferenceStore& prefs, bool menu_shown) {
  if (prefs.get_int(TS::kTutorialsCompletedKey) == 1) return;
  const std::string key = TS::SavedStageIndexKey(kFirstRunTutorial);
  const int saved = prefs.get_int(key);
  // On the menu everything starts again from its play control; on the board the play control's
  // stage is behind the player already.
  const int fitting = menu_shown ? kPlayStage : std::max(saved, kDragStage);
  if (fitting != saved) prefs.set_int(key, fitting);
}

bool walkthrough_done(engine::PreferenceStore& prefs) { return prefs.get_int(TS::kTutorialsCompletedKey) == 1; }

bool walkthrough_closing_due(engine::PreferenceStore& prefs) {
  return !walkthrough_done(prefs) &&
         prefs.get_int(TS::SavedStageIndexKey(kFirstRunTutorial)) >= kClosingStage;
}

TS::TutorialEventTrigger* build_walkthrough(engine::Scene& s, const WalkthroughRefs& refs) {
  GameObject& root = s.create_object("Walkthrough");
  auto& manager = root.add_component<TS::TutorialManager>();
  manager.DebugMode = true;
  manager.SaveTutorialProgress = true;
  manager.SaveStageProgress = true;

  GameObject& ui = s.create_object("WalkthroughUI", refs.canvas ? refs.canvas : &root);
  ui.add_component<engine::RectTransform>().stretch();

  GameObject& mask = build_mask(s, ui, refs.menu_play_button);
  // Both cards hang a clear gap under the level's caption, their tops level with each other.
  auto& hint = build_popup(s, ui, "DragHint", {0, 610}, taut::Tr(kDragText), "", kHintDelay);
  auto& closing = build_popup(s, ui, controls::kClosingPopUp, {0, 520}, taut::Tr(kClosingText), taut::Tr("OK"), kClosingDelay);
  auto& hand = build_pointing_hand(s, root, "DragHand", "Hand", refs.drag_from, refs.drag_to, refs.drag_numbers);

  GameObject& first_run = s.create_object("FirstRun", &root);
  auto& tutorial = first_run.add_component<TS::Tutorial>();
  tutorial.TutorialName = "First run";

  // 1. The menu: only the play control stands out, and pressing it moves on.
  auto& play = s.create_object("HighlightPlay", &first_run).add_component<TS::TutorialStage>();
  play.TutorialStageName = "Highlight play";
  play.StageStartTrigger = TS::TriggerType::AutomaticRun;
  play.StageEndTrigger = TS::TriggerType::ButtonClick;
  if (refs.menu_play_button) play.EndButtonTarget = refs.menu_play_button->get_component<engine::Button>();
  show_on_start(play, mask);
  hide_on_end(play, mask);
  if (refs.menu_play_glow) {
    show_on_start(play, *refs.menu_play_glow);
    hide_on_end(play, *refs.menu_play_glow);
  }

  // 2. The first number: a hand shows the drag until the first correct match calls the trigger.
  GameObject& matched = s.create_object("FirstMatch", &root);
  auto& first_match = matched.add_component<TS::TutorialEventTrigger>();
  auto& drag = s.create_object("FirstDrag", &first_run).add_component<TS::TutorialStage>();
  drag.TutorialStageName = "First drag";
  drag.StageStartTrigger = TS::TriggerType::AutomaticRun;
  drag.StageEndTrigger = TS::TriggerType::Event;
  drag.EndEventTriggerTarget = &first_match;
  for (GameObject* m : {&hand.game_object(), &hint.game_object()}) {
    show_on_start(drag, *m);
    hide_on_end(drag, *m);
  }

  // 3. A closing word; its button closes it and marks the walkthrough done for good. The first
  // number usually wins the first level, and the win card is no place for it: the scene keeps it
  // off while that card is up, and it shows on the next board (after a press of play, when that
  // board opens on the menu).
  GameObject& closed = s.create_object("ClosingClosed", &root);
  auto& closing_closed = closed.add_component<TS::TutorialEventTrigger>();
  closing.OnNextButtonClicked.add(closing_closed, [&closing_closed] { closing_closed.CallMyEvent(); },
                                  "ClosingClosed.CallMyEvent");
  auto& done = s.create_object("Done", &first_run).add_component<TS::TutorialStage>();
  done.TutorialStageName = "Done";
  done.StageStartTrigger = TS::TriggerType::AutomaticRun;
  if (refs.closing_waits_for_play && refs.menu_play_button) {
    done.StageStartTrigger = TS::TriggerType::ButtonClick;
    done.StartButtonTarget = refs.menu_play_button->get_component<engine::Button>();
  }
  done.StageEndTrigger = TS::TriggerType::Event;
  done.EndEventTriggerTarget = &closing_closed;
  show_on_start(done, closing.game_object());
  if (auto* ok = closing.game_object().get_component_in_children<engine::Button>(true)) {
    ok->on_click.add(closing, [&closing] { closing.CloseMe(); }, "Closing.CloseMe");
    ok->on_click.add(manager, [&manager] { manager.TutorialCompleted(); }, "Walkthrough.TutorialCompleted");
  }

  for (GameObject* m : {&mask, &hint.game_object(), &closing.game_object(), &hand.game_object()}) m->set_active(false);
  return &first_match;
}

}  // namespace scenes
