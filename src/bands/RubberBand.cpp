// Band geometry, outline, boxes, tension, shake and sound; then placement, overlap and size
// checks, the correct-band display and the collapse on removal.
#include "bands/RubberBand.h"

#include <algorithm>
#include <cmath>

#include "bands/InputController.h"
#include "board/Grid.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "presentation/AudioManager.h"
#include "presentation/Utilities.h"
#include "presentation/VisualManager.h"

namespace taut {

using engine::Vec3;

// These names are the strings that Move and SetThisRubberBand pass to invoke, so a method that is
// to be called with a delay needs its entry here under the same spelling.
const engine::CallTable* RubberBand::call_table() const {
  static const engine::CallTable table = engine::make_calls<RubberBand>({
      {"CalculateRubberTension", &RubberBand::CalculateRubberTension},
      {"UpdateCollider", &RubberBand::UpdateCollider},
      {"CheckOverlapBoxOnFillCollider", &RubberBand::CheckOverlapBoxOnFillCollider},
      {"CheckMinDistance", &RubberBand::CheckMinDistance},
  });
  return &table;
}

namespace {
// A missing corner reads as the world origin, which spares the geometry code below its own null
// checks.
Vec3 pos(const engine::Ref<engine::GameObject>& o) { return o ? o->transform().position() : Vec3{}; }
void place(const engine::Ref<engine::GameObject>& o, Vec3 p) {
  if (o) o->transform().set_position(p);
}
// Unit direction from the centre, or none when the point sits on it.
Vec3 away(Vec3 from_centre, Vec3 x) {
  Vec3 d = x - from_centre;
  return d.length() <= 0.00001f ? Vec3{} : d / d.length();
}
}  // namespace

float RubberBand::MAX_DIST() const {
  GameController* gc = GameController::Instance();
  return gc ? gc->GetMaxRubberBandDistance() : 0.0f;
}

void RubberBand::on_start() { SetLineColor(); }

void RubberBand::SetLineColor() {
  engine::LineRenderer* line = Line.get();
  if (!line) return;
  if (colourOrder < 0)
    if (GameController* gc = GameController::Instance()) colourOrder = gc->GetCurrentOrderInLayer;
  if (colourOrder >= 0) line->sorting_order = colourOrder;
  // With no controller to ask, colourOrder is still -1 here; the material then falls back to that
  // of order 0, while the sorting order stays untouched.
  if (VisualManager* vm = VisualManager::Instance())
    if (engine::MaterialRef m = vm->MaterialFor(std::max(colourOrder, 0))) line->material = m;
}

// Width is taken from A to B and depth from A to D. With A at x 0, z 0 and D at x 3, z -2 the
// centre is 1.5, -1 and the size 3 by 2, or 2.5 by 1.5 with a padding of 0.5. A padding wider than
// the span gives a negative size, which the caller has to handle.
engine::Bounds RubberBand::GetBounds(float sizePadding) const {
  Vec3 a = pos(A), b = pos(B), d = pos(D);
  return {{(a.x + d.x) * 0.5f, POS_Y, (a.z + d.z) * 0.5f},
          {std::fabs(b.x - a.x) - sizePadding, 0.25f, std::fabs(d.z - a.z) - sizePadding}};
}

void RubberBand::Init(Vec3 p) {
  if (auto* f = fillCollider.get()) {
    f->set_size(Vec3::one() * 0.001f);
    f->is_trigger = true;
  }
  // The band starts as a 0.2 square with A on the post. B lies along x from A and C along z, and
  // GoalsFor relies on that layout to keep the shape a rectangle.
  place(A, {p.x, POS_Y, p.z});
  place(B, {p.x + 0.2f, POS_Y, p.z});
  place(C, {p.x, POS_Y, p.z - 0.2f});
  place(D, {p.x + 0.2f, POS_Y, p.z - 0.2f});
}

// B takes its x from the target and keeps its z, C the reverse. From an anchor at 0, 0, a diagonal
// move to x 3, z -2 sends D there, B to 3, 0 and C to 0, -2. A purely sideways move leaves C
// alone.
RubberBand::CornerGoals RubberBand::GoalsFor(Vec3 c, Vec3 deltaPos) const {
  CornerGoals g;
  g.d = {c.x, POS_Y, c.z};
  if (deltaPos.x != 0 && B) g.b = Vec3{c.x, POS_Y, pos(B).z};
  if (deltaPos.z != 0 && C) g.c = Vec3{pos(C).x, POS_Y, c.z};
  return g;
}

void RubberBand::PlaceCorners(const CornerGoals& g) {
  place(D, g.d);
  if (g.b) place(B, *g.b);
  if (g.c) place(C, *g.c);
}

void RubberBand::Move(Vec3 c, Vec3 deltaPos, float time) {
  const CornerGoals goals = GoalsFor(c, deltaPos);
  // Drags pass 0 and jump straight to the goal; the snap at release passes 0.1 and glides there
  // with a shake.
  if (time < 0.05f) {
    PlaceCorners(goals);
  } else {
    start_routine(ShakePoints(time));
    auto& tweens = engine().tweens();
    // Only D's tween redraws the outline; B and C run for the same time, so one redraw per step
    // serves all three.
    if (auto* d = D.get())
      tweens.move(*d, goals.d, time).tie_to(*this).on_update([this] { UpdateLines(); });
    if (auto* b = B.get(); b && goals.b) tweens.move(*b, *goals.b, time);
    if (auto* cc = C.get(); cc && goals.c) tweens.move(*cc, *goals.c, time);
  }
  // These wait until the corners have arrived. Tension goes first because the two calls after it
  // read rubberTension to decide whether the fill box is still a speck.
  invoke("CalculateRubberTension", time);
  invoke("UpdateCollider", time);
  invoke("CheckOverlapBoxOnFillCollider", time);
  UpdateLines();
  PlaySound();
}

void RubberBand::UpdateLines() {
  points.clear();
  Vec3 m = GetBounds(0).center;
  float k = isSettled ? -0.05f : 0.05f;
  float side = isSettled ? 1.0f : -1.5f;
  Vec3 a = pos(A), b = pos(B), c = pos(C), d = pos(D);
  Vec3 pa = a + away(m, a) * (2 * k);
  Vec3 pb = b + away(m, b) * (side * 2 * k);
  Vec3 pd = d + away(m, d) * (2 * k);
  Vec3 pc = c + away(m, c) * (side * 2 * k);
  auto mid = [&](Vec3 x, Vec3 y) {
    Vec3 h = (x + y) * 0.5f;
    return h + away(m, h) * (1.5f * k);
  };
  points = {pa, mid(a, b), pb, mid(b, d), pd, mid(d, c), pc, mid(c, a), pa};
  if (auto* line = Line.get()) {
    if (isSettled) {
      // A placed band is drawn hooked on its posts: corners on the posts' balls, edges straight
      // between them. `points` keeps the outline inside them, which the particle runs along.
      auto half = [](Vec3 x, Vec3 y) { return (x + y) * 0.5f; };
      const std::vector<Vec3> hooked = {a, half(a, b), b, half(b, d), d, half(d, c), c, half(c, a), a};
      line->set_position_count(static_cast<int>(hooked.size()));
      line->set_positions(hooked);
    } else {
      line->set_position_count(static_cast<int>(points.size()));
      line->set_positions(points);
    }
  }
}

void RubberBand::UpdateCollider() {
  engine::Bounds f = GetBounds(COLLIDER_SIZE_PADDING);
  if (auto* fill = fillCollider.get()) {
    fill->set_center(f.center);
    // Below a tension of 0.04 the box stays a speck. Above it, each side is held at zero or more,
    // since a band 0.4 wide less the 0.5 padding would come out at -0.1.
    fill->set_size(rubberTension < 0.04f ? Vec3::one() * 0.001f
                                         : Vec3{std::max(0.0f, f.size.x), std::max(0.0f, f.size.y), std::max(0.0f, f.size.z)});
  }
  engine::Bounds r = GetBounds(0);
  float w = r.size.x, h = r.size.z;
  Vec3 a = pos(A), b = pos(B), c = pos(C);
  // The four edge strips are 0.8 thick. For a band drawn towards +x and -z they lie inside the
  // outline: with A at z 0 the first one covers z 0 to -0.8.
  auto set = [](const engine::Ref<engine::BoxCollider>& box, Vec3 size, Vec3 centre) {
    if (auto* bx = box.get()) {
      bx->set_size(size);
      bx->set_center(centre);
    }
  };
  set(rubberLine1, {w, 0.1f, 0.8f}, {r.center.x, POS_Y, a.z - 0.4f});
  set(rubberLine2, {0.8f, 0.1f, h}, {b.x - 0.4f, POS_Y, r.center.z});
  set(rubberLine3, {w, 0.1f, 0.8f}, {r.center.x, POS_Y, c.z + 0.4f});
  set(rubberLine4, {0.8f, 0.1f, h}, {a.x + 0.4f, POS_Y, r.center.z});
}

void RubberBand::CalculateRubberTension() {
  // Before the game starts there is no board to measure against; a band then has no tension.
  float max_dist = MAX_DIST();
  // The diagonal as a share of the longest one: 5 units on a board whose maximum is 10 gives 0.5.
  rubberTension = max_dist > 0 ? distance(pos(A), pos(D)) / max_dist : 0.0f;
}

void RubberBand::PlaySound() {
  // Once set, this flag keeps the stretch sound from repeating for the band. Move calls this
  // before the delayed tension update, so the tension compared is that of an earlier move.
  if (soundPlayed) return;
  if (std::fabs(lastTension - rubberTension) >= 0.2f) {
    lastTension = rubberTension;
    soundPlayed = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayRubberStrechSound();
  }
}

engine::Routine RubberBand::ShakePoints(float duration) {
  // With motion reduced the band does not shake; it is drawn clean once its corners are home.
  VisualManager* vm = VisualManager::Instance();
  const float magnitude = vm && vm->ReducedMotion ? 0.0f : 0.125f;
  float elapsed = 0;
  while (true) {
    if (elapsed >= duration) {
      UpdateLines();
      co_return;
    }
    std::vector<Vec3> jittered = points;
    auto& rng = engine().random();
    for (Vec3& p : jittered) {
      float r1 = rng.range(-1, 1);
      float r2 = rng.range(-1, 1);
      p = {p.x + r1 * magnitude, p.y, p.z + r2 * magnitude};
    }
    if (auto* line = Line.get()) {
      line->set_position_count(static_cast<int>(jittered.size()));
      line->set_positions(jittered);
    }
    co_await engine::next_frame();
    elapsed += engine().delta_time();
  }
}

// ---------------------------------------------------------------- placement and removal

void RubberBand::SetThisRubberBand() {
  // Let go in the frame of its last move (an arrow and Space pressed together), the band first
  // finishes that move as the dragged band it still is. Its overlap check, due later in the frame,
  // would otherwise find it settled and collect cells instead of pushing off the bands it covers,
  // and it would settle on top of them.
  if (!isSettled && is_invoking("CheckOverlapBoxOnFillCollider")) {
    for (std::string_view check : {"CalculateRubberTension", "UpdateCollider", "CheckOverlapBoxOnFillCollider"})
      cancel_invoke(check);
    CalculateRubberTension();
    UpdateCollider();
    CheckOverlapBoxOnFillCollider();
  }
  engine::Bounds r = GetBounds(0);
  r.size = r.size + Vec3{0.8f, 0, 0.8f};
  Utilities::DrawBounds(r, 0);
  engine::GameObject* best = nullptr;
  float best_distance = 999;
  Vec3 d = pos(D);
  for (engine::Collider* c : engine::overlap_box(scene(), r.center, r.size * 0.5f)) {
    if (c->game_object().tag != board::kPostTag) continue;
    float dist = distance(c->game_object().transform().position(), d);
    if (dist < best_distance) {
      best_distance = dist;
      best = &c->game_object();
    }
  }
  if (!best) {
    DestroyMe();
  } else {
    Vec3 p = best->transform().position();
    Vec3 corner{p.x, POS_Y, p.z};
    farCorner = corner;
    anchorPost = board::post_at(pos(A));
    placedCells = board::rect_between_posts(pos(A), corner);
    snapDelta = d - corner;
    Move(corner, snapDelta, 0.1f);
    invoke("CheckMinDistance", 0.1f);
    isSettled = true;
    isPlacing = true;
    if (GameController* gc = GameController::Instance()) gc->SettledRubberBand(*this);
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayRubberReleaseSound();
}

void RubberBand::CheckOverlapBoxOnFillCollider() {
  // A band on its way out claims nothing: a tap during the snap removes the band before this
  // check falls due, and the cells it would collect now would stay lit with no band over them.
  if (isDestroyed) return;
  engine::Bounds f = GetBounds(COLLIDER_SIZE_PADDING);
  Vec3 size = rubberTension < 0.04f ? Vec3::one() * 0.001f : f.size;
  auto hits = engine::overlap_box(scene(), f.center, size * 0.5f);
  if (!isSettled) {
    // Once the level is decided a band still being drawn removes nobody: the won board stays.
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsPlaying()) return;
    engine::GameObject* own = fillCollider ? &fillCollider->game_object() : &game_object();
    for (engine::Collider* c : hits) {
      if (&c->game_object() == own) continue;
      if (c->game_object().tag != board::kBandTag) continue;
      // Several boxes of one band may be hit; DestroyMe returns at once on the repeats.
      if (RubberBand* other = c->game_object().get_component_in_parent<RubberBand>()) other->DestroyMe();
    }
    return;
  }
  // Rebuilt from nothing, so a second run does not add the same cells again and GetGridCounts
  // stays right.
  myGrids.clear();
  // Neighbours must never look like one band: take a colour none of the touching bands shows.
  if (VisualManager* vm = VisualManager::Instance(); vm && Line)
    Line->material = vm->ColourApartFrom(Line->material, TouchingColours());
  // Read after the recolouring above, so the cells match the colour the outline ends up with.
  engine::MaterialRef mat = Line ? Line->material : nullptr;
  for (engine::Collider* c : hits) {
    if (c->game_object().tag != board::kCellTag) continue;
    if (Grid* g = c->game_object().get_component_in_parent<Grid>()) {
      g->SetMaterial(mat);
      myGrids.emplace_back(g);
    }
  }
  if (VisualManager* vm = VisualManager::Instance()) vm->GridCapsulesWaveAnimation(myGrids, pos(A), [] {});
}

std::vector<engine::MaterialRef> RubberBand::TouchingColours() const {
  std::vector<engine::MaterialRef> out;
  const engine::Bounds mine = GetBounds(0);
  constexpr float kTouch = 0.05f;  // posts are a whole unit apart; this only absorbs rounding
  for (RubberBand* other : scene().find_objects_of_type<RubberBand>()) {
    if (other == this || !other->isSettled || other->isDestroyed || !other->Line) continue;
    const engine::Bounds b = other->GetBounds(0);
    // Two rectangles touch when, on both axes, their centres are no farther apart than half their
    // summed sizes. Spans 0 to 2 and 2 to 5 have centres 2.5 apart and a half sum of 2.5, so they
    // touch; 0 to 2 and 3 to 5 are 3 apart against 2 and do not.
    if (std::fabs(b.center.x - mine.center.x) <= (b.size.x + mine.size.x) * 0.5f + kTouch &&
        std::fabs(b.center.z - mine.center.z) <= (b.size.z + mine.size.z) * 0.5f + kTouch)
      out.push_back(other->Line->material);
  }
  return out;
}

bool RubberBand::TooSmall() const {
  Vec3 a = pos(A), b = pos(B), c = pos(C), d = pos(D);
  // With posts one unit apart, the smallest band that passes is one by one: its diagonal is about
  // 1.414 and its sides are 1. A flat band two units long passes the diagonal test but fails on a
  // side of length 0.
  return distance(a, d) < 1.4f || distance(b, d) < 0.9f || distance(c, d) < 0.9f;
}

void RubberBand::CheckMinDistance() {
  if (!isSettled) return;
  isPlacing = false;
  if (TooSmall()) DestroyMe();
}

void RubberBand::SettledAnimation(bool correctSetled) {
  isCorrectSettled = correctSetled;
  VisualManager* vm = VisualManager::Instance();
  engine::GameObject* particle = correctParticle.get();
  if (!correctSetled) {
    // The routine runs on the VisualManager, so it has to be stopped there; this band's own
    // stop_all_routines would not reach it.
    if (correctAnimationRoutine && vm) vm->stop_routine(correctAnimationRoutine);
    if (particle) particle->set_active(false);
    return;
  }
  // An active particle means the display is already on, so repeated calls do not start a second
  // routine.
  if (!particle || particle->active_self()) return;
  std::vector<Vec3> copy;
  if (auto* line = Line.get())
    for (int i = 0; i < line->position_count(); ++i) copy.push_back(line->position(i));
  particle->set_active(true);
  if (vm) vm->PlayCorrectRubberParticle(*particle, copy, correctAnimationRoutine);
}

void RubberBand::DestroyMe() {
  if (isDestroyed) return;
  isDestroyed = true;
  for (auto& g : myGrids)
    if (auto* grid = g.get()) grid->HideCapsules();
  myGrids.clear();
  const engine::Ref<engine::GameObject>* corners[4] = {&A, &B, &C, &D};
  Vec3 t = pos(*corners[engine().random().range_int(0, 4)]);
  start_routine(ShakePoints(0.15f));
  auto& tweens = engine().tweens();
  if (auto* a = A.get())
    tweens.move(*a, t, 0.15f)
        .tie_to(*this)
        .on_update([this] { UpdateLines(); })
        .on_complete([this] {
          stop_all_routines();
          engine().destroy(game_object(), 0.05f);
        });
  for (auto* corner : {&B, &C, &D})
    if (auto* o = corner->get()) tweens.move(*o, t, 0.15f);
  if (GameController* gc = GameController::Instance()) gc->DeletedRubberBand(*this);
}

void RubberBand::Abandon() {
  if (isDestroyed || isSettled) return;
  GoAtOnce();
}

void RubberBand::ComeToRest() {
  if (isDestroyed) return;
  if (!isSettled) {
    Abandon();
    return;
  }
  if (!isPlacing) return;
  // The rest of the placement, done now in the order its delayed calls would have run: the snap
  // ends where its tweens were heading, then tension, boxes, cells and the size check.
  isPlacing = false;
  // Without this the delayed checks would still run after the win and could start a collapse on
  // the finished board.
  cancel_invoke();
  stop_all_routines();
  auto& tweens = engine().tweens();
  // A tween left running would pull its corner off the final place set next. A is not in the list
  // because the snap never moves it.
  for (auto* corner : {&B, &C, &D})
    if (auto* o = corner->get()) tweens.kill(*o);
  PlaceCorners(GoalsFor(farCorner, snapDelta));
  UpdateLines();
  CalculateRubberTension();
  UpdateCollider();
  // Too small, it goes without its collapse: nothing may move on the won board.
  if (TooSmall()) {
    // Decided before any cells are claimed, so a band that is too small does not light them up
    // first.
    GoAtOnce();
    return;
  }
  CheckOverlapBoxOnFillCollider();
}

// Unlike DestroyMe this plays no collapse and does not notify the controller.
void RubberBand::GoAtOnce() {
  isDestroyed = true;
  for (auto& g : myGrids)
    if (auto* grid = g.get()) grid->HideCapsules();
  myGrids.clear();
  cancel_invoke();
  stop_all_routines();
  engine().destroy(game_object());
}

void RubberBand::on_press() {
  if (InputController::BoardTakesInput(scene()) && isSettled) DestroyMe();
}

}  // namespace taut
