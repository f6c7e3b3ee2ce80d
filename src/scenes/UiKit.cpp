// UI builders.
#include "scenes/UiKit.h"

#include "platform/Scene.h"

namespace scenes::ui {

using engine::Vec2;

// Base for the other builders: the new object joins the parent's own scene as its child, and pos
// is measured from the anchor given here.
engine::GameObject& rect(engine::GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  engine::GameObject& o = parent.scene().create_object(name, &parent);
  o.layer = 5;
  auto& rt = o.add_component<engine::RectTransform>();
  rt.set(anchor, pos, size);
  return o;
}

// Takes no position or size, since its rectangle follows the parent's; button() relies on this for
// its caption.
engine::GameObject& stretch(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& o = parent.scene().create_object(name, &parent);
  o.layer = 5;
  o.add_component<engine::RectTransform>().stretch();
  return o;
}

// Adds to an object that already exists, so the area drawn is whatever rectangle that object was
// given.
engine::Image& image(engine::GameObject& obj, engine::Color color, float radius, engine::SpriteRef sprite) {
  auto& img = obj.add_component<engine::Image>();
  img.color = color;
  img.corner_radius = radius;
  img.sprite = std::move(sprite);
  return img;
}

// Returns the text component rather than its object, so a caller can restyle or rewrite it
// directly.
engine::Text& label(engine::GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                    Vec2 size, float font_size, engine::Color color, bool bold) {
  engine::GameObject& o = rect(parent, name, anchor, pos, size);
  auto& t = o.add_component<engine::Text>();
  t.text = text;
  t.font_size = font_size;
  t.color = color;
  t.bold = bold;
  return t;
}

namespace {
// Shared by button() and icon_button(), which differ only in what they place on top of the filled
// shape.
engine::GameObject& button_base(engine::GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                                engine::Color fill, float radius, std::function<void()> on_click,
                                engine::Object* target) {
  engine::GameObject& o = rect(parent, name, anchor, pos, size);
  auto& img = image(o, fill, radius);
  // image() leaves this flag at its default, so a button has to ask for touches itself.
  img.raycast_target = true;
  auto& b = o.add_component<engine::Button>();
  // With a target the callback is registered against that object, otherwise on its own; just one
  // branch runs, so on_click is moved once.
  if (target) b.on_click.add(*target, std::move(on_click), name);
  else b.on_click.add(std::move(on_click), name);
  return o;
}
}  // namespace

engine::GameObject& button(engine::GameObject& parent, const std::string& name, const std::string& caption, Vec2 anchor,
                           Vec2 pos, Vec2 size, engine::Color fill, engine::Color ink, std::function<void()> on_click,
                           engine::Object* target, float font_size) {
  // A radius of half the height rounds the ends fully: 148 high gives 74.
  engine::GameObject& o = button_base(parent, name, anchor, pos, size, fill, size.y * 0.5f, std::move(on_click), target);
  // The caption's box is the button's, whatever size the layout gives the button.
  auto& t = stretch(o, name + "Label").add_component<engine::Text>();
  t.text = caption;
  // Zero or less picks 42% of the height passed in, so 100 gives 42; resizing the button later
  // leaves the font as it is.
  t.font_size = font_size > 0 ? font_size : size.y * 0.42f;
  t.color = ink;
  t.bold = true;
  return o;
}

engine::GameObject& icon_button(engine::GameObject& parent, const std::string& name, engine::SpriteRef sprite,
                                Vec2 anchor, Vec2 pos, float size, engine::Color fill, engine::Color ink,
                                std::function<void()> on_click, engine::Object* target) {
  // Equal sides with a radius of half a side make a circle.
  engine::GameObject& o =
      button_base(parent, name, anchor, pos, {size, size}, fill, size * 0.5f, std::move(on_click), target);
  // The icon is centred at 60% of the button: a size of 100 gives 60, leaving 20 clear on each
  // side.
  engine::GameObject& glyph = rect(o, name + "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.6f, size * 0.6f});
  image(glyph, ink, 0, std::move(sprite));
  return o;
}

}  // namespace scenes::ui
