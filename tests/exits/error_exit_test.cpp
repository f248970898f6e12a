// Every failure ends on the 80-column text screen: one line that says what
// went wrong, the dotted key prompt, one key, and the failure number as the
// exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "program/program_run.hpp"

namespace tintdeck::testing {
namespace {

std::string Capitals(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Whether the working directory holds the name in any letter case.
bool WorkingDirectoryHolds(const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
    if (Capitals(entry.path().filename().string()) == Capitals(name)) return true;
  }
  return false;
}

const std::string kMissing = " not found in current directory, egghead!";

struct FailureCase {
  const char* label;
  // Makes the file (or not) and gives the typed command tail.
  std::function<std::string(const ColorFolder&)> prepare;
  // The first line, given the tail as typed.
  std::function<std::string(const std::string&)> line;
  int number;
};

// The case's label, not its functions' bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.label;
}

const FailureCase kCases[] = {
    {"MissingFileByFullName", [](const ColorFolder& f) { return f.Path("mine.inc"); },
     [](const std::string& tail) { return Capitals(tail) + kMissing; }, 53},
    {"EmptyFile", [](const ColorFolder& f) { return f.Write("EMPTY.INC", ""); },
     [](const std::string&) { return std::string("Error  62 occured! Bummer."); }, 62},
    {"DeclarationWithoutEquals",
     [](const ColorFolder& f) { return f.Write("BAD.INC", "#declare Q color red 1\r\n"); },
     [](const std::string&) { return std::string("Error   5 occured! Bummer."); }, 5},
    {"GreenLevelOf64",
     [](const ColorFolder& f) {
       return f.Write("HIGH.INC", Declaration("Ok", "red 1") + Declaration("G", "green 1.016"));
     },
     [](const std::string&) { return std::string("Error   5 occured! Bummer."); }, 5},
    {"MissingDirectory", [](const ColorFolder& f) { return f.Path("nodir/x.inc"); },
     [](const std::string&) { return std::string("Error  76 occured! Bummer."); }, 76},
    {"ComponentOutOfRange",
     [](const ColorFolder& f) { return f.Write("HUGE.INC", Declaration("N", "red -600")); },
     [](const std::string&) { return std::string("Error   6 occured! Bummer."); }, 6},
};

class ErrorExit : public ::testing::TestWithParam<FailureCase> {};

void ExpectErrorScreen(const ProgramRun& run, const std::string& line, int number) {
  const VideoState& video = run.Video();
  EXPECT_EQ(run.status, number);
  EXPECT_EQ(run.trace.endReason, "error-exit");
  EXPECT_EQ(video.console.columns, 80);
  // Row 1 from column 2, light grey; the rest of the row blank.
  EXPECT_EQ(TextRow(video, 1, 1, 1), " ");
  EXPECT_EQ(TextRow(video, 1, 2, 1 + static_cast<int>(line.size())), line);
  EXPECT_EQ(TextRow(video, 1, 2 + static_cast<int>(line.size()), 80),
            std::string(79 - line.size(), ' '));
  EXPECT_EQ(video.Cell(1, 2).attribute, 0x07);
  // Row 2 from column 25: the prompt between two centred dots, bright white.
  const std::string prompt = "\xFA Press any key to return to DOS \xFA";
  EXPECT_EQ(TextRow(video, 2, 1, 24), std::string(24, ' '));
  EXPECT_EQ(TextRow(video, 2, 25, 24 + static_cast<int>(prompt.size())), prompt);
  for (int column = 25; column < 25 + static_cast<int>(prompt.size()); ++column) {
    EXPECT_EQ(video.Cell(2, column).attribute, 0x0F) << column;
  }
  EXPECT_EQ(TextRow(video, 3, 1, 80), std::string(80, ' '));
}

TEST_P(ErrorExit, ShowsItsLineWaitsForOneKeyAndEndsWithTheNumber) {
  const FailureCase& c = GetParam();
  ColorFolder folder;
  const std::string tail = c.prepare(folder);
  ProgramRun run;
  run.Type("Space");
  run.Type("Esc");  // never typed: the exit waits for one key only
  run.Run(tail);
  ExpectErrorScreen(run, c.line(tail), c.number);
  EXPECT_EQ(run.host.ScriptedKeysTyped(), 1u);
  ASSERT_EQ(run.trace.keys.size(), 1u);
  EXPECT_EQ(run.trace.keys[0].codes, " ");
}

INSTANTIATE_TEST_SUITE_P(Failures, ErrorExit, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ErrorExitKeys, AnExtendedKeyEndsItToo) {
  ColorFolder folder;
  const std::string tail = folder.Write("EMPTY.INC", "");
  ProgramRun run;
  run.Type("F1");
  run.Run(tail);
  ExpectErrorScreen(run, "Error  62 occured! Bummer.", 62);
  ASSERT_EQ(run.trace.keys.size(), 1u);
  EXPECT_EQ(run.trace.keys[0].codes, std::string("\0;", 2));
}

// A relative name is looked for in the working directory and quoted in capitals.
TEST(ErrorExitNames, RelativeNamesAreQuotedInCapitals) {
  for (const char* name : {"mine.inc", ""}) {
    const std::string quoted = *name == '\0' ? "COLORS.INC" : Capitals(name);
    if (WorkingDirectoryHolds(quoted)) {
      ADD_FAILURE() << "the working directory holds " << quoted << "; cannot test its absence";
      continue;
    }
    ProgramRun run;
    run.Type("Enter");
    run.Run(name);
    SCOPED_TRACE(quoted);
    ExpectErrorScreen(run, quoted + kMissing, 53);
  }
}

}  // namespace
}  // namespace tintdeck::testing
