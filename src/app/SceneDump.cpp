// Writes each object's name, tag, layer, active flag, world position, components and children.
#include "app/SceneDump.h"

#include <cstdio>

#include "core/GameController.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/UI.h"

namespace app {

namespace {
// Recurses depth first, and depth only sets the indentation, two spaces a level. The active flag
// is the object's own, so a child of an inactive parent can still read true.
void write_object(std::string& out, engine::GameObject& o, int depth) {
  // Four significant digits: 0.123456 is written as 0.1235, and 12345.6 as 1.235e+04, which is
  // still a JSON number.
  auto num = [](float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4g", static_cast<double>(v));
    return std::string(b);
  };
  std::string pad(static_cast<std::size_t>(depth * 2), ' ');
  engine::Vec3 p = o.transform().position();
  out += pad + "{\"name\":\"" + engine::json_escape(o.name) + "\",\"tag\":\"" + engine::json_escape(o.tag) +
         "\",\"layer\":" + std::to_string(o.layer) + ",\"active\":" + (o.active_self() ? "true" : "false") +
         ",\"position\":[" + num(p.x) + "," + num(p.y) + "," + num(p.z) + "],\"components\":[";
  bool first = true;
  for (auto& c : o.components()) {
    out += (first ? "\"" : ",\"") + engine::json_escape(c->type_name()) + "\"";
    first = false;
  }
  out += "]";
  // The text key appears only on objects with a Text component, so a reader must not expect it on
  // others.
  if (auto* t = o.get_component<engine::Text>()) out += ",\"text\":\"" + engine::json_escape(t->text) + "\"";
  out += ",\"children\":[";
  auto kids = o.transform().children();
  if (!kids.empty()) out += "\n";
  for (std::size_t i = 0; i < kids.size(); ++i) {
    write_object(out, *kids[i], depth + 1);
    // JSON allows no trailing comma: of three children the first two end in a comma, and the last
    // puts the closing bracket under its parent's indentation. A childless object stays on one
    // line.
    out += i + 1 < kids.size() ? ",\n" : "\n" + pad;
  }
  out += "]}";
}

std::string board_json(const puzzle::Play& play) {
  std::string out = "{\"size\":\"" + std::string(puzzle::grid_size_name(play.level().size)) + "\",\"bands\":[";
  for (std::size_t i = 0; i < play.bands().size(); ++i) {
    const puzzle::Rect& r = play.bands()[i];
    // A band at column 1, row 0, two wide and one high becomes [1,0,2,1].
    out += (i ? ",[" : "[") + std::to_string(r.col) + "," + std::to_string(r.row) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h) + "]";
  }
  out += "],\"satisfied\":[";
  // Verdicts follow the order of the level's clues, so entry k belongs to clue k.
  for (std::size_t k = 0; k < play.level().clues.size(); ++k)
    out += std::string(k ? "," : "") + (play.satisfied(k) ? "true" : "false");
  return out + "],\"won\":" + (play.won() ? "true" : "false") + "}";
}
}  // namespace

std::string dump_scene_json(engine::Scene& scene) {
  std::string out = "{\"scene\":\"" + engine::json_escape(scene.name()) + "\",\"objects\":[\n";
  auto roots = scene.roots();
  for (std::size_t i = 0; i < roots.size(); ++i) {
    write_object(out, *roots[i], 1);
    out += i + 1 < roots.size() ? ",\n" : "\n";
  }
  // Closes the objects array first, which makes the board a sibling key; without a started level
  // the key is absent, not null.
  out += "]";
  // Once the level has started; before that there is no board in play to show.
  if (auto* gc = scene.find_object_of_type<taut::GameController>(); gc && gc->currentLevel)
    out += ",\n\"board\":" + board_json(gc->BoardInPlay());
  out += "}\n";
  return out;
}

}  // namespace app
