/*
 * Paints the billboard posters in code, from rectangles, slanted bands, circles and a small bitmap
 * font, so no picture files are needed. Registration stores one factory per poster, and each
 * factory calls PaintBillboard, which picks an advert and hands it to the client's own layout. A
 * layout fills a Poster from back to front, since every pixel written replaces what was there. All
 * drawing ends in Poster::Put, which clips to the picture and turns top-down rows into the image's
 * own row order.
 */
#include "content/ads/billboard_pictures.h"

#include "engine/base/colour_byte.h"
#include "engine/scene/resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

namespace cs {
namespace {

constexpr int kWidth = 512, kHeight = 256;  // px
constexpr int kGlyphWidth = 5, kGlyphHeight = 7;

/// A blocky 5 × 7 face, rows top first: enough for the posters' capitals, digits and a little punctuation.
struct Glyph {
  char c;
  // A '#' is a filled cell; the text painter leaves the others untouched, so the background shows
  // through.
  std::array<const char*, kGlyphHeight> rows;
};

// The size must match the number of entries: 26 letters, 10 digits and 5 punctuation marks. There
// are no lower-case letters and no space.
constexpr std::array<Glyph, 41> kFont{{
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".####", "#....", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'&', {".##..", "#..#.", ".##..", ".#...", "#.#.#", "#..#.", ".##.#"}},
}};

// Returns null for a character the face lacks; Text relies on that to leave a gap.
const Glyph* Find(char c) {
  for (const Glyph& g : kFont) {
    if (g.c == c) return &g;
  }
  return nullptr;
}

struct Colour {
  float r, g, b;
};

// Blends linearly from a at t = 0 to b at t = 1, without clamping t.
Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgba8 Pixel(Colour c) {
  return {UnitToByte(c.r), UnitToByte(c.g), UnitToByte(c.b), 255};
}

/// Paints with y counted from the top, as a poster is drawn.
struct Poster {
  // The painters lay a full gradient over this first, so every pixel gets a colour before the
  // shapes go on.
  Image image{kWidth, kHeight};

  void Put(int x, int yTop, Colour c) {
    // Shapes may run past the edges, as the first client's band does by starting at x = -40; the
    // excess is dropped here.
    if (x < 0 || x >= kWidth || yTop < 0 || yTop >= kHeight) return;
    // Image rows count from the bottom, so the poster's top row 0 is stored in row 255.
    image.Set(x, kHeight - 1 - yTop, Pixel(c));
  }
  void Rect(int x, int y, int w, int h, Colour c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Put(i, j, c);
  }
  void Gradient(Colour top, Colour bottom) {
    // Dividing by the height less one makes the last row exactly the bottom colour.
    for (int j = 0; j < kHeight; ++j) Rect(0, j, kWidth, 1, Mix(top, bottom, float(j) / (kHeight - 1)));
  }
  /// A band leaning right by `lean` pixels over its height.
  void Slant(int x, int y, int w, int h, int lean, Colour c) {
    // The shift is greatest at the top and shrinks going down: with a lean of 60 over 40 rows, the
    // top row moves 60 pixels and the last one 1.
    for (int j = 0; j < h; ++j) Rect(x + lean * (h - j) / std::max(h, 1), y + j, w, 1, c);
  }
  static int TextWidth(std::string_view text, int scale) {
    // Each character takes 6 cells, 5 for the glyph and 1 for the gap, and the gap after the last
    // is taken off. Ten characters at scale 6 give 10 * 36 - 6 = 354 pixels.
    return static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale - scale;
  }
  void Text(std::string_view text, int x, int y, int scale, Colour c) {
    for (const char ch : text) {
      if (const Glyph* g = Find(ch)) {
        for (int row = 0; row < kGlyphHeight; ++row)
          for (int col = 0; col < kGlyphWidth; ++col)
            if (g->rows[static_cast<std::size_t>(row)][col] == '#')
              Rect(x + col * scale, y + row * scale, scale, scale, c);
      }
      // Advances even when no glyph was found, which is how a space gets its width.
      x += (kGlyphWidth + 1) * scale;
    }
  }
  void Centred(std::string_view text, int y, int scale, Colour c) {
    // Twelve characters at scale 6 are 426 pixels wide, so they start at x = 43. Text wider than
    // the poster gets a negative start and is clipped at both sides.
    Text(text, (kWidth - TextWidth(text, scale)) / 2, y, scale, c);
  }
  /// A car from the side, facing right, `length` pixels long, standing on `ground`.
  void Car(int x, int ground, int length, Colour paint) {
    // All heights follow from the length: 170 pixels give h = 34.
    const int h = length / 5;
    // The body ends half a height above the ground, level with the wheel centres. For h = 34 and
    // ground 196 it fills rows 145 to 178.
    Slant(x, ground - h - h / 2, length, h, 0, paint);
    // The cabin is half the car's length and leans right. It reaches a few rows into the body, so
    // no gap shows between them.
    Slant(x + length / 4, ground - 2 * h - h / 3, length / 2, h, h / 2, Mix(paint, {0.05f, 0.06f, 0.1f}, 0.7f));
    // The wheels sit a fifth of the length in from either end, with radius h / 2, so their lowest
    // pixels touch the ground row.
    for (const int wx : {x + length / 5, x + length * 4 / 5}) {
      for (int j = -h / 2; j <= h / 2; ++j)
        for (int i = -h / 2; i <= h / 2; ++i)
          if (i * i + j * j <= h * h / 4) Put(wx + i, ground - h / 2 + j, {0.04f, 0.04f, 0.04f});
    }
  }
};

struct Advert {
  const char* brand;
  const char* line;
  Colour paint;
};

// The first client's sponsors, and the second client's: all invented for the game.
constexpr std::array<Advert, 3> kFirst{{{"GRIP KINGS", "TYRES THAT SMOKE ALL NIGHT", {0.86f, 0.12f, 0.08f}},
                                        {"HARBOUR ENERGY", "ONE CAN. ONE LONG SLIDE.", {0.10f, 0.55f, 0.95f}},
                                        {"NIGHTLINE 98.4", "THE DRIFT HOUR - FRIDAYS", {0.62f, 0.30f, 0.95f}}}};
constexpr std::array<Advert, 3> kSecond{{{"DOCKSIDE OIL", "RUNS HOT. STAYS COOL.", {0.95f, 0.75f, 0.10f}},
                                         {"APEX WAX", "SHINE AT THE LIMIT", {0.20f, 0.85f, 0.55f}},
                                         {"KAITO BRAKES", "STOP LATE. TURN EARLY.", {0.95f, 0.45f, 0.10f}}}};

constexpr Colour kWhite{0.96f, 0.96f, 0.94f};
constexpr Colour kOrange{1.0f, 0.42f, 0.06f};
constexpr Colour kCyan{0.10f, 0.84f, 1.0f};

/// First client: night-blue posters with a hot-orange slanted band and frame, and an "AD" tab top left.
Image PaintFirst(const Advert& ad) {
  Poster p;
  p.Gradient({0.05f, 0.07f, 0.14f}, {0.02f, 0.03f, 0.06f});
  // Drawn before the car and the frame, so the car stands in front of the band and the frame
  // covers its ends.
  p.Slant(-40, 150, 600, 40, 60, Mix(kOrange, {0, 0, 0}, 0.15f));
  p.Car(300, 196, 170, ad.paint);
  p.Text(ad.brand, 28, 48, 6, kWhite);
  p.Text(ad.line, 28, 112, 2, ad.paint);
  p.Rect(0, 0, kWidth, 8, kOrange);
  p.Rect(0, kHeight - 8, kWidth, 8, kOrange);
  p.Rect(0, 0, 8, kHeight, kOrange);
  p.Rect(kWidth - 8, 0, 8, kHeight, kOrange);
  // Starts at 8, 8, where the frame's inner edges meet, so the tab joins the frame without a seam.
  p.Rect(8, 8, 48, 26, kOrange);
  p.Text("AD", 18, 14, 2, {0.05f, 0.05f, 0.08f});
  return p.image;
}

/// Second client: pale posters in the sponsor's colour, centred type, a cyan double frame and a round badge.
Image PaintSecond(const Advert& ad) {
  Poster p;
  p.Gradient(Mix(ad.paint, kWhite, 0.55f), Mix(ad.paint, kWhite, 0.15f));
  // Six darker lines, 4 pixels thick and 10 apart, from row 200 down; the frame is drawn over them
  // afterwards.
  for (int k = 0; k < 6; ++k) p.Rect(0, 200 + k * 10, kWidth, 4, Mix(ad.paint, {0, 0, 0}, 0.25f));
  p.Centred(ad.brand, 56, 6, {0.06f, 0.07f, 0.10f});
  p.Centred(ad.line, 124, 3, {0.10f, 0.12f, 0.16f});
  // Each pass draws one closed frame 4 pixels thick. The insets of 4 and 14 leave 6 pixels of
  // background between the two.
  for (const int inset : {4, 14}) {
    p.Rect(inset, inset, kWidth - 2 * inset, 4, kCyan);
    p.Rect(inset, kHeight - inset - 4, kWidth - 2 * inset, 4, kCyan);
    p.Rect(inset, inset, 4, kHeight - 2 * inset, kCyan);
    p.Rect(kWidth - inset - 4, inset, 4, kHeight - 2 * inset, kCyan);
  }
  // A filled disc of radius 18 centred at x = 462, y = 48.
  for (int j = -18; j <= 18; ++j)
    for (int i = -18; i <= 18; ++i)
      if (i * i + j * j <= 18 * 18) p.Put(kWidth - 50 + i, 48 + j, kCyan);
  // Two characters at scale 2 measure 22 by 14 pixels, so starting at 451, 41 centres them on the
  // badge. Move both together.
  p.Text("AD", kWidth - 61, 41, 2, {0.05f, 0.05f, 0.08f});
  return p.image;
}

}  // namespace

Image PaintBillboard(bool first, int index) {
  // Negative indices become 0 and large ones wrap: -1 gives 0, 3 gives 0 and 5 gives 2. The same
  // index is used for both tables, so they must stay the same length.
  const std::size_t i = static_cast<std::size_t>(std::max(index, 0)) % kFirst.size();
  return first ? PaintFirst(kFirst[i]) : PaintSecond(kSecond[i]);
}

void RegisterBillboardPictures(Resources& resources) {
  for (int i = 0; i < static_cast<int>(kFirst.size()); ++i) {
    // The factory copies i, because it can be called after the loop has ended. Painting happens
    // when the factory runs, not at registration.
    resources.AddAsset<Image>("Ads/Billboards/First/" + std::to_string(i),
                              [i] { return std::make_shared<Image>(PaintBillboard(true, i)); });
    resources.AddAsset<Image>("Ads/Billboards/Second/" + std::to_string(i),
                              [i] { return std::make_shared<Image>(PaintBillboard(false, i)); });
  }
}

}  // namespace cs
