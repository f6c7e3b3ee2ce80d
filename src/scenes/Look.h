// The look of the game in one place: colours, sizes and heights a designer would tune.
#pragma once

#include <vector>

#include "board/BoardSpace.h"
#include "puzzle/Level.h"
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
inline const Color kMarkRingColour = Color::rgb(0xF3F5FA);  // bright on the dark tiles, whatever the hue

inline const Color kGem = Color::rgb(0xFF4F8A);

// Band colours, handed out in turn (a band that would match a neighbour takes the next free one).
// Chosen to stay apart under the common colour-vision deficiencies, with no white (the posts and
// badges) and no hue near the numbers' green or red, which must only ever mean right and wrong,
// and each bright enough against the tiles to read as a line on them at a glance; see the palette
// test.
inline const std::vector<Color>& band_palette() {
  static const std::vector<Color> p = {
      Color::rgb(0xFFCC11),  // gold
      Color::rgb(0x55AABB),  // teal
      Color::rgb(0xAA55FF),  // violet
      Color::rgb(0xAA8844),  // caramel
      Color::rgb(0x77EEFF),  // sky
      Color::rgb(0xFFFFBB),  // cream
  };
  return p;
}

// UI colours.
inline const Color kPanel = Color::rgb(0x1B2436);
inline const Color kCard = Color::rgb(0xF7F3EA);
inline const Color kCardShade = Color::rgb(0xE6DFD0);  // a quiet control on a card
inline const Color kInk = Color::rgb(0x1D2433);
inline const Color kAccent = Color::rgb(0xFFB547);
inline const Color kAccentDark = Color::rgb(0xE0902A);
inline const Color kAccentLight = Color::rgb(0xFFD9A0);
inline const Color kTextLight = Color::rgb(0xF3F5FA);
inline const Color kMuted = Color::rgb(0xA9B4C8);
inline const Color kBoss = Color::rgb(0xD8435A);
inline const Color kInkSoft = Color::rgb(0x5B6477);                // a card's second line
inline const Color kChip = Color(0, 0, 0, 0.25f);                  // behind a balance
inline const Color kIconControl = Color(1, 1, 1, 0.12f);           // the toggles and restart
inline const Color kPlayControl = Color(1, 1, 1, 0.16f);           // undo and redo
inline const Color kHintBar = Color(0, 0, 0, 0.35f);               // behind the hint's reason
inline const Color kDimmer = Color(0.08f, 0.1f, 0.16f, 0.72f);     // over the board, behind a card
// The boss offer's, darker than a card's but never opaque: the board it interrupts shows through.
// It fades in from clear.
inline const Color kOfferDimmer = Color(0.05f, 0.06f, 0.1f, 0.8f);
inline const Color kWhite = Color(1, 1, 1);

// Heights on the board (world units). Band corners sit at the bands' height (board/BoardSpace.h), so the tiles' tops are just under
// them, and whatever belongs to a cell (its pins, its badge, its number) is kept within a tenth or
// two of that plane: seen through the tilted camera, things at different heights part on screen.
constexpr float kTileTop = taut::board::kBoardSurface;  // also where the pointer's ray meets the board
constexpr float kPinLift = 0.5f;          // a pin's capsule above the pin's own height
constexpr float kPinRestY = -0.4f;        // pins of a bare cell show only their tips
constexpr float kBadgeY = kTileTop + 0.01f;
constexpr float kNumberY = 0.2f;          // a number's centre, towards the camera from its badge
// A post's ball above its head's height: raised, its centre is at the bands' height (a band's
// corners sit on it), lowered it is under the tiles and only the post's stud shows.
constexpr float kPostBallLift = taut::board::kBandHeight;
constexpr float kPostBall = 0.2f;         // the ball's and the stud's diameter
constexpr float kPostStudY = kTileTop + 0.006f;
constexpr float kCameraPitch = 70;     // degrees below the horizon
constexpr float kCameraDistance = 14;  // along the view direction from the board's centre

// Number badges, world units, on the largest boards: a disc for one digit, a pill just wide enough
// for two, each holding its digits with a margin. Smaller boards are drawn bigger on screen, so
// there the whole set shrinks (badge_scale): a cell's pins stand 0.22 from its centre along each
// axis and stay in sight round the disc.
constexpr float kBadgeDisc = 0.58f;
constexpr float kBadgePillWidth = 0.8f;
constexpr float kNumberFont = 0.8f;
// The ring a satisfied number wears hugs its disc: it stays inside even a 1x1 band's line.
constexpr float kMarkRing = 0.09f;   // added to the disc's diameter
constexpr float kMarkGap = 0.02f;
inline float badge_scale(puzzle::GridSize size) {
  switch (size) {
    case puzzle::GridSize::x3_3: return 0.8f;
    case puzzle::GridSize::x5_5: return 0.9f;
    default: return 1;
  }
}
constexpr int kBadgeSortingOrder = -10;  // the flat layer's first: under numbers and bands

}  // namespace scenes::look
