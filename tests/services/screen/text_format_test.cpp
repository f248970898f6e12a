// Formatted printing: the number and string fields byte by byte, the template
// scan, and the failures, on their own and through the console.
#include <string>
#include <vector>

#include "services/screen/formatted_text.hpp"
#include "text_console_fixture.hpp"

namespace tintdeck::testing {
namespace {

// Checks FormatItems on its own first, comparing the bytes it returns, and then PrintFormatted on
// a real console. Format serves the cases that must succeed: it reports a non-zero failure but
// still returns the bytes, so the caller's comparison runs as well. Cases that must fail call
// FormatItems directly, because both the failure number and the bytes written before it matter.
// The console tests at the end add what the bytes cannot show: wrapping, the cursor and the state
// of the lock.
std::string Format(std::string_view format, std::vector<FormatItem> items) {
  const FormattedText out = FormatItems(format, items);
  EXPECT_EQ(out.failure, 0) << format;
  return out.bytes;
}

struct NumberCase {
  FormatItem value;
  const char* printed;
};

TEST(FormatNumber, TheInformationLineFieldGivesTheProgramsValues) {
  // Halves round away from zero, so 0.0625 gives 0.063, but 0.3335F is stored slightly below its
  // half and gives 0.333. 9.9995F rounds to 10.000, which no longer fits and gets the % sign. A
  // minus sign uses up the only position before the point, so -0.5 loses its leading zero, and
  // -1.0 overflows.
  const NumberCase cases[] = {
      {int16_t{0}, "0.000"},     {0.0F, "0.000"},           {0.5F, "0.500"},
      {0.0625F, "0.063"},        {0.3335F, "0.333"},        {0.0005F, "0.001"},
      {0.0004F, "0.000"},        {1.0F, "1.000"},           {int16_t{1}, "1.000"},
      {9.9994F, "9.999"},        {9.9995F, "%10.000"},      {12.5F, "%12.500"},
      {-0.5F, "-.500"},          {-0.0004F, "-.000"},       {-1.0F, "%-1.000"},
      {100000.0F, "%0.100E+06"}, {-10000.0F, "%-.100E+05"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(Format("#.###", {c.value}), c.printed) << c.printed;
  }
}

TEST(FormatNumber, TheErrorNumberFieldRightAlignsIntegers) {
  // The sign counts as a position: -53 just fills the field and -255 overflows. 2.5 rounds to 3,
  // and -0.4 keeps its sign although it rounds to 0.
  const NumberCase cases[] = {
      {int16_t{5}, "  5"},
      {int16_t{53}, " 53"},
      {int16_t{255}, "255"},
      {int16_t{0}, "  0"},
      {int16_t{-5}, " -5"},
      {int16_t{-53}, "-53"},
      {int16_t{-255}, "%-255"},
      {int16_t{1234}, "%1234"},
      {int16_t{-32768}, "%-32768"},
      {2.5F, "  3"},
      {0.4F, "  0"},
      {-0.4F, " -0"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(Format("###", {c.value}), c.printed) << c.printed;
  }
  EXPECT_EQ(Format("Error ### occured! Bummer.", {int16_t{53}}), "Error  53 occured! Bummer.");
}

TEST(FormatNumber, OverflowPrintsInFullUpToFourPositionsThenExponentially) {
  // 99999.5 has five digits before the point for one position, four too many, and is still printed
  // in full; 999999 is five over and turns exponential.
  EXPECT_EQ(Format("#.###", {99999.5F}), "%99999.500");
  EXPECT_EQ(Format("#.###", {999999.0F}), "%0.100E+07") << "rounding carries into the exponent";
  EXPECT_EQ(Format("#", {123456.0F}), "%1E+05") << "at least one significant digit";
  // With an exponent, one position before the point is kept for the sign: a blank here, the minus
  // in the next case.
  EXPECT_EQ(Format("##.##", {1000000.0F}), "% 1.00E+06");
  EXPECT_EQ(Format("###", {-1.0e10F}), "%-10E+09");
  EXPECT_EQ(Format("##.", {3.0F}), " 3.");
}

TEST(FormatNumber, ANumberFieldHoldsAtMost24Positions) {
  EXPECT_EQ(Format(std::string(24, '#'), {int16_t{1}}), std::string(23, ' ') + "1");
  // The point counts as a position, so 23 digits and a point reach the limit of 24.
  EXPECT_EQ(Format(std::string(23, '#') + ".", {int16_t{1}}), std::string(22, ' ') + "1.");
  const FormattedText tooWide =
      FormatItems("x##." + std::string(22, '#'), std::vector<FormatItem>{1.0F});
  EXPECT_EQ(tooWide.failure, 5);
  EXPECT_EQ(tooWide.bytes, "x");
}

TEST(FormatString, AFieldCutsOrPadsItsText) {
  // Both backslashes count towards the width: with 12 blanks between them the field is 14 wide.
  const char* name14 = "\\            \\";
  EXPECT_EQ(Format(name14, {std::string("Aquamarine Deep Sea")}), "Aquamarine Dee");
  EXPECT_EQ(Format(name14, {std::string("( Reserved )")}), "( Reserved )  ");
  EXPECT_EQ(Format(name14, {std::string("")}), std::string(14, ' '));
  EXPECT_EQ(Format("\\\\", {std::string("abc")}), "ab");
  EXPECT_EQ(Format("[\\ \\]", {std::string("x")}), "[x  ]");
}

TEST(FormatTemplate, EverythingOutsideTheFieldsIsLiteral) {
  // A point before the first # is literal here, so the field is only ## and pads the 5 to two
  // positions.
  EXPECT_EQ(Format(".##", {int16_t{5}}), ". 5");
  EXPECT_EQ(Format("$#,#", {int16_t{5}}), "$5,") << "nothing behind a field without an item";
  EXPECT_EQ(Format("a\\b#", {int16_t{5}}), "a\\b5") << "a lone backslash is literal";
  // Output stops at the first field that has no item, so cd is not written.
  EXPECT_EQ(Format("ab#cd", {}), "ab");
  EXPECT_EQ(Format("#-#-", {int16_t{1}}), "1-");
}

TEST(FormatTemplate, LeftOverItemsStartTheTemplateAgain) {
  EXPECT_EQ(Format("<#>", {int16_t{1}, int16_t{2}, int16_t{3}}), "<1><2><3>");
  // The second round repeats the literals too, and pads pq to the three positions of the field.
  EXPECT_EQ(Format("A\\ \\B", {std::string("xyz"), std::string("pq")}), "AxyzBApq B");
  EXPECT_EQ(Format("\\ \\=#.#;", {std::string("r"), 0.25F, std::string("g"), 0.5F}),
            "r  =0.3;g  =0.5;");
}

TEST(FormatTemplate, FailuresComeAfterTheTextBeforeThem) {
  struct Case {
    std::string format;
    std::vector<FormatItem> items;
    int failure;
    const char* written;
  };
  // A template without a field can never use up its items, so it fails with 5 after one pass
  // instead of starting again. An item of the wrong kind gives 13, and fields already filled stay
  // in the output, as 1; does.
  const Case cases[] = {
      {"", {int16_t{1}}, 5, ""},
      {"no field", {int16_t{1}}, 5, "no field"},
      {"x#", {std::string("s")}, 13, "x"},
      {"x\\ \\", {1.5F}, 13, "x"},
      {"#;\\ \\", {int16_t{1}, int16_t{2}}, 13, "1;"},
  };
  for (const Case& c : cases) {
    const FormattedText out = FormatItems(c.format, c.items);
    EXPECT_EQ(out.failure, c.failure) << c.format;
    EXPECT_EQ(out.bytes, c.written) << c.format;
  }
}

class FormattedConsoleTest : public TextConsoleTest {
 protected:
  // Selecting graphics here gives the console tests the 40 columns their cursor positions rely on.
  FormattedConsoleTest() { SelectGraphics(); }
};

TEST_F(FormattedConsoleTest, FormattedOutputHasNoRoomCheckAndWraps) {
  console.MoveCursor(3, 35);
  const FormatItem items[] = {std::string("0123456789")};
  // Ten characters from column 35 put six on row 3 and four on row 4. PrintText would have broken
  // the line first. The trace still holds one entry with all ten bytes.
  console.PrintFormatted("\\        \\", items, false);
  EXPECT_EQ(Cursor(), std::make_pair(4, 5));
  EXPECT_EQ(trace.printed.back(), (PrintedEvent{3, 35, 15, "0123456789"}));
}

TEST_F(FormattedConsoleTest, AFailingTemplateLeavesItsLiteralTextOnTheScreen) {
  console.MoveCursor(2, 1);
  const FormatItem items[] = {int16_t{1}};
  // The template has no field for the item, so the failure comes only after abc has been drawn,
  // and the requested new line is skipped.
  EXPECT_EQ(FailureOf([&] { console.PrintFormatted("abc", items, true); }), 5);
  EXPECT_EQ(Cursor(), std::make_pair(2, 4)) << "no new line after the failure";
  EXPECT_EQ(InkInRows(8, 15) > 0, true);
  EXPECT_EQ(host.noticesUnderLock, 0);
  EXPECT_TRUE(machine.mutex.try_lock()) << "the lock is free after a failure";
  // The successful try_lock above took the mutex; it has to be released before the fixture
  // destroys the machine.
  machine.mutex.unlock();
}

}  // namespace
}  // namespace tintdeck::testing
