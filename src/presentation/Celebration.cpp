// The pulse runs on the bands' line widths, the burst on a spark emitter moved to the last number.
#include "presentation/Celebration.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bands/RubberBand.h"
#include "board/GridChecker.h"
#include "core/GameManager.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "presentation/AudioManager.h"

namespace taut {

namespace {
constexpr float kPulseWidth = 1.8f;   // a band's line at the top of its pulse, times its own
constexpr float kStagger = 0.03f;     // between one band's pulse and the next, in placing order
constexpr float kGlow = 0.28f;        // the reduced celebration's brightest
}  // namespace

void Celebration::on_start() {
  if (GameManager* gm = GameManager::Instance())
    gm->OnGameWin.add(*this, [this] { start_routine(Celebrate()); }, "Celebrate");
}

// The number the last placed band satisfied; the board's middle when no band says.
engine::Vec3 Celebration::LastNumber() const {
  engine::Vec3 at{};
  int newest = -1;
  for (RubberBand* band : scene().find_objects_of_type<RubberBand>()) {
    if (!band->IsSettled() || band->IsDestroyed()) continue;
    GridChecker* number = band->LastGridChecker.get();
    if (number && band->colourOrder > newest) {
      newest = band->colourOrder;
      at = number->transform().position();
    }
  }
  return at;
}

engine::Routine Celebration::Celebrate() {
  running = true;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayCelebrationSound(BossLevel);
  if (ReducedMotion) {
    // A fade in place of movement: the board brightens and settles back.
    for (float t = 0; t < kDuration; t += engine().delta_time()) {
      if (engine::Image* g = glow.get()) g->color.a = kGlow * std::sin(3.14159265f * t / kDuration);
      co_await engine::next_frame();
    }
    if (engine::Image* g = glow.get()) g->color.a = 0;
    running = false;
    co_return;
  }
  engine::ParticleEmitter* burst = (BossLevel ? bossSparks : sparks).get();
  if (burst) {
    burst->game_object().set_active(true);
    burst->transform().set_position(LastNumber());
    burst->burst(BossLevel ? 64 : 40, BossLevel ? 7.0f : 5.0f);
  }
  struct Pulsing {
    engine::Ref<engine::LineRenderer> line;
    float width;
    float delay;
  };
  std::vector<Pulsing> lines;
  std::vector<RubberBand*> bands = scene().find_objects_of_type<RubberBand>();
  std::stable_sort(bands.begin(), bands.end(), [](RubberBand* a, RubberBand* b) { return a->colourOrder < b->colourOrder; });
  for (RubberBand* band : bands)
    if (band->IsSettled() && !band->IsDestroyed() && band->Line)
      lines.push_back({band->Line, band->Line->width, kStagger * static_cast<float>(lines.size())});
  // Every pulse ends inside the celebration, however many bands there are.
  const float last = lines.empty() ? 0 : lines.back().delay;
  const float squeeze = last > kDuration * 0.4f ? kDuration * 0.4f / last : 1;
  const int pulses = BossLevel ? 2 : 1;
  for (float t = 0; t < kDuration; t += engine().delta_time()) {
    for (const Pulsing& p : lines) {
      engine::LineRenderer* l = p.line.get();
      if (!l) continue;
      const float start = p.delay * squeeze, span = kDuration - last * squeeze;
      const float u = std::clamp((t - start) / span, 0.0f, 1.0f);
      l->width = p.width * (1 + (kPulseWidth - 1) * std::fabs(std::sin(3.14159265f * u * pulses)));
    }
    co_await engine::next_frame();
  }
  for (const Pulsing& p : lines)
    if (engine::LineRenderer* l = p.line.get()) l->width = p.width;
  running = false;
}

}  // namespace taut
