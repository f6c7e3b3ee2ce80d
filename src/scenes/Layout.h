// Where each screen's parts stand, upright and on its side: one arrangement per screen, each
// with a place for every part in both, all inside the screen's safe area. The builders make the
// parts; the arrangements place them by name whenever the screen turns, is resized or its safe
// area changes. Where a part stands is decided here and nowhere else: a new control gets its two
// places in its screen's table.
#pragma once

#include <string_view>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace scenes {

// A part's place in reference units: anchor on its parent, offset from it, size ({0, 0}: the size
// it was made with) and, for a label that needs it, a font size (0: as made).
struct Spot {
  engine::Vec2 anchor;
  engine::Vec2 pos;
  engine::Vec2 size;
  float font = 0;
};
struct Place {
  const char* name;
  Spot upright;
  Spot on_side;
};

// What an arrangement is laid out for. On a canvas that turns with the screen the reference frame
// is 1080 by 1920 upright and 1920 by 1080 on its side.
struct Frame {
  bool landscape = false;
  engine::ScreenInsets safe;  // canvas units
};

// The arrangements, one per screen; each finds its screen under the canvas by name and does
// nothing when the scene has none.
void arrange_menu(engine::GameObject& canvas, const Frame& f);
void arrange_game_panel(engine::GameObject& canvas, const Frame& f);  // the boss banner and save warning too
void arrange_win_card(engine::GameObject& canvas, const Frame& f);
void arrange_boss_offer(engine::GameObject& canvas, const Frame& f);
void arrange_walkthrough(engine::GameObject& canvas, const Frame& f);
void arrange_settings(engine::GameObject& canvas, const Frame& f);
void arrange_statistics(engine::GameObject& canvas, const Frame& f);
void arrange_level_select(engine::GameObject& canvas, const Frame& f);

// Every screen's arrangement, in the order the walkthrough's window needs (after the menu).
void arrange_screens(engine::GameObject& canvas, const Frame& f);

// On the canvas: runs every arrangement at start and again when the frame changes.
class ScreenLayout : public engine::Component {
 public:
  void on_start() override;
  void on_update() override;
  std::string_view type_name() const override { return "ScreenLayout"; }

 private:
  void arrange_if_changed();
  bool arranged_ = false;
  Frame frame_;
};

}  // namespace scenes
