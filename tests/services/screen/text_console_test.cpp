// The console on the graphics screen: cursor, room rule, wrapping, the
// scrolling window and the control codes, checked on the pixels.
#include <string>

#include "services/screen/glyphs.hpp"
#include "text_console_fixture.hpp"

namespace tintdeck::testing {
namespace {

// Drives a TextConsole on the graphics screen and reads the results back as cursor positions,
// pixels and trace entries. The fixture selects that screen before the test body runs, and its
// helpers turn text cells, which count from 1, into blocks of 8 x 8 pixels. Many tests call
// StripeRows first: row y then holds the non-zero value y + 1, so a pixel row that moved, stayed
// or was erased can be told apart. A test that stripes must do so before it prints, because
// striping overwrites the whole picture.
class GraphicsConsoleTest : public TextConsoleTest {
 protected:
  // The base constructor has already set host.machine, which ToneClockHost::ScreenChanged
  // dereferences without a null check.
  GraphicsConsoleTest() { SelectGraphics(); }

  // Pixels of text cell (row, column) that are not colour 0.
  int InkInCell(int row, int column) const {
    int ink = 0;
    // Cells count from 1 and pixels from 0: cell (6, 1) covers y 40 to 47 and x 0 to 7.
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
      for (int x = 8 * (column - 1); x < 8 * column; ++x) ink += Pixel(x, y) != 0;
    }
    return ink;
  }
  // Whether cell (row, column) shows exactly the glyph of code in colour.
  bool CellShows(int row, int column, uint8_t code, uint8_t color) const {
    const Glyph8x8& glyph = GraphicsGlyph(code);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Bit 0x80 is the leftmost pixel. Unset bits must read 0, so anything left over from an
        // earlier picture makes the cell fail.
        const uint8_t want = (glyph[y] & (0x80 >> x)) ? color : 0;
        if (Pixel(8 * (column - 1) + x, 8 * (row - 1) + y) != want) return false;
      }
    }
    return true;
  }
};

TEST_F(GraphicsConsoleTest, CharactersTakeTheTextColourAndEraseWhatLayUnder) {
  // On a striped screen the blank parts of the A match only if printing wrote colour 0 there.
  StripeRows();
  console.SetTextColor(14);
  console.PrintText("A", false);
  EXPECT_TRUE(CellShows(1, 1, 'A', 14));
  EXPECT_EQ(Cursor(), std::make_pair(1, 2));
  EXPECT_EQ(Pixel(8, 0), RowMark(0)) << "the next cell is untouched";
  EXPECT_EQ(machine.video.currentColor, 14) << "drawing without a colour uses the text colour";
}

TEST_F(GraphicsConsoleTest, InformationHeadingAndLineStayOnTheirRowsWithoutScrolling) {
  StripeRows();
  console.MoveCursor(23, 2);
  // 38 characters from column 2 end in column 39, so they fit, and the new line goes from row 23
  // to row 24 without a scroll.
  console.PrintText(std::string(38, 'H'), true);
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
  console.MoveCursor(24, 2);
  // No new line here: on row 24 it would scroll and shift the rows checked below.
  console.PrintText(std::string(38, 'I'), false);
  EXPECT_EQ(Cursor(), std::make_pair(24, 40));
  // Pixel rows 0 to 175 are text rows 1 to 22, above both printed lines.
  for (int y = 0; y < 176; ++y) ASSERT_EQ(Pixel(100, y), RowMark(y)) << "grid row " << y;
  EXPECT_EQ(Pixel(0, 180), RowMark(180)) << "column 1 of row 23 is not written";
  EXPECT_EQ(Pixel(316, 190), RowMark(190)) << "column 40 of row 24 is not written";
}

TEST_F(GraphicsConsoleTest, TheRoomRuleBreaksTheLineBeforeATextThatDoesNotFit) {
  struct Case {
    int length;
    std::pair<int, int> cursorAfter;
    bool startsOnNextRow;
  };
  // Columns 25 to 40 leave room for 16 characters. 15 end with the cursor at 40 and 16 at 41,
  // still on row 5; 17 do not fit, so they start at row 6, column 1 and end at column 18.
  for (const Case& c :
       {Case{15, {5, 40}, false}, Case{16, {5, 41}, false}, Case{17, {6, 18}, true}}) {
    console.ClearScreen();
    console.MoveCursor(5, 25);
    console.PrintText(std::string(c.length, 'X'), false);
    EXPECT_EQ(Cursor(), c.cursorAfter) << c.length << " characters";
    // An empty start cell tells a break before the text from a wrap inside it, which would have
    // left ink at (5, 25).
    EXPECT_EQ(InkInCell(5, 25) == 0, c.startsOnNextRow) << c.length << " characters";
    EXPECT_EQ(InkInCell(6, 1) > 0, c.startsOnNextRow) << c.length << " characters";
  }
}

TEST_F(GraphicsConsoleTest, ALongTextFromColumnOneWrapsWithoutABreakFirst) {
  console.MoveCursor(3, 1);
  // 45 characters fit on no row, but the cursor is already in column 1, so nothing is gained by a
  // break: 40 go on row 3 and 5 on row 4.
  console.PrintText(std::string(45, 'W'), false);
  EXPECT_EQ(Cursor(), std::make_pair(4, 6));
  EXPECT_GT(InkInCell(3, 1), 0);
  EXPECT_GT(InkInCell(4, 5), 0);
}

TEST_F(GraphicsConsoleTest, TheLastColumnLeavesTheCursorPastTheEnd) {
  console.MoveCursor(7, 40);
  console.PrintText("Z", false);
  // Column 41 means that the row is full and the move down is still pending. Had the cursor
  // wrapped at once, the NewLine below would end on row 9.
  EXPECT_EQ(Cursor(), std::make_pair(7, 41));
  console.NewLine();
  EXPECT_EQ(Cursor(), std::make_pair(8, 1)) << "a new line moves down exactly one row";

  console.MoveCursor(7, 40);
  console.PrintText("Z", false);
  console.PrintText("Y", false);  // no room at all: the break comes first
  EXPECT_TRUE(CellShows(8, 1, 'Y', 15));
  console.MoveCursor(9, 40);
  console.PrintText("Z", false);
  // WriteChar resolves the pending column 41 too: Q lands in column 1 of the next row, not past
  // the edge.
  console.WriteChar('Q');
  EXPECT_TRUE(CellShows(10, 1, 'Q', 15));
  EXPECT_EQ(Cursor(), std::make_pair(10, 2));
}

TEST_F(GraphicsConsoleTest, ANewLineOnTheBottomRowScrollsTheWindowButNotRow25) {
  StripeRows();
  console.MoveCursor(24, 7);
  console.NewLine();
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
  // The window is text rows 1 to 24, pixel rows 0 to 191. A scroll moves it up by 8 pixel rows, so
  // row y shows what was at y + 8, and the last 8 rows become blank.
  for (int y = 0; y < 184; ++y) ASSERT_EQ(Pixel(5, y), RowMark(y + 8)) << "pixel row " << y;
  EXPECT_EQ(InkInRows(184, 191), 0);
  for (int y = 192; y < 200; ++y) EXPECT_EQ(Pixel(319, y), RowMark(y));

  console.MoveCursor(25, 3);  // row 25 is outside the window: first to row 24, then scroll
  console.NewLine();
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
  // The second scroll brings the total shift to 16 pixel rows.
  EXPECT_EQ(Pixel(5, 0), RowMark(16));
}

TEST_F(GraphicsConsoleTest, AnInformationLineOf40CharactersScrollsOnce) {
  StripeRows();
  console.MoveCursor(24, 2);
  // 12.5 needs one position more than #.### has and gains a % sign, so the line grows from 38 to
  // 40 characters. From column 2 only 39 fit on the row; the last one forces the scroll.
  const FormatItem items[] = {std::string("Gold"), 0.8F, 0.5F, 0.2F, 12.5F};
  console.PrintFormatted("\\            \\ #.### #.### #.### #.###", items, false);
  EXPECT_EQ(trace.printed.back().bytes,
            "Gold" + std::string(11, ' ') + "0.800 0.500 0.200 %12.500");
  EXPECT_EQ(Cursor(), std::make_pair(24, 2));
  EXPECT_EQ(Pixel(0, 0), RowMark(8)) << "the grid moved up by 8 pixels, once";
  // Column 1 of row 23 was never printed on, so its stripe shows the shift right down to the edge
  // of the old row 24.
  EXPECT_EQ(Pixel(0, 175), RowMark(183));
  EXPECT_TRUE(CellShows(24, 1, '0', 15)) << "the rest of the line goes on at row 24, column 1";
  EXPECT_TRUE(CellShows(23, 40, '0', 15));
  EXPECT_TRUE(CellShows(23, 2, 'G', 15));
  EXPECT_EQ(Pixel(0, 195), RowMark(195));
}

TEST_F(GraphicsConsoleTest, ATabDrawsBlanksToTheNextStopEveryEightColumns) {
  struct Case {
    int from;
    std::pair<int, int> to;
  };
  // The stops are columns 9, 17, 25, 33 and 41. From 8 a tab is one blank; from 9, already on a
  // stop, it is eight. Past 33 the next stop is the past-the-end column 41.
  for (const Case& c :
       {Case{1, {2, 9}}, Case{2, {2, 9}}, Case{8, {2, 9}}, Case{9, {2, 17}}, Case{16, {2, 17}},
        Case{17, {2, 25}}, Case{31, {2, 33}}, Case{33, {2, 41}}, Case{40, {2, 41}}}) {
    StripeRows();
    console.MoveCursor(2, static_cast<int16_t>(c.from));
    console.WriteChar(9);
    EXPECT_EQ(Cursor(), c.to) << "from column " << c.from;
    // The stripes make the blank visible: moving the cursor without drawing would leave ink in the
    // cell.
    EXPECT_EQ(InkInCell(2, c.from), 0) << "at least one blank, from column " << c.from;
  }
  console.MoveCursor(2, 40);
  console.PrintText("X", false);
  console.WriteChar(9);  // past the end: the line breaks, then a full tab
  EXPECT_EQ(Cursor(), std::make_pair(3, 9));
}

TEST_F(GraphicsConsoleTest, ANameWithATabShiftsTheRestOfTheLine) {
  console.MoveCursor(24, 2);
  // The tab counts as one byte of the 14 in the field, so 6 blanks are added to the 8-byte name.
  // On screen it jumps from column 6 to 9, Red ends in 11, the blanks fill 12 to 17, the literal
  // blank is 18 and the number starts at 19.
  const FormatItem items[] = {std::string("Dark\tRed"), 0.5F};
  console.PrintFormatted("\\            \\ #.###", items, false);
  EXPECT_TRUE(CellShows(24, 9, 'R', 15));
  EXPECT_TRUE(CellShows(24, 19, '0', 15)) << "the field's blanks and the number follow";
  EXPECT_EQ(Cursor(), std::make_pair(24, 24));
}

TEST_F(GraphicsConsoleTest, FifteenBlanksEraseAStatusTextCompletely) {
  console.SetTextColor(255);
  console.MoveCursor(12, 25);
  console.PrintText("Press Esc key..", false);
  EXPECT_GT(InkInRows(88, 95), 0);
  console.MoveCursor(12, 25);
  // The status text is exactly 15 characters long and fits in the 16 columns from 25 on, so the
  // blanks cover the same cells.
  console.PrintText(TextConsole::MakeSpaces(15), false);
  EXPECT_EQ(InkInRows(88, 95), 0);
}

TEST_F(GraphicsConsoleTest, MoveCursorChecksItsLimitsAndKeepsWhatIsOmitted) {
  struct Case {
    std::optional<int16_t> row, column;
    int failure;
  };
  // 0 stands for no failure. Column 41 is refused as an argument although the cursor itself can
  // stand there, and one bad value fails even if the other is omitted.
  for (const Case& c :
       {Case{0, 1, 5}, Case{26, 1, 5}, Case{1, 41, 5}, Case{1, 0, 5}, Case{-1, std::nullopt, 5},
        Case{std::nullopt, -3, 5}, Case{25, 40, 0}, Case{1, 1, 0}}) {
    console.MoveCursor(10, 10);
    EXPECT_EQ(FailureOf([&] { console.MoveCursor(c.row, c.column); }), c.failure)
        << c.row.value_or(-99) << "," << c.column.value_or(-99);
    if (c.failure != 0) {
      EXPECT_EQ(Cursor(), std::make_pair(10, 10)) << "a refused move moves nothing";
    }
  }
  console.MoveCursor(3, 40);
  console.PrintText("E", false);
  console.MoveCursor(5, std::nullopt);
  EXPECT_EQ(Cursor(), std::make_pair(5, 41)) << "an omitted column keeps the past-the-end state";
  console.MoveCursor(std::nullopt, 12);
  EXPECT_EQ(Cursor(), std::make_pair(5, 12));
}

TEST_F(GraphicsConsoleTest, SetTextColorTakesOnePaletteIndex) {
  EXPECT_EQ(FailureOf([&] { console.SetTextColor(256); }), 5);
  EXPECT_EQ(FailureOf([&] { console.SetTextColor(-1); }), 5);
  // A second argument is refused whether or not a colour is given.
  EXPECT_EQ(FailureOf([&] { console.SetTextColor(15, 1); }), 5);
  EXPECT_EQ(FailureOf([&] { console.SetTextColor(std::nullopt, 1); }), 5);
  EXPECT_EQ(FailureOf([&] { console.SetTextColor(std::nullopt); }), 0);
  // Neither the refused calls nor the omitted colour may change the foreground from 15.
  EXPECT_EQ(machine.video.console.foreground, 15);
  console.SetTextColor(200);
  console.PrintText("M", false);
  EXPECT_TRUE(CellShows(1, 1, 'M', 200));
  EXPECT_EQ(machine.video.currentColor, 200);
}

TEST_F(GraphicsConsoleTest, ClearScreenBlanksEveryPixelWhateverTheTextColour) {
  StripeRows();
  console.SetTextColor(9);
  console.MoveCursor(25, 5);
  console.ClearScreen();
  // Unlike form feed, ClearScreen also blanks row 25, pixel rows 192 to 199.
  EXPECT_EQ(InkInRows(0, 199), 0);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(GraphicsConsoleTest, CursorCodesMoveOnlyInsideTheWindow) {
  struct Case {
    uint8_t code;
    int16_t row, column;
    std::pair<int, int> to;
  };
  // Right from column 40 goes on in column 1 of the next row, and left from column 1 in column 40
  // of the row above, but not out of the window: (24, 40) and (1, 1) stay put. Row 25 is reached
  // by no code and left by none; there only sideways moves inside the row work. Codes 10 and 13
  // both act as a full new line.
  const Case cases[] = {
      {11, 20, 7, {1, 1}},    {28, 5, 7, {5, 8}},   {28, 5, 40, {6, 1}},  {28, 24, 40, {24, 40}},
      {28, 25, 40, {25, 40}}, {28, 25, 3, {25, 4}}, {29, 5, 7, {5, 6}},   {29, 5, 1, {4, 40}},
      {29, 1, 1, {1, 1}},     {29, 25, 1, {25, 1}}, {30, 5, 7, {4, 7}},   {30, 1, 7, {1, 7}},
      {30, 25, 7, {25, 7}},   {31, 5, 7, {6, 7}},   {31, 24, 7, {24, 7}}, {31, 25, 7, {25, 7}},
      {10, 5, 7, {6, 1}},     {13, 5, 7, {6, 1}},
  };
  for (const Case& c : cases) {
    StripeRows();
    console.MoveCursor(c.row, c.column);
    console.WriteChar(c.code);
    EXPECT_EQ(Cursor(), c.to) << "code " << int{c.code} << " at " << c.row << "," << c.column;
    // The top left pixel would also change if a code scrolled or cleared the window.
    EXPECT_EQ(Pixel(0, 0), RowMark(0)) << "code " << int{c.code} << " draws nothing";
  }
}

TEST_F(GraphicsConsoleTest, FormFeedClearsTheWindowButNotRow25) {
  StripeRows();
  console.MoveCursor(10, 10);
  console.WriteChar(12);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(InkInRows(0, 191), 0);
  EXPECT_EQ(Pixel(0, 192), RowMark(192));
}

TEST_F(GraphicsConsoleTest, EveryOtherCodeIsDrawn) {
  // Codes such as 8, 27 and 127 are drawn as glyphs here, not acted on. 0 and 255 have blank
  // glyphs, so the stripes are needed to see that they were drawn.
  const uint8_t drawn[] = {0, 1, 8, 14, 27, 127, 250, 255};
  int column = 1;
  for (const uint8_t code : drawn) {
    StripeRows();
    console.MoveCursor(2, static_cast<int16_t>(column));
    console.WriteChar(code);
    EXPECT_TRUE(CellShows(2, column, code, 15)) << "code " << int{code};
    EXPECT_EQ(Cursor(), std::make_pair(2, column + 1));
    ++column;
  }
}

TEST_F(GraphicsConsoleTest, TheBellWaitsForQueuedTonesAndDoesNotMoveTheCursor) {
  speaker.PlayTone(1000, 2);  // 66 tone periods
  console.MoveCursor(4, 4);
  console.PrintText("a\ab", false);
  // Entry 0 is the tone queued above, entry 1 the bell.
  ASSERT_EQ(trace.tones.size(), 2u);
  EXPECT_EQ(trace.tones[1].frequency, 896);
  EXPECT_EQ(trace.tones[1].divisor, 1331);
  // The host counts the clock steps it plays while the console waits, so the total must cover the
  // queued tone and the bell itself.
  EXPECT_GE(host.tonePeriodsWaited, 66 + trace.tones[1].periods);
  EXPECT_FALSE(machine.sound.clockRunning) << "the bell has been heard when the call returns";
  EXPECT_TRUE(CellShows(4, 5, 'b', 15));
  // a and b stand in columns 4 and 5: the bell between them takes no cell.
  EXPECT_EQ(Cursor(), std::make_pair(4, 6));
}

TEST_F(GraphicsConsoleTest, EveryPrintIsTracedWithTheCursorBeforeItAndTheBytesWritten) {
  console.SetTextColor(9);
  console.MoveCursor(23, 2);
  console.PrintText("Title", true);
  const FormatItem number[] = {int16_t{7}};
  console.PrintFormatted("No.###", number, false);
  // The traced bytes leave out the line end, so an empty text is recorded as an empty string at
  // (24, 7), where the six characters before it stopped.
  console.PrintText("", true);
  ASSERT_EQ(trace.printed.size(), 3u);
  EXPECT_EQ(trace.printed[0], (PrintedEvent{23, 2, 9, "Title"}));
  EXPECT_EQ(trace.printed[1], (PrintedEvent{24, 1, 9, "No.  7"}));
  EXPECT_EQ(trace.printed[2], (PrintedEvent{24, 7, 9, ""}));
  EXPECT_EQ(Cursor(), std::make_pair(24, 1)) << "an empty text still ends its line";
}

TEST_F(GraphicsConsoleTest, ChangesAreAnnouncedAfterTheLockIsFree) {
  // Selecting the screen may already have raised both counters, so the test compares with their
  // values from here.
  const uint64_t before = machine.video.generation;
  const int noticesBefore = host.screenChanges;
  console.PrintText("Hello", true);
  EXPECT_GT(machine.video.generation, before);
  EXPECT_EQ(host.screenChanges, noticesBefore + 1) << "one text, one notice";
  EXPECT_EQ(host.noticesUnderLock, 0);
  const int afterPrint = host.screenChanges;
  console.MoveCursor(3, 3);
  EXPECT_EQ(host.screenChanges, afterPrint) << "the cursor is never shown";
}

}  // namespace
}  // namespace tintdeck::testing
