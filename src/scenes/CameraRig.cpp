// Camera placement and zoom per board size and window: the board's corners are projected through
// the camera's tilt, and the view is scaled and shifted so they land inside the free area.
#include "scenes/CameraRig.h"

#include <algorithm>

#include "board/BoardSpace.h"
#include "board/LevelProperties.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "puzzle/Level.h"

namespace scenes {

using engine::Vec2;
using engine::Vec3;

namespace {
using Rect = std::pair<Vec2, Vec2>;

// A layout rectangle at its rest size: centre where the object stands, size scaled by the canvas.
bool rest_rect(engine::GameObject& o, Rect& out) {
  auto* rt = o.get_component<engine::RectTransform>();
  auto* canvas = o.get_component_in_parent<engine::Canvas>();
  if (!rt || !canvas) return false;
  Vec3 c = o.transform().position();
  Vec2 half = rt->size() * (canvas->scale_factor() * 0.5f);
  out = {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y + half.y}};
  return true;
}
}  // namespace

Rect CameraRig::free_area(Vec2 screen, const std::vector<Rect>& controls, float gap, Vec2 extent,
                          engine::ScreenInsets safe) {
  const Vec2 lo{safe.left, safe.bottom}, hi{screen.x - safe.right, screen.y - safe.top};
  // A control across the middle of the screen (the save warning on its side) bounds the board
  // above or below however it is framed.
  float middle_top = hi.y, middle_bottom = lo.y;
  auto across = [&](const Rect& r) { return r.first.x < screen.x * 0.5f && r.second.x > screen.x * 0.5f; };
  for (const Rect& r : controls) {
    if (!across(r)) continue;
    if ((r.first.y + r.second.y) * 0.5f >= screen.y * 0.5f) middle_top = std::min(middle_top, r.first.y - gap);
    else middle_bottom = std::max(middle_bottom, r.second.y + gap);
  }
  // Upright, the controls sit in rows above and below the board, which keeps the full width:
  // those in the upper half push its top down, those in the lower half its bottom up.
  float top = hi.y, bottom = lo.y;
  for (const Rect& r : controls) {
    float mid = (r.first.y + r.second.y) * 0.5f;
    if (mid >= screen.y * 0.5f) top = std::min(top, r.first.y - gap);
    else bottom = std::max(bottom, r.second.y + gap);
  }
  if (top - bottom < (hi.y - lo.y) * 0.25f) {  // controls everywhere: all but what is across the middle
    top = middle_top;
    bottom = middle_bottom;
  }
  if (top - bottom < (hi.y - lo.y) * 0.25f) {  // and there too: the whole safe area
    top = hi.y;
    bottom = lo.y;
  }
  const Rect rows{{lo.x + gap, bottom}, {hi.x - gap, top}};
  // On its side, the controls stand in columns either side of the board, which keeps the full
  // height: those in the left half push its left edge in, those in the right half its right edge.
  float left = lo.x, right = hi.x;
  for (const Rect& r : controls) {
    if (across(r)) continue;
    float mid = (r.first.x + r.second.x) * 0.5f;
    if (mid < screen.x * 0.5f) left = std::max(left, r.second.x + gap);
    else right = std::min(right, r.first.x - gap);
  }
  const Rect columns{{left, std::max(lo.y + gap, middle_bottom)}, {right, std::min(hi.y - gap, middle_top)}};
  // Whichever shows the board bigger; a tie keeps the rows.
  auto fit = [extent](const Rect& a) {
    const float w = a.second.x - a.first.x, h = a.second.y - a.first.y;
    if (w <= 0 || h <= 0 || extent.x <= 0 || extent.y <= 0) return 0.0f;
    return std::min(w / extent.x, h / extent.y);
  };
  return fit(columns) > fit(rows) * 1.001f ? columns : rows;
}

void CameraRig::list_graphics() {
  bool same = listed_at_ == scene().hierarchy_clock() && listed_roots_.size() == keep_clear.size();
  for (std::size_t i = 0; same && i < keep_clear.size(); ++i) same = listed_roots_[i] == keep_clear[i].id();
  if (same) return;
  listed_.clear();
  listed_roots_.clear();
  for (auto& root : keep_clear) {
    listed_roots_.push_back(root.id());
    if (engine::GameObject* r = root.get(); r && r->active_in_hierarchy())
      r->look_depth_first(true, [&](engine::GameObject& o) {
        auto* g = o.get_component<engine::Graphic>();
        auto* rt = o.get_component<engine::RectTransform>();
        if (g && rt) listed_.push_back({g, rt});
        return true;
      });
  }
  listed_at_ = scene().hierarchy_clock();
}

void CameraRig::on_start() { frame(); }
void CameraRig::on_late_update() { frame(); }

void CameraRig::frame() {
  auto* cam = game_object().get_component<engine::Camera>();
  auto* level = scene().find_object_of_type<taut::LevelProperties>();
  auto size = level ? level->GridSize : puzzle::GridSize::x3_3;
  const int w = puzzle::grid_width(size), h = puzzle::grid_height(size);
  engine::Quat rot = engine::Quat::euler({pitch, 0, 0});
  const Vec3 right = rot * Vec3{1, 0, 0}, up = rot * Vec3::up(), forward = rot * Vec3::forward();
  transform().set_rotation(rot);

  // The board's extent on the view plane: every corner of its box, from the tiles to the posts.
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (int i = 0; i < 8; ++i) {
    Vec3 p{(i & 1) ? w + margin : -margin, (i & 2) ? board_top : -0.5f, (i & 4) ? -(h + margin) : margin};
    x0 = std::min(x0, dot(p, right));
    x1 = std::max(x1, dot(p, right));
    y0 = std::min(y0, dot(p, up));
    y1 = std::max(y1, dot(p, up));
  }
  const Vec3 centre = taut::board::board_centre(w, h);
  Vec2 screen = engine().screen_size();
  if (!cam || !cam->orthographic || screen.x <= 0 || screen.y <= 0) {
    transform().set_position(centre - forward * distance);
    return;
  }
  // The on-screen rectangles of every graphic under the roots, shown or waiting to be, and of every
  // box; backdrops left out.
  list_graphics();
  std::vector<Rect> controls;
  for (const Listed& l : listed_)
    if (l.graphic->enabled() && l.graphic->color.a > 0.01f) {
      Rect r = l.rect->world_rect();
      Vec2 size = r.second - r.first;
      if (size.x > 0 && size.y > 0 && size.y < screen.y * 0.6f) controls.push_back(r);
    }
  for (auto& box : keep_clear_boxes) {
    Rect r;
    if (engine::GameObject* b = box.get(); b && rest_rect(*b, r)) controls.push_back(r);
  }
  auto [lo, hi] = free_area(screen, controls, gap, {x1 - x0, y1 - y0}, engine().safe_insets());
  const float ppu = std::min((hi.x - lo.x) / (x1 - x0), (hi.y - lo.y) / (y1 - y0));
  if (ppu <= 0 || cam->orthographic_size <= 0) return;
  const float zoom = cam->orthographic_size / (screen.y / (2 * ppu));
  // Put the middle of the board's extent on the middle of the free area.
  const Vec2 want{(lo.x + hi.x) * 0.5f - screen.x * 0.5f, (lo.y + hi.y) * 0.5f - screen.y * 0.5f};
  const float mid_x = (x0 + x1) * 0.5f - dot(centre, right), mid_y = (y0 + y1) * 0.5f - dot(centre, up);
  const Vec3 at = centre + right * (mid_x - want.x / ppu) + up * (mid_y - want.y / ppu) - forward * distance;
  // Nothing that comes or goes during the level changes the framing, so it is taken at once: the
  // board opens where it stays.
  cam->zoom = zoom;
  transform().set_position(at);
}

}  // namespace scenes
