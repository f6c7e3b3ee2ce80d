// Template builders. Sizes and heights come from Look.h; where the cells and posts stand, their
// tags and layers come from board/BoardSpace.h.
#include "scenes/Templates.h"

#include <map>
#include <string>

#include "bands/RubberBand.h"
#include "board/BoardSpace.h"
#include "board/Grid.h"
#include "board/GridChecker.h"
#include "board/LevelProperties.h"
#include "board/Pole.h"
#include "platform/Audio.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/UI.h"
#include "scenes/Look.h"

namespace scenes {

using engine::GameObject;
using engine::Vec3;
namespace space = taut::board;

namespace {
engine::MeshRenderer& mesh(GameObject& o, engine::MeshKind kind, const engine::MaterialRef& mat) {
  auto& r = o.add_component<engine::MeshRenderer>();
  r.mesh = kind;
  r.material = mat;
  return r;
}

const engine::MaterialRef& shared(const char* name, engine::Color c, bool unlit = false) {
  // One material object per look, shared by every copy (the batching key of the renderer).
  static std::map<std::string, engine::MaterialRef> cache;
  auto& slot = cache[name];
  if (!slot) slot = engine::make_material(name, c, unlit);
  return slot;
}
}  // namespace

void register_band_template(engine::Engine& engine) {
  engine.register_template(kBandTemplate, [](engine::Scene& scene, GameObject* parent) -> GameObject& {
    GameObject& root = scene.create_object(std::string(space::kBandTag), parent);  // named as tagged
    root.tag = space::kBandTag;
    root.layer = space::kBandLayer;
    auto& fill = root.add_component<engine::BoxCollider>();
    fill.is_trigger = true;
    fill.set_size(Vec3::one() * 0.001f);
    auto& band = root.add_component<taut::RubberBand>();
    band.fillCollider = engine::Ref<engine::BoxCollider>(&fill);
    auto corner = [&](const char* n) { return engine::Ref<GameObject>(&scene.create_object(n, &root)); };
    band.A = corner("A");
    band.B = corner("B");
    band.C = corner("C");
    band.D = corner("D");
    GameObject& line = scene.create_object("Line", &root);
    auto& lr = line.add_component<engine::LineRenderer>();
    lr.width = 0.13f;
    lr.material = shared("band-template", look::kBandTemplate, true);
    band.Line = engine::Ref<engine::LineRenderer>(&lr);
    engine::Ref<engine::BoxCollider>* edges[4] = {&band.rubberLine1, &band.rubberLine2, &band.rubberLine3,
                                                  &band.rubberLine4};
    for (int i = 0; i < 4; ++i) {
      GameObject& e = scene.create_object("Edge" + std::to_string(i + 1), &root);
      e.tag = space::kBandEdgeTag;
      e.layer = space::kBandLayer;
      auto& box = e.add_component<engine::BoxCollider>();
      box.is_trigger = true;
      box.set_size({0, 0, 0});
      *edges[i] = engine::Ref<engine::BoxCollider>(&box);
    }
    GameObject& particle = scene.create_object("CorrectParticle", &root);
    particle.transform().set_local_scale(Vec3::one() * 0.2f);
    mesh(particle, engine::MeshKind::Sphere, shared("spark", look::kSpark, true));
    auto& sparks = particle.add_component<engine::ParticleEmitter>();
    sparks.material = shared("spark", look::kSpark, true);
    particle.set_active(false);
    band.correctParticle = engine::Ref<GameObject>(&particle);
    return root;
  });
}

void register_audio_source_template(engine::Engine& engine) {
  engine.register_template(kAudioSourceTemplate, [](engine::Scene& scene, GameObject* parent) -> GameObject& {
    GameObject& o = scene.create_object("AudioSource", parent);
    o.add_component<engine::AudioSource>();
    return o;
  });
}

GameObject& build_board(engine::Scene& scene, puzzle::GridSize size) {
  int w = puzzle::grid_width(size), h = puzzle::grid_height(size);
  GameObject& board = scene.create_object("Board_" + std::string(puzzle::grid_size_name(size)));
  GameObject& base = scene.create_object("Base", &board);
  base.transform().set_local_position(space::board_centre(w, h, look::kTileTop - 0.16f));
  base.transform().set_local_scale({w + 0.3f, 0.2f, h + 0.3f});
  mesh(base, engine::MeshKind::Box, shared("board-base", look::kTileEdge));
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      GameObject& cell = scene.create_object("Cell_" + std::to_string(c) + "_" + std::to_string(r), &board);
      cell.tag = space::kCellTag;
      cell.layer = space::kBoardLayer;
      cell.transform().set_local_position(space::cell_centre(c, r));
      // The box reaches from the tile up into the band's height, where the bands look for cells.
      auto& box = cell.add_component<engine::BoxCollider>();
      box.set_center({0, -0.15f, 0});
      box.set_size({1, 0.6f, 1});
      GameObject& tile = scene.create_object("Tile", &cell);
      tile.transform().set_local_position({0, look::kTileTop - 0.05f, 0});
      tile.transform().set_local_scale({0.94f, 0.1f, 0.94f});
      mesh(tile, engine::MeshKind::Box, shared("tile", look::kTile));
      auto& grid = cell.add_component<taut::Grid>();
      const float off = 0.22f;
      const Vec3 spots[4] = {{-off, 0, off}, {off, 0, off}, {-off, 0, -off}, {off, 0, -off}};
      for (const Vec3& s : spots) {
        // The pin keeps unit scale (the wave swells it to 1.25 and back); its capsule is a child.
        GameObject& pin = scene.create_object("Pin", &cell);
        pin.transform().set_local_position({s.x, look::kPinRestY, s.z});
        GameObject& capsule = scene.create_object("Capsule", &pin);
        capsule.transform().set_local_position({0, look::kPinLift, 0});
        capsule.transform().set_local_scale({0.14f, 0.17f, 0.14f});
        mesh(capsule, engine::MeshKind::Capsule, shared("pin-rest", look::kPinRest));
        grid.GridPins.emplace_back(&pin);
      }
    }
  // A ring of press area round the cells, tagged and layered as they are but with no cell of its
  // own: a finger on the outer half of an edge post still lands on the board.
  const float ring = 0.5f;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const struct { float col, row, across, along; } strips[] = {  // centre in columns and rows, size
      {fw * 0.5f, -ring * 0.5f, fw + 2 * ring, ring},  // above the top row
      {fw * 0.5f, fh + ring * 0.5f, fw + 2 * ring, ring},  // below the bottom row
      {-ring * 0.5f, fh * 0.5f, ring, fh},  // left of the first column
      {fw + ring * 0.5f, fh * 0.5f, ring, fh},  // right of the last
  };
  for (const auto& st : strips) {
    GameObject& edge = scene.create_object("EdgePressArea", &board);
    edge.tag = space::kCellTag;
    edge.layer = space::kBoardLayer;
    edge.transform().set_local_position({space::column_x(st.col), 0, space::row_z(st.row)});
    auto& box = edge.add_component<engine::BoxCollider>();
    box.set_center({0, -0.15f, 0});
    box.set_size({st.across, 0.6f, st.along});
  }
  return board;
}

GameObject& build_level(engine::Scene& scene, GameObject* parent, const puzzle::Level& level, const std::string& name) {
  GameObject& root = scene.create_object(name, parent);
  root.add_component<taut::LevelProperties>().set_level(level);

  GameObject& numbers = scene.create_object("Numbers", &root);
  const float scale = look::badge_scale(level.size);
  for (const puzzle::Clue& clue : level.clues) {
    GameObject& cell =
        scene.create_object("Number_" + std::to_string(clue.col) + "_" + std::to_string(clue.row), &numbers);
    // The number's own axis points at the camera: its lift and its spin then happen along the line
    // of sight and in the picture's plane, so the digits never leave their disc. It stands at the
    // disc's height, where the camera's line through it meets the disc's centre.
    cell.transform().set_local_position(space::cell_centre(clue.col, clue.row, look::kBadgeY));
    cell.transform().set_local_euler({look::kCameraPitch - 90, 0, 0});
    auto& checker = cell.add_component<taut::GridChecker>();
    checker.Count = clue.value;
    const float holder_y = 0.5f;  // where the checker keeps its holder at rest
    GameObject& holder = scene.create_object("Holder", &cell);  // first child: lifted on success
    holder.transform().set_local_position({0, holder_y, 0});
    GameObject& spin = scene.create_object("Spin", &holder);
    auto& anim = spin.add_component<engine::Animator>();
    anim.add_state("numberRotateAnim", {0.6f, [](GameObject& o, float t) {
                                          float e = 1 - (1 - t) * (1 - t);
                                          o.transform().set_local_euler({0, 360 * e, 0});
                                        }});
    for (int k = 1; k <= clue.value; ++k) {
      GameObject& n = scene.create_object("N" + std::to_string(k), &spin);
      // Facing the camera, centred over the badge.
      n.transform().set_local_position({0, look::kNumberY - holder_y, 0});
      n.transform().set_local_euler({90, 0, 0});
      auto& text = n.add_component<engine::Text>();
      text.text = std::to_string(k);
      text.font_size = look::kNumberFont * scale;
      text.bold = true;
      text.color = look::kNumberRed;
      checker.numbers.emplace_back(&n);
    }
    // A light badge under each number, outside the checker so that it keeps its colour while the
    // number turns red or green on it. It lies in the tiles' plane and is drawn with the flat
    // layer, after the pins, so a popping pin never covers it; the number is drawn over it.
    GameObject& badge = scene.create_object("Badge", &numbers);
    badge.transform().set_local_position(space::cell_centre(clue.col, clue.row, look::kBadgeY));
    badge.transform().set_local_euler({90, 0, 0});
    auto& disc = badge.add_component<engine::SpriteRenderer>();
    const bool wide = clue.value >= 10;
    static const engine::SpriteRef kDisc = engine::make_sprite("badge", engine::SpriteShape::Circle);
    static const engine::SpriteRef kPill = engine::make_sprite("badge-wide", engine::SpriteShape::RoundedRect);
    disc.sprite = wide ? kPill : kDisc;
    const float across = look::kBadgeDisc * scale;
    disc.size = {wide ? look::kBadgePillWidth * scale : across, across};
    disc.corner_radius = wide ? across * 0.5f : 0;
    disc.color = look::kBadge;
    disc.sorting_order = look::kBadgeSortingOrder;
    // A satisfied number also wears a ring round its disc: a sign that does not rest on telling
    // green from red. A bright band, a gap of tile colour, then the disc on top of both.
    GameObject& mark = scene.create_object("Mark_" + std::to_string(clue.col) + "_" + std::to_string(clue.row), &numbers);
    mark.transform().set_local_position(badge.transform().local_position() - Vec3{0, 0.009f, 0});
    GameObject& ring = scene.create_object("Ring", &mark);
    const float along = disc.size.x;  // a pill's ring is as long as the pill
    ring.transform().set_local_scale({along + look::kMarkRing, 0.004f, across + look::kMarkRing});
    mesh(ring, engine::MeshKind::Cylinder, shared("mark-ring", look::kMarkRingColour, true));
    GameObject& gap = scene.create_object("RingGap", &mark);
    gap.transform().set_local_position({0, 0.003f, 0});
    gap.transform().set_local_scale({along + look::kMarkGap, 0.004f, across + look::kMarkGap});
    mesh(gap, engine::MeshKind::Cylinder, shared("mark-gap", look::kTile, true));
    mark.set_active(false);
    checker.satisfiedMark = engine::Ref<GameObject>(&mark);
    checker.on_edit();
  }

  GameObject& posts = scene.create_object("Posts", &root);
  for (int j = 0; j <= level.height(); ++j)
    for (int i = 0; i <= level.width(); ++i) {
      if (!level.has_post(i, j)) continue;
      GameObject& post = scene.create_object("Post_" + std::to_string(i) + "_" + std::to_string(j), &posts);
      post.tag = space::kPostTag;
      post.layer = space::kPostLayer;
      post.transform().set_local_position(space::post_position(i, j));
      auto& box = post.add_component<engine::BoxCollider>();
      box.set_center({0, 0.15f, 0});
      box.set_size({0.2f, 0.3f, 0.2f});
      post.add_component<taut::Pole>();
      // First child: raised and lowered by the post. A raised post's ball rests on the tiles at the
      // bands' height, so a band's corners are drawn on it; lowered, it sinks into the board and
      // leaves the stud on the tiles that marks where a band can start.
      GameObject& head = scene.create_object("Head", &post);
      GameObject& ball = scene.create_object("Ball", &head);
      ball.transform().set_local_position({0, look::kPostBallLift, 0});
      ball.transform().set_local_scale(Vec3::one() * look::kPostBall);
      mesh(ball, engine::MeshKind::Sphere, shared("post-head", look::kPostHead));
      GameObject& stud = scene.create_object("Stud", &post);
      stud.transform().set_local_position({0, look::kPostStudY, 0});
      stud.transform().set_local_scale({look::kPostBall, 0.01f, look::kPostBall});
      mesh(stud, engine::MeshKind::Cylinder, shared("post", look::kPost));
    }
  return root;
}

}  // namespace scenes
