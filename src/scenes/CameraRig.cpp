// Camera placement per board size.
#include "scenes/CameraRig.h"

#include "board/BoardSpace.h"
#include "board/LevelProperties.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "puzzle/Level.h"

namespace scenes {

void CameraRig::on_start() {
  auto* level = scene().find_object_of_type<taut::LevelProperties>();
  auto size = level ? level->GridSize : puzzle::GridSize::x3_3;
  engine::Vec3 centre = taut::board::board_centre(puzzle::grid_width(size), puzzle::grid_height(size));
  engine::Quat rot = engine::Quat::euler({pitch, 0, 0});
  engine::Vec3 forward = rot * engine::Vec3::forward();
  engine::Vec3 up = rot * engine::Vec3::up();
  transform().set_rotation(rot);
  transform().set_position(centre - forward * distance - up * lift);
}

}  // namespace scenes
