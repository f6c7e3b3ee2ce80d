// The look of the game in one place: colours, sizes and heights a designer would tune.
#pragma once

#include <vector>

#include "platform/Math.h"

namespace scenes::look {

using engine::Color;

inline const Color kBackground = Color::rgb(0x243046);
inline const Color kTile = Color::rgb(0x34425C);
inline const Color kTileEdge = Color::rgb(0x2B374D);
inline const Color kPinRest = Color::rgb(0x8FA0BA);
inline const Color kPost = Color::rgb(0x7D8AA3);
inline const Color kPostHead = Color::rgb(0xF3F5FA);
inline const Color kNumberRed = Color::rgb(0xFF5A66);
inline const Color kNumberGreen = Color::rgb(0x42E08A);
inline const Color kBandTemplate = Color::rgb(0xFFFFFF);
inline const Color kSpark = Color::rgb(0xFFF4B8);
inline const Color kBadge = Color::rgb(0xE9EDF5);
inline const Color kMarkRing = Color::rgb(0xF3F5FA);  // bright on the dark tiles, whatever the hue
constexpr float kMarkRingSize = 0.9f;                  // diameters, in cells; the disc is 0.56
constexpr float kMarkGapSize = 0.72f;

// Band colours, handed out in turn. Chosen to stay apart under the common colour-vision
// deficiencies; see the palette test of the window backend.
inline const std::vector<Color>& band_palette() {
  static const std::vector<Color> p = {
      Color::rgb(0xF9D83C), Color::rgb(0xFF4F8A), Color::rgb(0x66BEC4), Color::rgb(0x7E57C2),
      Color::rgb(0xBE9520), Color::rgb(0xBA163E), Color::rgb(0x128C72), Color::rgb(0xFFFFFF),
  };
  return p;
}

// UI colours.
inline const Color kPanel = Color::rgb(0x1B2436);
inline const Color kCard = Color::rgb(0xF7F3EA);
inline const Color kInk = Color::rgb(0x1D2433);
inline const Color kAccent = Color::rgb(0xFFB547);
inline const Color kAccentDark = Color::rgb(0xE0902A);
inline const Color kTextLight = Color::rgb(0xF3F5FA);
inline const Color kMuted = Color::rgb(0xA9B4C8);
inline const Color kBoss = Color::rgb(0xD8435A);

// Heights on the board (world units), below the bands' height (board/BoardSpace.h).
constexpr float kTileTop = -0.45f;
constexpr float kPinRestY = -0.55f;
constexpr float kCameraPitch = 62;     // degrees below the horizon
constexpr float kCameraDistance = 14;  // along the view direction from the board's centre

}  // namespace scenes::look
