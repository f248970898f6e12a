// The swatch screen on its own: the palette packing, the swatch and the title
// of each accepted colour, its record, and the refusal of a level above 63.
#include "loading/swatch_grid.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "program/program_run.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck::testing {
namespace {

class SwatchGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    host.machine.trace = &trace;
    PrepareSwatchScreen(services);
  }

  static ParseResult Result(std::string name, int16_t red, int16_t green, int16_t blue) {
    ParseResult result;
    result.name = std::move(name);
    result.red = 0.25f, result.green = 0.5f, result.blue = 0.75f, result.alpha = 1.5f;
    result.redLevel = red, result.greenLevel = green, result.blueLevel = blue;
    return result;
  }

  // Every lit pixel of a text's cells is in the colour, and some are lit.
  void ExpectTextInColour(int row, int column, int length, uint8_t color) const {
    const VideoState& video = host.machine.video;
    int lit = 0;
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
      for (int x = 8 * (column - 1); x < 8 * (column - 1 + length); ++x) {
        if (video.Pixel(x, y) == 0) continue;
        ++lit;
        ASSERT_EQ(video.Pixel(x, y), color) << x << "," << y;
      }
    }
    EXPECT_GT(lit, 8 * length);
  }

  VirtualHost host;
  RecordingTrace trace{host};
  Services services{host.machine, ""};
  ProgramState state;
};

TEST_F(SwatchGrid, PreparesABlackScreenWithWhiteInSlot255) {
  const VideoState& video = host.machine.video;
  EXPECT_EQ(video.mode, ScreenMode::Graphics);
  EXPECT_EQ(video.palette[255], (Level6{63, 63, 63}));
  EXPECT_EQ(video.currentColor, 255);
  EXPECT_TRUE(
      std::all_of(video.pixels.begin(), video.pixels.end(), [](uint8_t p) { return p == 0; }));
}

TEST_F(SwatchGrid, TheFrameIsTheOutlineFromTheOriginTo160) {
  DrawGridFrame(services);
  const VideoState& video = host.machine.video;
  int white = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool onFrame = (x <= 160 && (y == 0 || y == 160)) || (y <= 160 && (x == 0 || x == 160));
      ASSERT_EQ(video.Pixel(x, y) == kWhiteSlot, onFrame) << x << "," << y;
      white += onFrame;
    }
  }
  EXPECT_EQ(white, 640);
}

TEST_F(SwatchGrid, WarnsWithHalfATickAt1500Hertz) {
  WarnInvalidColor(services);
  ASSERT_EQ(trace.tones.size(), 1u);
  EXPECT_EQ(trace.tones[0].frequency, 1500);
  EXPECT_EQ(trace.tones[0].periods, 16);
}

struct PackingCase {
  int16_t red, green, blue;
  int32_t packed;
};

// "R50G32B13": the levels, as a test's name and in its messages.
std::string LevelsName(const PackingCase& c) {
  return "R" + std::to_string(c.red) + "G" + std::to_string(c.green) + "B" + std::to_string(c.blue);
}

void PrintTo(const PackingCase& c, std::ostream* out) {
  *out << LevelsName(c) << " packs as " << c.packed;
}

class Packing : public SwatchGrid, public ::testing::WithParamInterface<PackingCase> {};

TEST_P(Packing, PacksTheLevelsIntoTheSlot) {
  const PackingCase c = GetParam();
  AddSwatch(services, state, Result("X", c.red, c.green, c.blue), 9, {8, 0});
  ASSERT_FALSE(trace.palette.empty());
  EXPECT_EQ(trace.palette.back().slot, 9);
  EXPECT_EQ(trace.palette.back().value, c.packed);
  EXPECT_EQ(host.machine.video.palette[9],
            (Level6{static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green),
                    static_cast<uint8_t>(c.blue)}));
}

INSTANTIATE_TEST_SUITE_P(Levels, Packing,
                         ::testing::Values(PackingCase{63, 0, 0, 63}, PackingCase{0, 63, 0, 16128},
                                           PackingCase{0, 0, 63, 4128768},
                                           PackingCase{50, 32, 13, 860210},
                                           PackingCase{63, 63, 63, 4144959}),
                         [](const auto& info) { return LevelsName(info.param); });

TEST_F(SwatchGrid, TheFirstColourFillsItsSwatchStoresItsRecordAndRetitles) {
  AddSwatch(services, state, Result("First", 16, 32, 47), 1, {0, 0});
  const VideoState& video = host.machine.video;
  for (int y = 0; y <= 10; ++y) {
    for (int x = 0; x <= 10; ++x) {
      const bool inSwatch = x >= 2 && x <= 8 && y >= 2 && y <= 8;
      ASSERT_EQ(video.Pixel(x, y), inSwatch ? 1 : 0) << x << "," << y;
    }
  }
  const ColorRecord& record = state.recordTable.At({0, 0});
  EXPECT_EQ(record.name, "First");
  EXPECT_EQ(record.slot, 1);
  EXPECT_EQ(record.red, 0.25f);
  EXPECT_EQ(record.green, 0.5f);
  EXPECT_EQ(record.blue, 0.75f);
  EXPECT_EQ(record.alpha, 1.5f);
  ExpectTextInColour(4, 25, 8, 1);
  ExpectTextInColour(5, 25, 12, 1);
  EXPECT_EQ(trace.LastPrintedAt(4, 25), "TINTDECK");
  EXPECT_EQ(trace.LastPrintedAt(5, 25), "color viewer");
  EXPECT_EQ(video.currentColor, 1);
}

TEST_F(SwatchGrid, The254thColourLiesInCell13Of15) {
  AddSwatch(services, state, Result("Last", 1, 2, 3), 254, {13, 15});
  const VideoState& video = host.machine.video;
  EXPECT_EQ(SwatchColor(video, {13, 15}), 254);
  EXPECT_EQ(video.Pixel(132, 152), 254);
  EXPECT_EQ(video.Pixel(138, 158), 254);
  EXPECT_EQ(video.Pixel(131, 152), 0);
  EXPECT_EQ(video.Pixel(139, 158), 0);
  EXPECT_EQ(video.Pixel(132, 159), 0);
  EXPECT_EQ(state.recordTable.At({13, 15}).slot, 254);
}

TEST_F(SwatchGrid, ALongNameIsStoredWhole) {
  const std::string name = "A name of well over fourteen characters";
  AddSwatch(services, state, Result(name, 1, 1, 1), 3, {2, 0});
  EXPECT_EQ(state.recordTable.At({2, 0}).name, name);
}

TEST_F(SwatchGrid, ALevelAbove63IsRefusedBeforeAnythingIsDrawnOrStored) {
  AddSwatch(services, state, Result("Old", 1, 1, 1), 5, {4, 0});
  const VideoState before = host.machine.video;
  const std::size_t printsBefore = trace.prints.size();
  for (auto [red, green, blue] : {std::tuple{0, 64, 0},
                                  {64, 0, 0},
                                  {0, 0, 64},
                                  {100, 0, 0},
                                  {0, 0, 256},
                                  // The largest levels take the 32-bit sum past 2^31.
                                  {32760, 32760, 32760}}) {
    try {
      AddSwatch(services, state,
                Result("New", static_cast<int16_t>(red), static_cast<int16_t>(green),
                       static_cast<int16_t>(blue)),
                5, {4, 0});
      ADD_FAILURE() << "levels " << red << " " << green << " " << blue << " were accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number, 5);
    }
  }
  EXPECT_EQ(host.machine.video.pixels, before.pixels);
  EXPECT_EQ(host.machine.video.palette, before.palette);
  EXPECT_EQ(state.recordTable.At({4, 0}).name, "Old");
  EXPECT_EQ(trace.prints.size(), printsBefore);
}

// The levels are packed in 32-bit arithmetic without a limit of their own: a
// level of 256 or more carries into the next byte, and only the slot service's
// test of each byte decides.
TEST_F(SwatchGrid, ALevelOf256OrMoreCarriesIntoTheNextByte) {
  AddSwatch(services, state, Result("Carry", 300, 2, 0), 6, {5, 0});
  EXPECT_EQ(trace.palette.back().value, 300 + 256 * 2);
  EXPECT_EQ(host.machine.video.palette[6], (Level6{44, 3, 0}));
}

TEST_F(SwatchGrid, ANewPageRecoloursTheOldSwatchesOfItsSlots) {
  AddSwatch(services, state, Result("Page one", 63, 0, 0), 46, {13, 2});
  AddSwatch(services, state, Result("Page two", 0, 63, 0), 46, {0, 3});
  const VideoState& video = host.machine.video;
  EXPECT_EQ(SwatchColor(video, {13, 2}), 46);
  EXPECT_EQ(video.palette[46], (Level6{0, 63, 0}));
  EXPECT_EQ(state.recordTable.At({13, 2}).name, "Page one");
}

}  // namespace
}  // namespace tintdeck::testing
