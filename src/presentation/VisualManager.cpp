// The palette, the pin wave and the correct-band particle.
#include "presentation/VisualManager.h"

#include <algorithm>

#include "board/Grid.h"
#include "core/GameController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "presentation/AudioManager.h"

namespace taut {

using engine::Vec3;

void VisualManager::SetSceneMaterials(engine::MaterialRef white, engine::MaterialRef green, engine::MaterialRef red) {
  whiteMat = std::move(white);
  greenMat = std::move(green);
  redMat = std::move(red);
}

// Without a controller the counter is taken as 0, which picks the first palette entry.
engine::MaterialRef VisualManager::GetSortedMaterial() {
  GameController* gc = GameController::Instance();
  return MaterialFor(gc ? gc->GetCurrentOrderInLayer : 0);
}

engine::MaterialRef VisualManager::MaterialFor(int order) {
  int n = static_cast<int>(Materials.size());
  if (n == 0) {
    // Without a palette there is nothing to pick; the band keeps its template colour.
    if (!loggedEmptyPalette) engine::log_info("[game] the band palette is empty; bands keep their template colour");
    loggedEmptyPalette = true;
    return nullptr;
  }
  // The counter wraps round the palette: with 5 entries, order 7 picks index 2. In C++ a negative
  // order leaves a negative remainder, which the clamp turns into 0.
  int index = std::clamp(order % n, 0, n - 1);
  return Materials[static_cast<std::size_t>(index)];
}

engine::MaterialRef VisualManager::ColourApartFrom(const engine::MaterialRef& own,
                                                  const std::vector<engine::MaterialRef>& touching) const {
  // Two different materials of equal colour count as the same, since the player could not tell the
  // bands apart.
  auto shown = [&](const engine::MaterialRef& m) {
    for (const auto& t : touching)
      if (t == m || (t && m && t->color == m->color)) return true;
    return false;
  };
  if (!own || !shown(own) || Materials.empty()) return own;
  const std::size_t n = Materials.size();
  // A colour that is not in the palette leaves this at 0, so the search begins with the second
  // entry and tries the first one last.
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (Materials[i] == own) start = i;
  // Walks once round the palette from the entry after its own: with 4 entries and start 2 the
  // order is 3, 0, 1, 2.
  for (std::size_t k = 1; k <= n; ++k) {
    const engine::MaterialRef& m = Materials[(start + k) % n];
    if (m && !shown(m)) return m;
  }
  return own;
}

void VisualManager::GridCapsulesWaveAnimation(std::vector<engine::Ref<Grid>> Grids, Vec3 pivotPos,
                                              std::function<void()> onComplete) {
  start_routine(GridCapsulesWavesAnimationEnum(std::move(Grids), pivotPos, std::move(onComplete)));
}

// Orders the pins by distance from the pivot, then queues all their tweens in one go; the wave
// comes from growing delays, not from waiting between pins. With no live pins neither loop runs
// and onComplete is not called.
engine::Routine VisualManager::GridCapsulesWavesAnimationEnum(std::vector<engine::Ref<Grid>> Grids, Vec3 pivotPos,
                                                              std::function<void()> onComplete) {
  // Each distance is worked out once, not at every comparison: a whole board is hundreds of pins.
  std::vector<std::pair<float, Grid*>> cells;
  for (auto& g : Grids)
    if (Grid* grid = g.get()) cells.emplace_back(distance(pivotPos, grid->transform().position()), grid);
  auto nearer = [](const auto& a, const auto& b) { return a.first < b.first; };
  // Sorting the cells first settles ties: the stable sort of the pins below keeps equally distant
  // ones in the order of their cells.
  std::stable_sort(cells.begin(), cells.end(), nearer);
  std::vector<std::pair<float, engine::GameObject*>> by_distance;
  for (auto& [key, cell] : cells)
    for (auto& p : cell->GridPins)
      if (auto* pin = p.get()) by_distance.emplace_back(distance(pin->transform().position(), pivotPos), pin);
  std::stable_sort(by_distance.begin(), by_distance.end(), nearer);
  std::vector<engine::GameObject*> pins;
  for (auto& entry : by_distance) pins.push_back(entry.second);
  int count = static_cast<int>(pins.size());
  float d = 0;
  auto& tweens = engine().tweens();
  if (ReducedMotion) {
    // No wave: every pin stands at rest at once, with the settling's sounds and its end.
    for (int i = 0; i < count; ++i) {
      engine::GameObject* pin = pins[static_cast<std::size_t>(i)];
      pin->set_active(true);
      // Tweens left from an earlier wave would go on moving the pin away from the rest pose set
      // here.
      tweens.kill(*pin);
      pin->transform().set_local_scale(Vec3::one());
      pin->transform().set_local_euler({15, 0, 0});
      Vec3 at = pin->transform().local_position();
      // The same height and tilt that SettlePin brings a pin to, so both modes leave the board
      // alike.
      pin->transform().set_local_position({at.x, -0.3f, at.z});
      if (i % 50 == 0)
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayPopSound();
      if (i == count - 1 && onComplete) onComplete();
    }
    co_return;
  }
  for (int i = 0; i < count; ++i) {
    engine::GameObject* pin = pins[static_cast<std::size_t>(i)];
    pin->set_active(true);
    // Clears tweens of an earlier wave before new ones are queued, so the two do not pull on the
    // same pin.
    tweens.kill(*pin);
    float h = engine().random().range(0.2f, 1.0f);
    // A tween's completion runs only while its pin (and, when tied, this manager) is there.
    tweens.local_move_y(*pin, h, 0.125f).set_delay(d).tie_to(*this).on_complete([this, pin, i, count, onComplete] {
      SettlePin(*pin, i, count, onComplete);
    });
    tweens.scale(*pin, Vec3::one() * 1.25f, 0.2f).set_delay(d).on_complete([pin, &tweens] {
      tweens.scale(*pin, Vec3::one(), 0.2f);
    });
    // Pins start in groups of ten: the first at once, the next ten after 0.0125 s, the ten after
    // those at 0.025 s. With 100 pins the last starts at 0.125 s, so a large board still finishes
    // quickly.
    if (i % 10 == 0) d += 0.0125f;
  }
  co_await engine::next_frame();
}

// Runs when a pin has reached its peak: it drops the pin to rest and spins it once. The last index
// has the longest delay, so its arrival stands for the whole wave; onComplete fires then, while
// the drop and the one-second turn are still under way.
void VisualManager::SettlePin(engine::GameObject& pin, int i, int count, const std::function<void()>& onComplete) {
  auto& tweens = engine().tweens();
  tweens.local_move_y(pin, -0.3f, 0.2f);
  pin.transform().set_local_euler({15, 0, 0});
  tweens.rotate(pin, {15, 360, 0}, 1.0f, engine::RotateMode::FullTurn);
  // One pop for every fifty pins: 120 pins give three, at indices 0, 50 and 100.
  if (i % 50 == 0)
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayPopSound();
  if (i == count - 1 && onComplete) onComplete();
}

// With full motion the routine circles until the particle is gone, so the handle given back is the
// caller's means of ending it sooner.
void VisualManager::PlayCorrectRubberParticle(engine::GameObject& correctParticle, std::vector<Vec3> points,
                                              engine::RoutineHandle& handle) {
  handle = start_routine(PlayCorrectRubberParticleEnum(engine::Ref<engine::GameObject>(&correctParticle), std::move(points)));
}

engine::Routine VisualManager::PlayCorrectRubberParticleEnum(engine::Ref<engine::GameObject> correctParticle,
                                                             std::vector<Vec3> points) {
  // An outline with no points gives the particle nowhere to go; with motion reduced it stays
  // where it starts, a still mark on the band.
  if (points.empty() || !correctParticle) co_return;
  if (ReducedMotion) {
    correctParticle->transform().set_position(points[0]);
    if (auto* sparks = correctParticle->get_component<engine::ParticleEmitter>()) sparks->rate = 0;
    co_return;
  }
  std::size_t idx = 0;
  correctParticle->transform().set_position(points[0]);
  while (true) {
    // Looked up afresh each frame, because the particle may be destroyed while the routine waits.
    engine::GameObject* particle = correctParticle.get();
    if (!particle) co_return;
    // The last point is never a target, it only marks the wrap: with 5 points the particle heads
    // for indices 0 to 3 and then starts over. A single point leaves it standing still.
    if (idx + 1 < points.size()) {
      Vec3 target = points[idx];
      Vec3 p = particle->transform().position();
      // Covers a share of the remaining way, a quarter at 60 frames per second. The clamp keeps a
      // long frame from overshooting: from 1/15 s up it lands on the target.
      float f = engine::clamp01(engine().delta_time() * 15);
      Vec3 next = p + (target - p) * f;
      particle->transform().set_position(next);
      // The easing only creeps up on its target, so coming within 0.05 counts as arrival; waiting
      // for an exact match could hold the particle at a corner.
      if (distance(next, target) < 0.05f) ++idx;
    } else {
      idx = 0;
    }
    co_await engine::next_frame();
  }
}

}  // namespace taut
