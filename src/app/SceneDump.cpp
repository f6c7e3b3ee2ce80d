// Writes each object's name, tag, layer, active flag, world position, components and children.
#include "app/SceneDump.h"

#include <cstdio>

#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/UI.h"

namespace app {

namespace {
// Appends one object to the shared output string and calls itself for each child one level deeper,
// so a subtree is written depth first. dump_scene_json writes the enclosing document and starts
// this at each root.
void write_object(std::string& out, engine::GameObject& o, int depth) {
  // Four significant digits: 12.3456 becomes 12.35, and 123456 becomes 1.235e+05, which JSON also
  // accepts.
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
  if (auto* t = o.get_component<engine::Text>()) out += ",\"text\":\"" + engine::json_escape(t->text) + "\"";
  out += ",\"children\":[";
  auto kids = o.transform().children();
  if (!kids.empty()) out += "\n";
  for (std::size_t i = 0; i < kids.size(); ++i) {
    write_object(out, *kids[i], depth + 1);
    // The last child gets a newline and this object's indent instead of a comma, so the closing
    // bracket starts its own line; without children the array stays [] on one line.
    out += i + 1 < kids.size() ? ",\n" : "\n" + pad;
  }
  out += "]}";
}
}  // namespace

std::string dump_scene_json(engine::Scene& scene) {
  std::string out = "{\"scene\":\"" + engine::json_escape(scene.name()) + "\",\"objects\":[\n";
  auto roots = scene.roots();
  for (std::size_t i = 0; i < roots.size(); ++i) {
    // Depth 1 indents roots by two spaces, their children by four.
    write_object(out, *roots[i], 1);
    out += i + 1 < roots.size() ? ",\n" : "\n";
  }
  out += "]}\n";
  return out;
}

}  // namespace app
