// Layout rectangles in the style of anchored UI, and the routing of pointer presses to buttons.
#include "platform/UI.h"

#include <algorithm>
#include <cmath>

#include "platform/CacheCheck.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/LookDigest.h"
#include "platform/Scene.h"

namespace engine {

void Canvas::fit(Vec2 screen, ScreenInsets insets) {
  if (!screen_space) return;
  Vec2 ref = reference_resolution;
  landscape_ = turns_with_screen && screen.x > screen.y;
  if (turns_with_screen && (ref.x > ref.y) != landscape_) ref = {ref.y, ref.x};
  // An inset that would leave less than half the screen is taken as a mistake of the front end.
  auto clamp = [](float v, float side) { return std::clamp(v, 0.0f, side * 0.25f); };
  insets = {clamp(insets.top, screen.y), clamp(insets.right, screen.x), clamp(insets.bottom, screen.y),
            clamp(insets.left, screen.x)};
  const float free_x = screen.x - insets.left - insets.right, free_y = screen.y - insets.top - insets.bottom;
  float sx = ref.x > 0 ? free_x / ref.x : 1;
  float sy = ref.y > 0 ? free_y / ref.y : 1;
  // Fit the whole reference frame: portrait layouts stay readable on wide windows.
  scale_ = std::max(0.01f, std::min(sx, sy));
  safe_ = {insets.top / scale_, insets.right / scale_, insets.bottom / scale_, insets.left / scale_};
  Transform& t = transform();
  t.set_local_position({screen.x * 0.5f, screen.y * 0.5f, 0});
  t.set_local_rotation(Quat::identity());
  t.set_local_scale({scale_, scale_, 1});
  if (auto* rt = game_object().get_component<RectTransform>()) {
    rt->anchor_min = rt->anchor_max = rt->pivot = {0.5f, 0.5f};
    rt->size_delta = {screen.x / scale_, screen.y / scale_};
  }
}

// Looks at the direct parent only: an object without a RectTransform in between cuts the chain,
// and the child is then laid out as if it had no parent rectangle.
RectTransform* RectTransform::parent_rect() const {
  GameObject* p = transform().parent();
  return p ? p->get_component<RectTransform>() : nullptr;
}

Vec2 RectTransform::size() const {
  RectTransform* p = parent_rect();
  Vec2 ps = p ? p->size() : Vec2{};
  // The anchors span a share of the parent and size_delta is added to it: anchors 0 to 1 in a
  // parent 1080 wide with a delta of -40 give 1040. With equal anchors, or no parent rectangle,
  // the size is size_delta alone.
  return {(anchor_max.x - anchor_min.x) * ps.x + size_delta.x, (anchor_max.y - anchor_min.y) * ps.y + size_delta.y};
}

Vec2 RectTransform::rect_min() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y};
}

Vec2 RectTransform::anchor_reference() const {
  RectTransform* p = parent_rect();
  if (!p) return {};
  Vec2 pmin = p->rect_min(), ps = p->size();
  Vec2 amin{pmin.x + anchor_min.x * ps.x, pmin.y + anchor_min.y * ps.y};
  Vec2 amax{pmin.x + anchor_max.x * ps.x, pmin.y + anchor_max.y * ps.y};
  // The point is in the parent's local space, measured from the parent's pivot. In a parent 1080
  // wide with a centred pivot, both anchors at 1 give x = 540. When the anchors differ, the pivot
  // picks the point between them.
  return {amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
}

Vec2 RectTransform::anchored_position() const {
  Vec3 lp = transform().local_position();
  Vec2 ref = anchor_reference();
  return {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::set_anchored_position(Vec2 p) {
  Vec2 ref = anchor_reference();
  Vec3 lp = transform().local_position();
  transform().set_local_position({ref.x + p.x, ref.y + p.y, lp.z});
  // The offset is from the anchor as it is now: a later pass, after the parent has been sized to
  // the screen, keeps it from the anchor's new place (a corner control stays in its corner).
  laid_out_ = true;
  last_ref_ = ref;
  last_local_ = {ref.x + p.x, ref.y + p.y};
}

std::pair<Vec2, Vec2> RectTransform::world_rect() const {
  Vec2 m = rect_min(), s = size();
  Vec3 a = transform().transform_point({m.x, m.y, 0});
  Vec3 b = transform().transform_point({m.x + s.x, m.y + s.y, 0});
  // A negative scale swaps the corners, so they are sorted again to keep the first one the
  // minimum.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

bool RectTransform::contains_screen_point(Vec2 p) const {
  auto [lo, hi] = world_rect();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

void RectTransform::set(Vec2 anchor, Vec2 position, Vec2 size_, Vec2 pivot_) {
  anchor_min = anchor_max = anchor;
  pivot = pivot_;
  size_delta = size_;
  set_anchored_position(position);
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
  anchor_min = {0, 0};
  anchor_max = {1, 1};
  pivot = {0.5f, 0.5f};
  // In a parent 1000 wide, left 100 and right 20 give a width of 880 and an offset of 40. The
  // rectangle then runs from -400 to 480 about the parent's centre, which leaves just those
  // margins.
  size_delta = {-(left + right), -(bottom + top)};
  set_anchored_position({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

std::pair<Vec2, Vec2> Image::pixel_adjusted_rect() const {
  auto* rt = game_object().get_component<RectTransform>();
  if (!rt) return {{0, 0}, {0, 0}};
  auto [lo, hi] = rt->world_rect();
  // The corners are rounded, not the size, so images sharing an edge still meet on the same pixel.
  // Edges at 10.4 and 20.6 become 10 and 21, a width of 11.
  Vec2 a{std::round(lo.x), std::round(lo.y)}, b{std::round(hi.x), std::round(hi.y)};
  return {a, b - a};
}

void Button::click() {
  if (!interactable || !is_active_and_enabled()) return;
  on_click.raise();
}

void RectTransform::apply_layout() {
  Vec3 lp = transform().local_position();
  Vec2 ref = anchor_reference();
  Vec2 local{lp.x, lp.y};
  // Before the first pass the offset is measured against the current reference; after it, against
  // the reference the position was last laid out for, so a resize keeps the offset.
  Vec2 anchored = laid_out_ ? local - last_ref_ : local - ref;
  // A control at 500 with its reference at 540 has an offset of -40; when the reference moves to
  // 960 it lands at 920.
  Vec2 now = ref + anchored;
  transform().set_local_position({now.x, now.y, lp.z});
  laid_out_ = true;
  last_local_ = now;
  last_ref_ = ref;
}

namespace {
// The rectangles a canvas lays out, in order: every one beneath it but a nested canvas's own.
void list_rects(Canvas& c, std::vector<RectTransform*>& out) {
  out.clear();
  c.game_object().look_depth_first(true, [&out](GameObject& o) {
    if (auto* rt = o.get_component<RectTransform>())
      if (!o.get_component<Canvas>()) out.push_back(rt);
    return true;
  });
}
}  // namespace

void layout_canvases(Scene& scene, Vec2 screen, ScreenInsets insets) {
  for (Canvas* c : scene.find_objects_of_type<Canvas>()) {
    c->fit(screen, insets);
    if (!c->screen_space) continue;
    // Laying out moves rectangles and changes no hierarchy, so the list stays good while it runs.
    if (c->listed_at_ != scene.hierarchy_clock()) {
      list_rects(*c, c->laid_out_);
      c->listed_at_ = scene.hierarchy_clock();
    } else if constexpr (kCheckCaches) {
      std::vector<RectTransform*> slow;
      list_rects(*c, slow);
      if (slow != c->laid_out_) cache_mismatch("canvas layout list", "of " + c->game_object().name);
    }
    for (RectTransform* rt : c->laid_out_) rt->apply_layout();
  }
}

std::vector<Graphic*> ui_draw_order(Scene& scene) {
  auto canvases = scene.find_objects_of_type<Canvas>();
  // The sort is stable, so canvases of equal sort_order keep the order they were found in and do
  // not swap from call to call.
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
  std::vector<Graphic*> out;
  for (Canvas* c : canvases) {
    if (!c->screen_space || !c->is_active_and_enabled()) continue;
    c->game_object().visit_depth_first(false, [&](GameObject& o) {
      for (Graphic* g : o.get_components<Graphic>())
        if (g->is_active_and_enabled()) out.push_back(g);
      return true;
    });
  }
  return out;
}

namespace {
// The graphics that catch touches, topmost first.
std::vector<Graphic*> touch_targets(Scene& scene) {
  std::vector<Graphic*> out;
  auto order = ui_draw_order(scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if ((*it)->raycast_target && (*it)->game_object().get_component<RectTransform>()) out.push_back(*it);
  return out;
}

Button* button_at(const std::vector<Graphic*>& targets, Vec2 p) {
  for (Graphic* g : targets)
    // The topmost touch-catching graphic takes the press, button or not.
    if (g->game_object().get_component<RectTransform>()->contains_screen_point(p))
      return g->game_object().get_component_in_parent<Button>();
  return nullptr;
}

Button* button_under(Scene& scene, Vec2 p) { return button_at(touch_targets(scene), p); }

bool reaches(const std::vector<Graphic*>& targets, const Button& b) {
  if (!b.is_active_and_enabled()) return false;
  const auto* rt = b.game_object().get_component<RectTransform>();
  if (!rt) return false;
  auto [lo, hi] = rt->world_rect();
  // Shrunk to nothing (waiting to pop in), it is not there to touch.
  if (!(hi.x > lo.x && hi.y > lo.y)) return false;
  return button_at(targets, (lo + hi) * 0.5f) == &b;
}
}  // namespace

std::vector<Button*> buttons_in_reach(Scene& scene) {
  const std::vector<Graphic*> targets = touch_targets(scene);
  std::vector<Button*> out;
  for (Graphic* g : targets)
    if (Button* b = g->game_object().get_component_in_parent<Button>();
        b && std::find(out.begin(), out.end(), b) == out.end() && reaches(targets, *b))
      out.push_back(b);
  return out;
}

bool in_reach(Scene& scene, const Button& button) { return reaches(touch_targets(scene), button); }

void route_pointer_to_ui(Scene& scene, const Input& input) {
  Ref<Button>& pressed = scene.pressed_button();
  if (input.pointer_pressed()) {
    if (Button* old = pressed.get()) old->pressed_ = false;
    Button* b = button_under(scene, input.pointer_position());
    pressed = Ref<Button>(b);
    if (b && b->interactable) b->pressed_ = true;
  }
  if (input.pointer_released()) {
    Button* b = pressed.get();
    pressed.reset();
    if (!b) return;
    b->pressed_ = false;
    if (button_under(scene, input.pointer_position()) == b) b->click();
  }
}

void cancel_pointer_press(Scene& scene) {
  Ref<Button>& pressed = scene.pressed_button();
  if (Button* b = pressed.get()) b->pressed_ = false;
  pressed.reset();
}

bool click_button_named(Scene& scene, std::string_view name) {
  for (Button* b : scene.find_objects_of_type<Button>())
    if (b->game_object().name == name && b->is_active_and_enabled()) {
      // True means that an active button was found; click() still does nothing when it is not
      // interactable.
      b->click();
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- looks
// Every field a front end reads to lay out and draw these, beyond placement and activity.

void Canvas::describe_look(LookDigest& d) const {
  d.add(screen_space).add(reference_resolution).add(turns_with_screen).add(sort_order);
}

void RectTransform::describe_look(LookDigest& d) const { d.add(anchor_min).add(anchor_max).add(pivot).add(size_delta); }

void Image::describe_look(LookDigest& d) const {
  d.add(color).add(sprite).add(type).add(pixels_per_unit_multiplier).add(corner_radius);
  if (sprite) d.add(sprite->shape).add(sprite->size).add(sprite->border).add(sprite->pixels_per_unit);
}

void Text::describe_look(LookDigest& d) const { d.add(color).add(text).add(font_size).add(align).add(rich_text).add(bold).add(shrink_to_fit); }

void Button::describe_look(LookDigest& d) const { d.add(pressed_).add(interactable); }

}  // namespace engine
