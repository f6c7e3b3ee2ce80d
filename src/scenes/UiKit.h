// Small builders for screen-space UI: panels, labels and buttons laid out on the 1080x1920
// reference canvas, 1920x1080 on its side (origin at the centre of the parent, y up).
#pragma once

#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace scenes::ui {

engine::GameObject& rect(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                         engine::Vec2 size);
engine::GameObject& stretch(engine::GameObject& parent, const std::string& name);
engine::Image& image(engine::GameObject& obj, engine::Color color, float radius = 0, engine::SpriteRef sprite = nullptr);
engine::Text& label(engine::GameObject& parent, const std::string& name, const std::string& text, engine::Vec2 anchor,
                    engine::Vec2 pos, engine::Vec2 size, float font_size, engine::Color color, bool bold = false);
engine::GameObject& button(engine::GameObject& parent, const std::string& name, const std::string& caption,
                           engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size, engine::Color fill,
                           engine::Color ink, std::function<void()> on_click, engine::Object* target = nullptr,
                           float font_size = 0);  // 0: in proportion to the height
engine::GameObject& icon_button(engine::GameObject& parent, const std::string& name, engine::SpriteRef sprite,
                                engine::Vec2 anchor, engine::Vec2 pos, float size, engine::Color fill,
                                engine::Color ink, std::function<void()> on_click, engine::Object* target = nullptr);

}  // namespace scenes::ui
