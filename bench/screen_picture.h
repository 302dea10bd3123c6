#pragma once
// A made-up but realistic desktop screenshot for benchmarks: a gradient wallpaper, a taskbar,
// overlapping windows with title bars, anti-aliased text-like glyph runs on light and dark
// backgrounds, and a photo-like area with fine grain. Deterministic, 32 bits per pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "image/bitmap.h"

namespace capzelt::bench {

namespace screen_detail {

struct Colour {
  int r, g, b;
};

inline uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

inline void Put(Bitmap& bm, int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= bm.width || y >= bm.height) return;
  uint8_t* p = bm.Row(y) + size_t(x) * 4;
  p[0] = uint8_t(std::clamp(c.b, 0, 255));
  p[1] = uint8_t(std::clamp(c.g, 0, 255));
  p[2] = uint8_t(std::clamp(c.r, 0, 255));
  p[3] = 0;
}

inline Colour Mix(Colour a, Colour b, int t256) {
  return {a.r + (b.r - a.r) * t256 / 256, a.g + (b.g - a.g) * t256 / 256,
          a.b + (b.b - a.b) * t256 / 256};
}

inline void Fill(Bitmap& bm, int x0, int y0, int w, int h, Colour c) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) Put(bm, x, y, c);
}

// A run of glyphs on one text line: each glyph cell is `cw` x `ch` pixels, made of a few
// strokes whose edge pixels are blended half-way, as anti-aliased text is.
inline void TextLine(Bitmap& bm, int x0, int y0, int chars, int cw, int ch, Colour ink,
                     Colour paper, uint32_t seed) {
  for (int i = 0; i < chars; ++i) {
    const uint32_t h = Hash(seed * 7919u + uint32_t(i));
    if (h % 7 == 0) continue;  // a space
    const int gx = x0 + i * cw;
    const int strokes = 2 + int(h >> 8) % 3;
    for (int s = 0; s < strokes; ++s) {
      const uint32_t k = Hash(h + uint32_t(s));
      const bool vertical = k & 1;
      const int pos = 1 + int(k >> 4) % (vertical ? cw - 2 : ch - 3);
      const int from = int(k >> 12) % 3, to = (vertical ? ch - 2 : cw - 2) - int(k >> 16) % 3;
      for (int t = from; t < to; ++t) {
        const int x = vertical ? gx + pos : gx + t, y = vertical ? y0 + t : y0 + pos;
        Put(bm, x, y, ink);
        // the soft edge beside the stroke
        if (vertical)
          Put(bm, x + 1, y, Mix(paper, ink, 110));
        else
          Put(bm, x, y + 1, Mix(paper, ink, 110));
      }
    }
  }
}

inline void Window(Bitmap& bm, int x0, int y0, int w, int h, bool dark, uint32_t seed) {
  const Colour frame{90, 90, 96}, titleA{32, 96, 170}, titleB{60, 140, 210};
  const Colour paper = dark ? Colour{30, 30, 34} : Colour{252, 252, 252};
  const Colour inks[] = {dark ? Colour{212, 212, 212} : Colour{20, 20, 20},
                         {40, 110, 200},
                         {170, 60, 60},
                         {60, 140, 70}};
  Fill(bm, x0, y0, w, h, frame);
  for (int y = y0 + 1; y < y0 + 31; ++y)  // title bar with a horizontal gradient
    for (int x = x0 + 1; x < x0 + w - 1; ++x)
      Put(bm, x, y, Mix(titleA, titleB, (x - x0) * 256 / w));
  TextLine(bm, x0 + 12, y0 + 9, std::min(40, w / 9 - 10), 8, 14, {255, 255, 255}, titleA, seed);
  Fill(bm, x0 + 1, y0 + 31, w - 2, 24, {240, 240, 240});  // menu bar
  TextLine(bm, x0 + 8, y0 + 36, std::min(60, w / 8 - 2), 7, 13, {30, 30, 30}, {240, 240, 240},
           seed + 1);
  Fill(bm, x0 + 1, y0 + 55, w - 2, h - 56, paper);
  const int lines = (h - 70) / 18;
  for (int l = 0; l < lines; ++l) {
    const uint32_t k = Hash(seed * 31u + uint32_t(l));
    const int indent = int(k % 4) * 16;
    const int chars = std::max(0, std::min(int(20 + (k >> 8) % 90), (w - 30 - indent) / 8));
    if (k % 9 == 0) continue;  // blank line
    TextLine(bm, x0 + 10 + indent, y0 + 62 + l * 18, chars, 8, 15, inks[(k >> 4) % 4], paper, k);
  }
}

}  // namespace screen_detail

inline Bitmap MakeScreenPicture(int width, int height) {
  using namespace screen_detail;
  Bitmap bm(width, height, 32);
  // Wallpaper: a soft two-way gradient with broad waves.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / width, v = double(y) / height;
      const double wave = 18 * std::sin(6.0 * u + 3.0 * v) + 10 * std::cos(9.0 * v - 2.0 * u);
      Put(bm, x, y,
          {int(20 + 60 * u + wave), int(60 + 80 * v + wave / 2), int(120 + 100 * (1 - v) - wave)});
    }
  }
  // Windows, scaled with the screen, overlapping.
  auto sx = [&](double f) { return int(f * width); };
  auto sy = [&](double f) { return int(f * height); };
  Window(bm, sx(0.04), sy(0.05), sx(0.45), sy(0.55), false, 11);
  Window(bm, sx(0.30), sy(0.22), sx(0.50), sy(0.62), true, 23);
  Window(bm, sx(0.58), sy(0.06), sx(0.38), sy(0.40), false, 37);
  // A photo-like area in the last window: smooth shapes with a fine grain.
  const int px0 = sx(0.60), py0 = sy(0.06) + 70, pw = sx(0.34), ph = sy(0.40) - 90;
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw; ++x) {
      const double u = double(x) / pw, v = double(y) / ph;
      const int grain = int(Hash(uint32_t(y * 65599 + x)) % 9) - 4;
      const double sky = 1 - v, hill = v > 0.55 + 0.1 * std::sin(7 * u) ? 1.0 : 0.0;
      Put(bm, px0 + x, py0 + y,
          {int(90 + 120 * sky * (1 - hill) + 40 * hill) + grain,
           int(140 + 80 * sky * (1 - hill) + 70 * hill) + grain,
           int(200 + 50 * sky * (1 - hill) - 120 * hill) + grain});
    }
  }
  // Taskbar with icons and a clock.
  const int tb = std::max(30, height / 27);
  Fill(bm, 0, height - tb, width, tb, {28, 32, 40});
  for (int i = 0; i < 12; ++i) {
    const int ix = 8 + i * (tb + 8), iy = height - tb + 4, is = tb - 8;
    const Colour a{int(Hash(i) % 200) + 40, int(Hash(i + 50) % 200) + 40,
                   int(Hash(i + 99) % 200) + 40};
    for (int y = 0; y < is; ++y)
      for (int x = 0; x < is; ++x)
        Put(bm, ix + x, iy + y, Mix(a, {255, 255, 255}, (x + y) * 128 / (2 * is)));
  }
  TextLine(bm, width - 90, height - tb / 2 - 7, 8, 8, 14, {230, 230, 230}, {28, 32, 40}, 99);
  return bm;
}

}  // namespace capzelt::bench
