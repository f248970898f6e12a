// The browser over a short page, key by key: movement with wrapping and edge
// sweeps, the tones, the information line and the preview box.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "program/program_run.hpp"

namespace tintdeck::testing {
namespace {

enum class Sound { None, EdgeSweep, Enter, OtherKey };

struct Step {
  const char* key;
  GridPosition cursor;  // where the cursor stands after the key
  Sound sound;
  std::optional<std::string> information;  // the line after the key, where it matters
};

const std::string kZeros = "0.000 0.000 0.000 0.000";
const std::string kReserved = InformationLine("( Reserved )", kZeros);

// Twenty colours; the third has a name longer than the 14-character field.
std::string TwentyColours() {
  std::string bytes;
  for (int i = 1; i <= 20; ++i) {
    const GeneratedColor color = Generated(i);
    bytes += i == 3 ? Declaration("AVeryLongColourName", "red 0.5")
                    : Declaration(color.name, color.components);
  }
  return bytes;
}

const std::vector<Step> kSteps = {
    {"Home", {0, 0}, Sound::None, InformationLine("C001", "0.250 0.000 0.000 0.000")},
    {"Left", {0, 0}, Sound::EdgeSweep, std::nullopt},
    {"Up", {0, 0}, Sound::EdgeSweep, std::nullopt},
    {"Right", {1, 0}, Sound::None, std::nullopt},
    {"Right", {2, 0}, Sound::None, "AVeryLongColou 0.500 0.000 0.000 0.000"},
    {"Enter", {2, 0}, Sound::Enter, std::nullopt},
    {"End", {15, 15}, Sound::None, kReserved},
    {"Down", {15, 15}, Sound::EdgeSweep, std::nullopt},
    {"Right", {15, 15}, Sound::EdgeSweep, std::nullopt},
    {"Left", {14, 15}, Sound::None, kReserved},
    {"Home", {0, 0}, Sound::None, std::nullopt},
    {"Down", {0, 1}, Sound::None, std::nullopt},
    {"Down", {0, 2}, Sound::None, std::nullopt},
    {"Down", {0, 3}, Sound::None, std::nullopt},
    {"Left", {15, 2}, Sound::None, std::nullopt},
    {"Down", {15, 3}, Sound::None, std::nullopt},
    {"Right", {0, 4}, Sound::None, std::nullopt},
    {"Left", {15, 3}, Sound::None, InformationLine("", kZeros)},
    {"F1", {15, 3}, Sound::OtherKey, std::nullopt},
    {"A", {15, 3}, Sound::None, InformationLine("", kZeros)},
    {"Enter", {15, 3}, Sound::Enter, std::nullopt},
};

std::vector<RecordingTrace::Tone> TonesOf(Sound sound) {
  std::vector<RecordingTrace::Tone> tones;
  switch (sound) {
    case Sound::None:
      break;
    case Sound::EdgeSweep:
      for (int f = 100; f <= 1000; f += 50) tones.push_back({f, 1, 0});
      break;
    case Sound::Enter:
      tones.push_back({1000, 16, 0});
      break;
    case Sound::OtherKey:
      tones.push_back({1500, 16, 0});
      break;
  }
  return tones;
}

class BrowserKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = folder.Write("COLORS.INC", TwentyColours());
    for (const Step& step : kSteps) run.Type(step.key);
    run.Type("Esc");
    run.Run(file);
    ASSERT_EQ(run.views.size(), kSteps.size() + 1);
  }

  ColorFolder folder;
  ProgramRun run;
};

TEST_F(BrowserKeys, StartsAfterTheLastColourWithTheLineAlreadyShown) {
  EXPECT_EQ(run.views[0].status, "[End of File]");
  EXPECT_EQ(CursorCell(run.views[0].video), (GridPosition{4, 1}));
  EXPECT_EQ(run.views[0].information, InformationLine("", kZeros));
}

TEST_F(BrowserKeys, EachKeyMovesSoundsAndRedrawsAsItShould) {
  for (std::size_t i = 0; i < kSteps.size(); ++i) {
    const Step& step = kSteps[i];
    const KeyView& after = run.views[i + 1];
    SCOPED_TRACE(::testing::Message() << "key " << i << " " << step.key);
    EXPECT_EQ(CursorCell(after.video), step.cursor);
    if (step.information) {
      EXPECT_EQ(after.information, *step.information);
    }
    const std::vector<RecordingTrace::Tone> expected = TonesOf(step.sound);
    ASSERT_EQ(after.tonesBefore - run.views[i].tonesBefore, expected.size());
    for (std::size_t t = 0; t < expected.size(); ++t) {
      const auto& tone = run.trace.tones[run.views[i].tonesBefore + t];
      EXPECT_EQ(tone.frequency, expected[t].frequency);
      EXPECT_EQ(tone.periods, expected[t].periods);
    }
  }
}

TEST_F(BrowserKeys, EnterFillsThePreviewWithTheCellsSlotAndAnEmptyCellsSlotZero) {
  // After Enter on (2, 0) the box shows slot 3; Enter on the empty (15, 3) makes it black.
  EXPECT_EQ(run.views[6].video.Pixel(190, 130), 3);
  EXPECT_EQ(run.views[6].video.Pixel(219, 159), 3);
  EXPECT_EQ(run.views[20].video.Pixel(190, 130), 3);
  EXPECT_EQ(run.views[21].video.Pixel(190, 130), 0);
  EXPECT_EQ(run.views[21].video.Pixel(180, 120), kWhiteSlot);
}

TEST_F(BrowserKeys, RedrawsTheLineOncePerKeyAndClearsTheSidePanelAfterEsc) {
  std::size_t informationLines = 0;
  for (const auto& print : run.trace.prints) {
    if (print.row == 24 && print.column == 2) ++informationLines;
  }
  EXPECT_EQ(informationLines, kSteps.size() + 2);  // the first pass, every key, Esc
  ASSERT_TRUE(run.trace.beforeFace.has_value());
  const auto& pixels = *run.trace.beforeFace;
  for (int y = 8; y < 96; ++y) {
    for (int x = 192; x < 312; ++x) {
      ASSERT_EQ(pixels[VideoState::kWidth * y + x], 0) << x << "," << y;
    }
  }
  // The frame and the grid survive every cursor erase.
  for (int i = 0; i <= 160; ++i) {
    ASSERT_EQ(pixels[i], kWhiteSlot);
    ASSERT_EQ(pixels[VideoState::kWidth * i], kWhiteSlot);
    ASSERT_EQ(pixels[VideoState::kWidth * 160 + i], kWhiteSlot);
    ASSERT_EQ(pixels[VideoState::kWidth * i + 160], kWhiteSlot);
  }
}

TEST(BrowserInstructions, PrintsTheFurnitureInWhite) {
  ColorFolder folder;
  const std::string file = folder.Write("COLORS.INC", GeneratedFile(2));
  ProgramRun run;
  run.Type("Esc");
  run.Run(file);
  ASSERT_EQ(run.views.size(), 1u);
  for (auto [row, text] : {std::pair{2, "[End of File]"},
                           {7, "ESC when done"},
                           {8, "exits to DOS."},
                           {4, "Use arrows keys"},
                           {5, "to select color"},
                           {10, "ENTER to paint "},
                           {11, "color into box "}}) {
    EXPECT_EQ(run.trace.LastPrintedAt(row, 25, run.views[0].printsBefore), std::string(text))
        << row;
  }
  EXPECT_EQ(run.trace.LastPrintedAt(23, 2), "Texture Name   Red   Green Blue  Alpha");
  const VideoState& video = run.views[0].video;
  for (auto [x, y] :
       {std::pair{0, 170}, {319, 199}, {160, 170}, {180, 120}, {220, 160}, {200, 120}}) {
    EXPECT_EQ(video.Pixel(x, y), kWhiteSlot) << x << "," << y;
  }
}

// An invalid colour sounds the warning while loading, and is loaded as white
// under its prefixed name; an empty name that is valid leaves no trace.
TEST(InvalidColour, WarnsAndLoadsWhiteUnderThePrefixedName) {
  ColorFolder folder;
  const std::string file =
      folder.Write("COLORS.INC", Declaration("C001", "red 0.25") +
                                     Declaration("Hot", "red 2 green 2 blue 0.5 alpha 0.25") +
                                     "#declare = color red 1\r\n" + Declaration("C003", "red 0.5") +
                                     "#declare = color red 2 green 2\r\n");
  ProgramRun run;
  run.Type("Left");
  run.Type("Left");
  run.Type("Left");
  run.Type("Esc");
  run.Run(file);
  ASSERT_EQ(run.views.size(), 4u);
  // Two warnings, both before the browser opened.
  ASSERT_EQ(run.views[0].tonesBefore, 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run.trace.tones[i].frequency, 1500);
    EXPECT_EQ(run.trace.tones[i].periods, 16);
  }
  // Four colours: the dropped one took no slot.
  ASSERT_EQ(run.views[0].paletteBefore, 5u);
  EXPECT_EQ(run.trace.palette[2].slot, 2);
  EXPECT_EQ(run.trace.palette[2].value, 4144959);
  EXPECT_EQ(run.trace.palette[4].slot, 4);
  EXPECT_EQ(run.trace.palette[4].value, 4144959);
  EXPECT_EQ(CursorCell(run.views[0].video), (GridPosition{4, 0}));
  EXPECT_EQ(run.views[1].information,
            InformationLine("Invalid RGB value: ", "1.000 1.000 1.000 0.000"));
  EXPECT_EQ(run.views[2].information, InformationLine("C003", "0.500 0.000 0.000 0.000"));
  EXPECT_EQ(run.views[3].information,
            InformationLine("Invalid RGB value: Hot", "1.000 1.000 1.000 0.250"));
  EXPECT_EQ(SwatchColor(run.views[3].video, {1, 0}), 2);
  EXPECT_EQ(run.views[3].video.palette[2], (Level6{63, 63, 63}));
}

// A value too wide for its field makes the line 40 characters long: it wraps
// on row 24 and the window, grid included, scrolls up by one text row.
TEST(WideValue, WrapsTheLineAndScrollsTheGridUpEightPixels) {
  ColorFolder folder;
  const std::string file = folder.Write(
      "COLORS.INC", GeneratedFile(2) + Declaration("Big", "red 0.1 green 0.1 blue 0.1 alpha 12.5") +
                        Declaration("C004", "red 0.25"));
  ProgramRun run;
  run.Type("Left");
  run.Type("Left");
  run.Type("Esc");
  run.Run(file);
  ASSERT_EQ(run.views.size(), 3u);
  EXPECT_EQ(run.views[2].information, InformationLine("Big", "0.100 0.100 0.100 %12.500"));
  const VideoState& before = run.views[1].video;
  const VideoState& after = run.views[2].video;
  EXPECT_EQ(before.Pixel(80, 160), kWhiteSlot);
  EXPECT_EQ(before.Pixel(80, 152), 0);
  EXPECT_EQ(before.Pixel(5, 0), kWhiteSlot);
  // The frame's bottom line and the first swatch moved up 8 pixels.
  EXPECT_EQ(after.Pixel(80, 152), kWhiteSlot);
  EXPECT_EQ(after.Pixel(80, 160), 0);
  EXPECT_EQ(after.Pixel(5, 0), 1);
  EXPECT_EQ(after.Pixel(5, 8), 0);
  // The cursor is drawn again where the cell lies, over the moved picture.
  EXPECT_EQ(after.Pixel(25, 0), kWhiteSlot);
  EXPECT_EQ(after.Pixel(25, 10), kWhiteSlot);
}

}  // namespace
}  // namespace tintdeck::testing

namespace tintdeck::testing {
namespace {

// With standard input redirected an extended key arrives as two keys, code 0
// alone and then its code as a character: the lone 0 counts as an unknown
// extended key, and the character as an ordinary key.
TEST(RedirectedKeys, ALoneCodeZeroIsAnUnknownExtendedKey) {
  ColorFolder folder;
  const std::string file = folder.Write("COLORS.INC", GeneratedFile(3));
  ProgramRun run;
  run.host.SetStandardInput(std::string("\0K\x1b", 3));
  run.Run(file);
  EXPECT_EQ(run.status, 0);
  ASSERT_GE(run.trace.keys.size(), 3u);
  ASSERT_FALSE(run.trace.tones.empty());
  EXPECT_EQ(run.trace.tones[0].frequency, 1500);
  EXPECT_EQ(run.trace.tones[0].periods, 16);
  // 'K' moved nothing: the line still shows the empty cell after the last colour.
  EXPECT_EQ(run.trace.LastPrintedAt(24, 2), InformationLine("", "0.000 0.000 0.000 0.000"));
}

}  // namespace
}  // namespace tintdeck::testing
