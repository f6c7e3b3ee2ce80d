// Band colours, the wave that pops up the pins under a placed band, and the particle that runs
// along the outline of a band a numbered cell accepted. Effects run as routines here, so they
// outlive the call that started them.
#pragma once

#include <functional>
#include <vector>

#include "core/Manager.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/Routine.h"

namespace taut {

class Grid;

class VisualManager : public Manager<VisualManager> {
 public:
  std::vector<engine::MaterialRef> Materials;
  // Waves, spins and sparks give way to stillness and fades (the player's or the system's wish).
  bool ReducedMotion = false;

  const engine::MaterialRef& WhiteMat() const { return whiteMat; }
  const engine::MaterialRef& GreenMat() const { return greenMat; }
  const engine::MaterialRef& RedMat() const { return redMat; }
  // The scene builder's way of setting the three read-only materials.
  void SetSceneMaterials(engine::MaterialRef white, engine::MaterialRef green, engine::MaterialRef red);

  engine::MaterialRef GetSortedMaterial();
  // The palette colour of the band counter value `order` (what GetSortedMaterial picks for it).
  engine::MaterialRef MaterialFor(int order);
  // A placed band's colour: its own, unless a band it touches already shows it; then the next
  // palette entry after it that none of them shows (its own again when every entry is taken).
  engine::MaterialRef ColourApartFrom(const engine::MaterialRef& own,
                                      const std::vector<engine::MaterialRef>& touching) const;
  void GridCapsulesWaveAnimation(std::vector<engine::Ref<Grid>> Grids, engine::Vec3 pivotPos,
                                 std::function<void()> onComplete);
  void PlayCorrectRubberParticle(engine::GameObject& correctParticle, std::vector<engine::Vec3> points,
                                 engine::RoutineHandle& handle);

 private:
  engine::Routine GridCapsulesWavesAnimationEnum(std::vector<engine::Ref<Grid>> Grids, engine::Vec3 pivotPos,
                                                 std::function<void()> onComplete);
  engine::Routine PlayCorrectRubberParticleEnum(engine::Ref<engine::GameObject> correctParticle,
                                                std::vector<engine::Vec3> points);
  void SettlePin(engine::GameObject& pin, int i, int count, const std::function<void()>& onComplete);

  engine::MaterialRef whiteMat, greenMat, redMat;
  bool loggedEmptyPalette = false;
};

}  // namespace taut
