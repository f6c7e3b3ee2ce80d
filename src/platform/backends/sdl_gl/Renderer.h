// The OpenGL ES 3.0 renderer: draws one engine scene into an offscreen target, then shows it.
//
// Order of a frame:
//   1. clear to the main camera's background;
//   2. meshes, lit, with depth, traced by the shader (Solids.h): one instanced draw per kind of
//      shape for the opaque ones (colour is per instance, so materials never split a batch),
//      translucent ones after them. When asked for (see keep_still_background), steps 1 and 2 up
//      to the first object that moved are copied in from a picture kept of them where they stood
//      still;
//   3. the flat world layer, with no depth test, sorted by sorting_order and then far to near:
//      band outlines (a translucent one stencilled so that it never darkens where it overlaps
//      itself), sprites, sparks, and text or images that are not on a screen canvas; in as few
//      draws as keep that order's picture (things that share no pixel go in one);
//   4. guides, when switched on;
//   5. the screen-space interface in ui_draw_order, each stretch of one mode in a draw of its own.
// The flat layer has no depth test on purpose: a band or a number must never vanish behind the
// pins that pop up around it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {
class Engine;
}  // namespace engine

namespace engine::sdl_gl {

// The CPU side of the renderer's assets: the shape atlas, and the font with the glyphs most text
// uses. They are made on threads of their own from before the window opens, so they are ready
// about when the GL context is.
class RendererAssets;

class Renderer {
 public:
  // Starts making the assets; needs no GL. The fonts are read from `font_dir`, or from the
  // build's font folder when it is empty.
  static std::shared_ptr<RendererAssets> prepare_assets(const std::string& font_dir = {});
  // Needs a current GL ES 3.0 context; waits for the assets. `window_depth_stencil`: the window's
  // framebuffer has depth and stencil, so a frame that is not multisampled may go straight there.
  // `gl_proc_address`: the window system's look-up of a GL extension's entry point by name, or
  // null where none is to be used.
  static std::unique_ptr<Renderer> create(const std::shared_ptr<RendererAssets>& assets, bool window_depth_stencil,
                                          void* (*gl_proc_address)(const char*), std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws a frame: into the window's framebuffer where it can, else into the renderer's own
  // target, which show() then copies to the window.
  void render(Engine& engine, Vec2 drawable, bool guides);
  void show(Vec2 drawable);
  // RGBA rows of the last finished frame, top row first. A frame that went straight to the window
  // is drawn again from `engine`'s scene, which must not have changed since, and from nothing (the
  // solids a kept picture stood in for are drawn too), so what is read never depends on it.
  bool read_frame(Engine* engine, std::vector<uint8_t>& rgba, int& width, int& height);
  long draw_calls() const { return draw_calls_; }
  // When on, solids that stood still for the last two frames are copied in from a picture kept of
  // them rather than drawn again (without multisampling only). On by default only for a software
  // rasteriser with no more threads than it was measured with. The picture is kept while this is
  // off, and used again once it is back on if it still holds. The very first frame is always drawn
  // without it, so that nothing but what it shows has to be made before it.
  void keep_still_background(bool on);
  // Makes one of the things the frames after the first would otherwise stop to make (a program
  // of one mode); false once nothing is left. For the time between frames, or while idle.
  bool prepare_ahead();
  // On (the default), what is drawn flat goes in as few draws as keep the picture the same (see
  // draw_runs); off, each thing in a draw of its own, in order: the picture to hold it to.
  void batch_flat_layer(bool on);
  // See Solids::outline_rectangles.
  void outline_rectangles(bool on);

 private:
  Renderer();
  void draw(Engine& engine, bool guides, unsigned target);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  long draw_calls_ = 0;
};

}  // namespace engine::sdl_gl
