// The user-interface model: canvases, layout rectangles, images, text labels and buttons. On a
// screen-space canvas world units are screen pixels (origin bottom-left), so a layout rectangle's
// world position is where it is drawn. A backend draws this; the engine routes pointer clicks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Signal.h"
#include "platform/Math.h"
#include "platform/Render.h"

namespace engine {

class Scene;
class Input;
class RectTransform;

class Canvas : public Component {
 public:
  bool screen_space = true;
  Vec2 reference_resolution{1080, 1920};
  // On a screen wider than it is tall the reference frame is taken on its side, so a layout made
  // for it keeps its size there instead of shrinking to fit the frame's height.
  bool turns_with_screen = false;
  int sort_order = 0;
  float scale_factor() const { return scale_; }
  bool landscape() const { return landscape_; }
  // How far in from each of the canvas's edges the screen's safe area begins, in canvas units.
  ScreenInsets safe_area() const { return safe_; }
  // Sizes the canvas to the whole screen, scaled so the reference frame fits inside the safe area.
  void fit(Vec2 screen, ScreenInsets insets = {});
  void describe_look(LookDigest& d) const override;
  std::string_view type_name() const override { return "Canvas"; }

 private:
  friend void layout_canvases(Scene& scene, Vec2 screen, ScreenInsets insets);
  float scale_ = 1;
  bool landscape_ = false;
  ScreenInsets safe_;
  // The rectangles beneath, in the order they are laid out, and the hierarchy clock they were
  // listed at: the list is made again only when the hierarchy changes.
  std::vector<RectTransform*> laid_out_;
  std::uint64_t listed_at_ = 0;
};

class RectTransform : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size_delta{100, 100};

  Vec2 anchored_position() const;
  void set_anchored_position(Vec2 p);
  Vec2 size() const;  // the rectangle's size in its own units
  // Rectangle relative to the pivot, in local units: min corner and size.
  Vec2 rect_min() const;
  // On-screen rectangle (world units; pixels on a screen-space canvas): min and max corners.
  std::pair<Vec2, Vec2> world_rect() const;
  bool contains_screen_point(Vec2 p) const;
  // Helpers for builders: anchors, pivot, position and size in one go.
  void set(Vec2 anchor, Vec2 position, Vec2 size_, Vec2 pivot_ = {0.5f, 0.5f});
  void stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Keeps the anchored position when the parent's rectangle changes size (a resized window).
  // A move made directly on the transform since the last pass is kept as the new offset.
  void apply_layout();
  void describe_look(LookDigest& d) const override;
  std::string_view type_name() const override { return "RectTransform"; }

 private:
  RectTransform* parent_rect() const;
  Vec2 anchor_reference() const;
  bool laid_out_ = false;
  Vec2 last_local_{}, last_ref_{};
};

class Graphic : public Component {
 public:
  Color color;
  bool raycast_target = false;
  float alpha() const { return color.a; }
  void set_alpha(float a) { color.a = a; }
};

enum class ImageType { Simple, Sliced };

class Image : public Graphic {
 public:
  SpriteRef sprite;
  ImageType type = ImageType::Simple;
  float pixels_per_unit_multiplier = 1;
  float corner_radius = 0;  // pixels; a rounded panel without a sprite
  // The image's on-screen rectangle snapped to whole pixels: min corner and size.
  std::pair<Vec2, Vec2> pixel_adjusted_rect() const;
  void describe_look(LookDigest& d) const override;
  std::string_view type_name() const override { return "Image"; }
};

enum class TextAlign { Left, Center, Right };

// A text label; with rich_text set, <color=#RRGGBB> ... </color> and <b> ... </b> markup is honoured.
// Outside a screen-space canvas a label is drawn in the world, font_size in world units.
class Text : public Graphic {
 public:
  std::string text;
  float font_size = 48;
  TextAlign align = TextAlign::Center;
  bool rich_text = true;
  bool bold = false;
  // One line that is drawn smaller when it is wider than its box, as a caption whose words
  // differ in length from language to language, set between other controls it must not touch.
  bool shrink_to_fit = false;
  void describe_look(LookDigest& d) const override;
  std::string_view type_name() const override { return "Text"; }
};
using RichText = Text;

class Button : public Component {
 public:
  Signal<> on_click;
  bool interactable = true;
  bool pressed_visual() const { return pressed_; }
  void click();
  void describe_look(LookDigest& d) const override;
  std::string_view type_name() const override { return "Button"; }

 private:
  friend void route_pointer_to_ui(Scene&, const Input&);
  friend void cancel_pointer_press(Scene&);
  bool pressed_ = false;
};

// Lays out the canvases for the screen and routes the pointer and scripted clicks to buttons.
void layout_canvases(Scene& scene, Vec2 screen, ScreenInsets insets = {});
void route_pointer_to_ui(Scene& scene, const Input& input);
// A drag that turns out to be a scroll takes over the press: the button it began on is shown
// unpressed and is not clicked when the pointer comes up.
void cancel_pointer_press(Scene& scene);
// The buttons a finger could press now: a touch at the button's centre lands on it, not on a
// touch-catching graphic drawn over it (a card's dimmed backdrop hides all that is under it). The
// keyboard and the screen reader offer no more than this, so neither reaches past an open card.
std::vector<Button*> buttons_in_reach(Scene& scene);
bool in_reach(Scene& scene, const Button& button);
// Clicks the first active button whose object has that name; false when there is none.
bool click_button_named(Scene& scene, std::string_view name);
// Screen-space graphics in drawing order (later ones on top).
std::vector<Graphic*> ui_draw_order(Scene& scene);

}  // namespace engine
