// The glyph tables made from the installed console fonts: the shapes the
// program's own texts and the error exit rely on.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "services/screen/glyphs.hpp"

namespace tintdeck {
namespace {

template <class Glyph>
int InkOf(const Glyph& glyph) {
  int ink = 0;
  for (const uint8_t row : glyph) ink += std::popcount(row);
  return ink;
}

template <class Glyph>
std::string Picture(const Glyph& glyph) {
  std::string picture;
  for (const uint8_t row : glyph) {
    for (int x = 0; x < 8; ++x) picture += (row & (0x80 >> x)) ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

TEST(Glyphs, BlankAndFullBlockAreEmptyAndFull) {
  for (const uint8_t code : {0, 32, 255}) {
    EXPECT_EQ(InkOf(GraphicsGlyph(code)), 0) << "code " << int{code};
    EXPECT_EQ(InkOf(TextGlyph(code)), 0) << "code " << int{code};
  }
  EXPECT_EQ(InkOf(GraphicsGlyph(219)), 64);
  EXPECT_EQ(InkOf(TextGlyph(219)), 128);
}

TEST(Glyphs, TheLetterAIsAnA) {
  // An A: a closed top, two legs wide apart below a crossbar, an open bottom.
  const Glyph8x8& a = GraphicsGlyph('A');
  SCOPED_TRACE(Picture(a));
  EXPECT_NE(a[0], 0);
  EXPECT_LE(std::popcount(a[0]), 3) << "the apex is narrow";
  int crossbar = -1;
  for (int y = 2; y < 6; ++y) {
    if (std::popcount(a[y]) >= 5) crossbar = y;
  }
  ASSERT_GE(crossbar, 0) << "a full-width crossbar";
  const uint8_t leg = a[6];
  EXPECT_EQ(std::popcount(leg), 4) << "two legs of two pixels";
  EXPECT_TRUE((leg & 0xC0) && (leg & 0x06)) << "the legs stand at both sides";
  EXPECT_EQ(a[7], 0) << "the row under the letters is free";
  EXPECT_NE(GraphicsGlyph('A'), GraphicsGlyph('B'));
  EXPECT_NE(TextGlyph('A'), TextGlyph('V'));
}

TEST(Glyphs, TheErrorExitsDotIsSmallAndCentred) {
  const Glyph8x8& dot = GraphicsGlyph(250);
  SCOPED_TRACE(Picture(dot));
  EXPECT_GE(InkOf(dot), 1);
  EXPECT_LE(InkOf(dot), 4);
  for (int y = 0; y < 8; ++y) {
    if (dot[y] == 0) continue;
    EXPECT_TRUE(y >= 2 && y <= 5) << "row " << y;
    EXPECT_EQ(dot[y] & 0xC3, 0) << "columns 2-5 only, row " << y;
  }
  const Glyph8x16& tall = TextGlyph(250);
  SCOPED_TRACE(Picture(tall));
  EXPECT_GE(InkOf(tall), 1);
  EXPECT_LE(InkOf(tall), 4);
  for (int y = 0; y < 16; ++y) {
    if (tall[y] != 0) {
      EXPECT_TRUE(y >= 5 && y <= 10) << "row " << y;
    }
  }
}

TEST(Glyphs, EveryPrintableCodeHasAShape) {
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    EXPECT_GT(InkOf(GraphicsGlyph(static_cast<uint8_t>(code))), 0) << "code " << code;
    EXPECT_GT(InkOf(TextGlyph(static_cast<uint8_t>(code))), 0) << "code " << code;
  }
  // Box drawing joins its neighbours: the single horizontal line reaches both edges.
  const Glyph8x8& line = GraphicsGlyph(196);
  bool reaches = false;
  for (const uint8_t row : line) reaches |= row == 0xFF;
  EXPECT_TRUE(reaches) << Picture(line);
}

}  // namespace
}  // namespace tintdeck

namespace tintdeck {
namespace {

// The fonts lend one glyph to several characters (a single line for the
// double one, an arrow for a triangle, another letter under a Greek one);
// the tables must give every code its own shape, the three blanks aside.
TEST(Glyphs, NoTwoCodesShareAShapeButTheBlanks) {
  for (int a = 1; a < 255; ++a) {
    for (int b = a + 1; b < 255; ++b) {
      if (a == 32 || b == 32) continue;
      const auto ca = static_cast<uint8_t>(a), cb = static_cast<uint8_t>(b);
      EXPECT_NE(GraphicsGlyph(ca), GraphicsGlyph(cb)) << a << " and " << b << " (8 x 8)";
      EXPECT_NE(TextGlyph(ca), TextGlyph(cb)) << a << " and " << b << " (8 x 16)";
    }
  }
}

}  // namespace
}  // namespace tintdeck
