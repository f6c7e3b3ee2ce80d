// Tells whether two PNG pictures show the same thing: same size, and few pixels far apart. Used by
// the test that keeps the README's pictures true to what the game draws.
//
//   png_compare EXPECTED ACTUAL   exit 0 when alike, 1 when not (the figures say why), 2 on bad input
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A channel this far off marks a pixel as changed; anti-aliased edges and the software
// rasteriser's rounding stay well below it, a moved or recoloured control does not.
constexpr int kChannelTolerance = 48;
// Changed pixels allowed, as a share of the picture: a few stray edge pixels, not a new control.
constexpr double kChangedShare = 0.002;

using Pixels = std::unique_ptr<unsigned char, decltype(&stbi_image_free)>;

Pixels load(const char* path, int& w, int& h) {
  int channels = 0;
  Pixels p(stbi_load(path, &w, &h, &channels, 4), &stbi_image_free);
  if (!p) std::fprintf(stderr, "png_compare: cannot read %s: %s\n", path, stbi_failure_reason());
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: png_compare EXPECTED ACTUAL\n");
    return 2;
  }
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  Pixels a = load(argv[1], w1, h1), b = load(argv[2], w2, h2);
  if (!a || !b) return 2;
  if (w1 != w2 || h1 != h2) {
    std::printf("%s is %dx%d, %s is %dx%d\n", argv[1], w1, h1, argv[2], w2, h2);
    return 1;
  }
  long changed = 0;
  double sum = 0;
  const long pixels = long(w1) * h1;
  for (long i = 0; i < pixels; ++i) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) {
      int d = std::abs(int(a.get()[i * 4 + c]) - int(b.get()[i * 4 + c]));
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > kChannelTolerance) ++changed;
  }
  const double share = double(changed) / double(pixels);
  std::printf("%s: %ld of %ld pixels changed (%.3f%%), mean difference %.3f per channel\n", argv[2], changed, pixels,
              100 * share, sum / double(pixels * 4));
  return share <= kChangedShare ? 0 : 1;
}
