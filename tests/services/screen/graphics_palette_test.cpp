// Selecting the graphics screen, the default palette, and setting slots.
#include <cstdint>
#include <limits>

#include "graphics_screen_fixture.hpp"

namespace tintdeck::testing {
namespace {

TEST_F(GraphicsScreenTest, SelectingClearsPixelsLoadsDefaultsAndResetsTheConsole) {
  // Every part of the screen state checked below that could already hold its default by chance is
  // disturbed first, so the checks show that Select writes it.
  machine.video.pixels.fill(9);
  machine.video.palette[255] = Level6{1, 2, 3};
  machine.video.currentColor = 4;
  machine.video.console = ConsoleState{};
  machine.video.console.row = 7;
  machine.video.console.foreground = 3;
  const uint64_t generation = machine.video.generation;

  Select();

  const VideoState& video = machine.video;
  EXPECT_EQ(video.mode, ScreenMode::Graphics);
  EXPECT_TRUE(DrawnPixels().empty());
  EXPECT_EQ(video.palette, DefaultPalette());
  // Three entries are also checked by value, since comparing with DefaultPalette alone would pass
  // if both were wrong together.
  EXPECT_EQ(video.palette[4], (Level6{42, 0, 0}));
  EXPECT_EQ(video.palette[14], (Level6{63, 63, 21}));
  EXPECT_EQ(video.palette[255], (Level6{0, 0, 0}));
  EXPECT_EQ(video.currentColor, 15);
  const ConsoleState& console = video.console;
  EXPECT_EQ(console.columns, 40);
  EXPECT_EQ(console.rows, 25);
  EXPECT_EQ(console.row, 1);
  EXPECT_EQ(console.column, 1);
  EXPECT_EQ(console.windowTop, 1);
  // The text window ends one row above the last of the 25 rows.
  EXPECT_EQ(console.windowBottom, 24);
  EXPECT_EQ(console.foreground, 15);
  EXPECT_EQ(console.background, 0);
  EXPECT_GT(video.generation, generation);
  // The whole switch sends a single notice, not one for each thing it resets.
  EXPECT_EQ(host.screenChanges, 1);
  EXPECT_EQ(host.noticesUnderLock, 0);
  EXPECT_EQ(trace.events, (std::vector<std::string>{"select 1 320"}));
}

TEST_F(GraphicsScreenTest, SelectingAgainChangesNothing) {
  Select();
  // Leaves a drawing, a changed slot and a changed colour behind, all of which a full reset would
  // wipe out.
  screen.FillBox(0, 0, 9, 9, 3);
  screen.SetPaletteSlot(255, 4144959);
  machine.video.currentColor = 255;
  const VideoState before = machine.video;
  const int changes = host.screenChanges;
  // Dropping the first selection's event lets the later check see only what the second one
  // records.
  trace.events.clear();

  Select();

  EXPECT_EQ(machine.video.pixels, before.pixels);
  EXPECT_EQ(machine.video.palette, before.palette);
  EXPECT_EQ(machine.video.currentColor, 255);
  EXPECT_EQ(machine.video.generation, before.generation);
  EXPECT_EQ(host.screenChanges, changes);
  EXPECT_TRUE(trace.events.empty());
}

TEST_F(GraphicsScreenTest, SelectingFromTheTextScreenSwitchesBack) {
  Select();
  screen.FillBox(0, 0, 9, 9, 3);
  // Changing the mode alone is enough to make the next Select a full one: it clears the pixels and
  // sets the columns back to 40, unlike a repeated call on the graphics screen.
  machine.video.mode = ScreenMode::Text;
  machine.video.console.columns = 80;
  Select();
  EXPECT_EQ(machine.video.mode, ScreenMode::Graphics);
  EXPECT_EQ(machine.video.console.columns, 40);
  EXPECT_TRUE(DrawnPixels().empty());
}

TEST_F(GraphicsScreenTest, AMissingDisplayFailsWithTheScreenLeftAsItWas) {
  host.displayAvailable = false;
  machine.video.mode = ScreenMode::Text;
  // Colour 9 everywhere would reveal a screen that was cleared before the missing display was
  // noticed.
  machine.video.pixels.fill(9);
  const VideoState before = machine.video;

  // The failure must come before the first change, so that the text screen stays usable, with no
  // notice sent and no event recorded.
  EXPECT_EQ(FailureOf([&] { Select(); }), kIllegalFunctionCall);

  EXPECT_EQ(machine.video.mode, ScreenMode::Text);
  EXPECT_EQ(machine.video.pixels, before.pixels);
  EXPECT_EQ(machine.video.palette, before.palette);
  EXPECT_EQ(machine.video.console.columns, before.console.columns);
  EXPECT_EQ(machine.video.generation, before.generation);
  EXPECT_EQ(host.screenChanges, 0);
  EXPECT_TRUE(trace.events.empty());
}

struct SlotCase {
  int slot;
  Level6 levels;
};

TEST(DefaultPaletteTest, HoldsTheBiosColours) {
  // The samples touch every band of the table: sixteen basic colours, greys from 16 to 31, then
  // three blocks of 72 hues starting at 32, 104 and 176 with peak levels 63, 28 and 16. Within a
  // block, each run of 24 slots is paler than the one before, so slot 80 = 32 + 48 has levels 45,
  // 45, 63.
  const SlotCase cases[] = {
      {0, {0, 0, 0}},     {1, {0, 0, 42}},     {4, {42, 0, 0}},     {6, {42, 21, 0}},
      {7, {42, 42, 42}},  {8, {21, 21, 21}},   {12, {63, 21, 21}},  {14, {63, 63, 21}},
      {15, {63, 63, 63}}, {16, {0, 0, 0}},     {17, {5, 5, 5}},     {23, {24, 24, 24}},
      {31, {63, 63, 63}}, {32, {0, 0, 63}},    {34, {31, 0, 63}},   {36, {63, 0, 63}},
      {40, {63, 0, 0}},   {42, {63, 31, 0}},   {44, {63, 63, 0}},   {48, {0, 63, 0}},
      {52, {0, 63, 63}},  {55, {0, 16, 63}},   {57, {39, 31, 63}},  {80, {45, 45, 63}},
      {104, {0, 0, 28}},  {127, {0, 7, 28}},   {152, {20, 20, 28}}, {176, {0, 0, 16}},
      {200, {8, 8, 16}},  {224, {11, 11, 16}}, {236, {16, 16, 11}}, {247, {11, 12, 16}},
      {248, {0, 0, 0}},   {255, {0, 0, 0}},
  };
  const auto& palette = DefaultPalette();
  for (const SlotCase& c : cases) {
    EXPECT_EQ(palette[c.slot], c.levels) << "slot " << c.slot;
  }
  // The last eight slots are black, which is why drawings in slot 255 stay invisible until that
  // slot is set.
  for (int slot = 248; slot < 256; ++slot) EXPECT_EQ(palette[slot], (Level6{})) << slot;
}

TEST_F(GraphicsScreenTest, SettingASlotRecoloursWithoutTouchingPixels) {
  Select();
  // Fills the screen with the slot about to change, so a setter that rewrote pixels could not go
  // unnoticed.
  screen.FillBox(0, 0, 319, 199, 255);
  const auto pixels = machine.video.pixels;
  const uint64_t generation = machine.video.generation;
  trace.events.clear();

  screen.SetPaletteSlot(255, 4144959);  // 3F3F3F: white
  // Red is the lowest byte, then green, then blue: 50 + 8192 + 851968 = 860210, the number in the
  // recorded event.
  screen.SetPaletteSlot(7, 50 + 256 * 32 + 65536 * 13);

  EXPECT_EQ(machine.video.palette[255], (Level6{63, 63, 63}));
  EXPECT_EQ(machine.video.palette[7], (Level6{50, 32, 13}));
  EXPECT_EQ(machine.video.pixels, pixels);
  EXPECT_GT(machine.video.generation, generation);
  EXPECT_EQ(host.noticesUnderLock, 0);
  EXPECT_EQ(trace.events, (std::vector<std::string>{"palette 255 4144959", "palette 7 860210"}));
}

TEST_F(GraphicsScreenTest, RefusedValuesLeaveTheSlot) {
  Select();
  // Each of the three low bytes may hold 0 to 63 and the top byte must be zero. The first three
  // values exceed one level by exactly one; the later ones set bits above blue or the sign.
  const int32_t refused[] = {
      64,                                   // red 64
      64 << 8,                              // green 64
      64 << 16,                             // blue 64
      0xFF,                                 // red 255
      1 << 24,                              // a bit above blue
      0x3F3F3F | (1 << 30),                 //
      std::numeric_limits<int32_t>::min(),  //
      -2,                                   // every bit set but bit 0
  };
  for (const int32_t value : refused) {
    // A fresh copy for each value ties a change to the value that caused it.
    const VideoState before = machine.video;
    trace.events.clear();
    EXPECT_EQ(FailureOf([&] { screen.SetPaletteSlot(1, value); }), kIllegalFunctionCall) << value;
    EXPECT_EQ(machine.video.palette, before.palette) << value;
    EXPECT_EQ(machine.video.generation, before.generation) << value;
    EXPECT_TRUE(trace.events.empty()) << value;
  }
  // The value 0 is valid, so these refusals come from the slot number: just below 0, just above
  // 255, and the 16-bit maximum.
  for (const int16_t slot : {-1, 256, 32767}) {
    EXPECT_EQ(FailureOf([&] { screen.SetPaletteSlot(slot, 0); }), kIllegalFunctionCall) << slot;
  }
  EXPECT_EQ(machine.video.palette, DefaultPalette());
}

TEST_F(GraphicsScreenTest, MinusOneLeavesTheSlotWithoutFailing) {
  Select();
  const uint64_t generation = machine.video.generation;
  trace.events.clear();
  // -1 also has bits outside the three levels, as the refused -2 does, so it must be recognised
  // before the range check. It counts as success but writes nothing: no new generation and no
  // event.
  EXPECT_EQ(FailureOf([&] { screen.SetPaletteSlot(1, -1); }), 0);
  EXPECT_EQ(machine.video.palette, DefaultPalette());
  EXPECT_EQ(machine.video.generation, generation);
  EXPECT_TRUE(trace.events.empty());
}

TEST_F(GraphicsScreenTest, RestoringTheDefaultsUndoesEverySlot) {
  Select();
  screen.FillBox(0, 0, 9, 9, 255);
  screen.SetPaletteSlot(255, 4144959);
  // Turns slot 0 red as well, so the restore has to undo both the background and the drawn box.
  screen.SetPaletteSlot(0, 0x3F);
  const auto pixels = machine.video.pixels;
  trace.events.clear();

  screen.RestoreDefaultPalette();

  EXPECT_EQ(machine.video.palette, DefaultPalette());
  EXPECT_EQ(machine.video.palette[255], (Level6{0, 0, 0}));
  // Only the palette goes back; the box keeps slot 255 and is merely black again.
  EXPECT_EQ(machine.video.pixels, pixels);
  // The restore is recorded as one event of its own, not as a series of slot changes.
  EXPECT_EQ(trace.events, (std::vector<std::string>{"default palette"}));
}

}  // namespace
}  // namespace tintdeck::testing
