// The band palette must stay apart for colour-blind players. Each colour is passed through the
// Machado, Oliveira and Fernandes (2009) simulation of full protanopia, deuteranopia and
// tritanopia, and every pair is compared with CIEDE2000 in CIELAB (D65). No band may sit near the
// numbers' green or red either: a band must never read as a verdict. Pure arithmetic on whatever
// palette the scenes use, so it needs no window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "scenes/Look.h"

namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;

// Past this a band colour reads as "another band" at a glance, under every kind of vision.
constexpr double kMinPairDistance = 15.0;
// Bands must also stand out from the board they lie on.
constexpr double kMinBoardDistance = 12.0;

struct Vision {
  const char* name;
  bool simulate;
  Mat m;
};
const Vision kVisions[] = {
    {"normal", false, {}},
    {"protanopia", true, {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", true, {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", true, {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double to_linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Vec lab_as_seen(engine::Color c, const Vision& v) {
  Vec rgb = {to_linear(c.r), to_linear(c.g), to_linear(c.b)};
  if (v.simulate) {
    Vec s{};
    for (int i = 0; i < 3; ++i) s[i] = std::clamp(v.m[i][0] * rgb[0] + v.m[i][1] * rgb[1] + v.m[i][2] * rgb[2], 0.0, 1.0);
    rgb = s;
  }
  double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
  double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
  double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

constexpr double kPi = 3.14159265358979323846;
double deg(double r) { return r * 180 / kPi; }
double rad(double d) { return d * kPi / 180; }

double ciede2000(const Vec& p, const Vec& q) {
  const double L1 = p[0], a1 = p[1], b1 = p[2], L2 = q[0], a2 = q[1], b2 = q[2];
  double cbar = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
  double g = 0.5 * (1 - std::sqrt(std::pow(cbar, 7) / (std::pow(cbar, 7) + std::pow(25.0, 7))));
  double a1p = (1 + g) * a1, a2p = (1 + g) * a2;
  double c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    double h = deg(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
  double dl = L2 - L1, dc = c2p - c1p, dh = 0;
  if (c1p * c2p != 0) {
    dh = h2p - h1p;
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
  double lbar = (L1 + L2) / 2, cbarp = (c1p + c2p) / 2, hbar = h1p + h2p;
  if (c1p * c2p != 0) {
    if (std::fabs(h1p - h2p) <= 180) hbar = (h1p + h2p) / 2;
    else hbar = (h1p + h2p < 360) ? (h1p + h2p + 360) / 2 : (h1p + h2p - 360) / 2;
  }
  double t = 1 - 0.17 * std::cos(rad(hbar - 30)) + 0.24 * std::cos(rad(2 * hbar)) + 0.32 * std::cos(rad(3 * hbar + 6)) -
             0.20 * std::cos(rad(4 * hbar - 63));
  double dtheta = 30 * std::exp(-std::pow((hbar - 275) / 25, 2));
  double rc = 2 * std::sqrt(std::pow(cbarp, 7) / (std::pow(cbarp, 7) + std::pow(25.0, 7)));
  double sl = 1 + 0.015 * std::pow(lbar - 50, 2) / std::sqrt(20 + std::pow(lbar - 50, 2));
  double sc = 1 + 0.045 * cbarp, sh = 1 + 0.015 * cbarp * t;
  double rt = -std::sin(rad(2 * dtheta)) * rc;
  return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dH / sh, 2) + rt * (dc / sc) * (dH / sh));
}

std::string hex(engine::Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255)));
  return buf;
}

TEST(BandPalette, DistanceFormulaMatchesPublishedPairs) {
  // Test pairs published with the CIEDE2000 formula by Sharma, Wu and Dalal (2005).
  struct Case {
    Vec a, b;
    double expected;
  };
  for (const Case& c : {Case{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425}, Case{{50, 0, 0}, {50, -1, 2}, 2.3669},
                        Case{{50, 2.5, 0}, {73, 25, -18}, 27.1492},
                        Case{{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644}})
    EXPECT_NEAR(ciede2000(c.a, c.b), c.expected, 1e-4);
}

TEST(BandPalette, SimulationMergesAClassicRedGreenConfusion) {
  // A brick red and an olive green: far apart to most eyes, nearly one colour without green cones.
  engine::Color red = engine::Color::rgb(0xCC3333), green = engine::Color::rgb(0x668800);
  EXPECT_GT(ciede2000(lab_as_seen(red, kVisions[0]), lab_as_seen(green, kVisions[0])), 50);
  EXPECT_LT(ciede2000(lab_as_seen(red, kVisions[2]), lab_as_seen(green, kVisions[2])), 5);
}

TEST(BandPalette, ColoursStayApartUnderEveryKindOfVision) {
  const auto& palette = scenes::look::band_palette();
  ASSERT_GE(palette.size(), 6u);
  double overall = 1e9;
  for (const Vision& v : kVisions) {
    double worst = 1e9;
    std::string pair;
    for (std::size_t i = 0; i < palette.size(); ++i)
      for (std::size_t j = i + 1; j < palette.size(); ++j) {
        double d = ciede2000(lab_as_seen(palette[i], v), lab_as_seen(palette[j], v));
        if (d < worst) {
          worst = d;
          pair = hex(palette[i]) + " / " + hex(palette[j]);
        }
      }
    overall = std::min(overall, worst);
    EXPECT_GE(worst, kMinPairDistance) << v.name << ": " << pair << " are too alike";
    std::printf("  %-13s closest pair %s, CIEDE2000 %.2f\n", v.name, pair.c_str(), worst);
  }
  std::printf("  minimum over all: %.2f\n", overall);
}

TEST(BandPalette, ColoursStandOutFromTheBoard) {
  for (const Vision& v : kVisions)
    for (engine::Color band : scenes::look::band_palette())
      for (engine::Color board : {scenes::look::kTile, scenes::look::kBackground}) {
        double d = ciede2000(lab_as_seen(band, v), lab_as_seen(board, v));
        EXPECT_GE(d, kMinBoardDistance) << v.name << ": band " << hex(band) << " on " << hex(board);
      }
}

// Luminance contrast (the ratio of relative luminances, each plus 0.05) of a band on the tiles: a
// colour distance alone lets a dark, muddy band pass that still sinks into the navy board.
double contrast(engine::Color a, engine::Color b) {
  auto luminance = [](engine::Color c) {
    return 0.2126 * to_linear(c.r) + 0.7152 * to_linear(c.g) + 0.0722 * to_linear(c.b);
  };
  double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
}

TEST(BandPalette, EveryBandIsBrightOnTheTiles) {
  constexpr double kMinContrast = 2.5;
  EXPECT_LT(contrast(engine::Color::rgb(0x827233), scenes::look::kTile), kMinContrast) << "a muddy bronze must fail";
  for (engine::Color band : scenes::look::band_palette())
    EXPECT_GE(contrast(band, scenes::look::kTile), kMinContrast) << hex(band) << " sinks into the tiles";
}

// Hue angle in CIELAB (degrees) and chroma of a colour as most people see it.
std::pair<double, double> hue_chroma(engine::Color c) {
  Vec lab = lab_as_seen(c, kVisions[0]);
  double h = deg(std::atan2(lab[2], lab[1]));
  return {h < 0 ? h + 360 : h, std::hypot(lab[1], lab[2])};
}

TEST(BandPalette, NoBandLooksLikeAVerdictOrAPost) {
  using namespace scenes::look;
  constexpr double kMinHueGap = 45;       // degrees of CIELAB hue from green and red
  constexpr double kMinFromMarks = 20;    // CIEDE2000 from the numbers' colours and the whites
  constexpr double kMinChroma = 25;       // a greyish band would read as white on the dark board
  for (engine::Color band : band_palette()) {
    auto [h, chroma] = hue_chroma(band);
    EXPECT_GE(chroma, kMinChroma) << hex(band) << " is nearly grey";
    for (engine::Color verdict : {kNumberGreen, kNumberRed}) {
      double gap = std::fabs(h - hue_chroma(verdict).first);
      gap = std::min(gap, 360 - gap);
      EXPECT_GE(gap, kMinHueGap) << hex(band) << " has nearly the hue of " << hex(verdict);
    }
    for (engine::Color mark : {kNumberGreen, kNumberRed, kPostHead, kBadge})
      EXPECT_GE(ciede2000(lab_as_seen(band, kVisions[0]), lab_as_seen(mark, kVisions[0])), kMinFromMarks)
          << hex(band) << " is too close to " << hex(mark);
  }
}

}  // namespace
