// Debian's colors.inc under the reading of today's syntax: the grid, the
// browser and the line on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "hosts/command_line/command_line.hpp"
#include "loading/povray_reader/povray_reader.hpp"
#include "program/program_run.hpp"
#include "services/program_settings.hpp"

namespace tintdeck::testing {
namespace {

const std::string kColorsInc = std::string(TINTDECK_POVRAY_INCLUDES) + "/colors.inc";

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string WithCrLf(const std::string& text) {
  std::string converted;
  for (char c : text) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return converted;
}

struct ModernRun : ProgramRun {
  // The settings --modern gives, or none.
  int Run(const std::string& file, bool modern) {
    ProgramSettings settings;
    settings.modernSyntax = modern;
    settings.unixText = modern;
    settings.messages = &messages;
    Services services(host.machine, file, settings);
    status = RunProgram(services);
    return status;
  }
  // Palette slots 1..254 set while loading.
  int ColorsLoaded() const {
    int loaded = 0;
    for (const RecordingTrace::Palette& set : trace.palette) loaded += set.slot != 255 ? 1 : 0;
    return loaded;
  }
  std::ostringstream messages;
};

TEST(ModernReading, ColorsIncAsShippedShowsItsHundredAndThirtyColours) {
  ModernRun run;
  std::size_t typed = 0;
  const auto type = [&](const char* key, int times) {
    for (int i = 0; i < times; ++i, ++typed) run.Type(key);
    return typed;  // the view taken before the next key shows where these led
  };
  // Home, then to Clear (6, 0), Gray05 (9, 0), SlateBlue (3, 5), Mica (8, 6)
  // and the last colour, Very_Light_Purple (1, 8), and one cell past it.
  type("Home", 1);
  const std::size_t atClear = type("Right", 6);
  const std::size_t atGray05 = type("Right", 3);
  type("Down", 5);
  const std::size_t atSlateBlue = type("Left", 6);
  type("Down", 1);
  const std::size_t atMica = type("Right", 5);
  type("Down", 2);
  const std::size_t atLast = type("Left", 7);
  const std::size_t pastLast = type("Right", 1);
  type("Esc", 1);
  run.Run(kColorsInc, true);

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.ColorsLoaded(), 130);
  EXPECT_EQ(run.messages.str(),
            "tintdeck: 130 declarations loaded, 0 declaration-like lines skipped; "
            "1 float passed over; file read: " +
                kColorsInc + "\n");
  ASSERT_GE(run.trace.palette.size(), 131u);
  EXPECT_EQ(run.trace.palette[1].value, 63);  // Red, in slot 1
  EXPECT_EQ(run.trace.palette[1].slot, 1);
  EXPECT_EQ(run.trace.palette[130].slot, 130);
  // The last colour's swatch is in cell (1, 8); the next cell stays empty.
  EXPECT_EQ(SwatchColor(run.views.back().video, GridPosition{1, 8}), 130);
  EXPECT_EQ(SwatchColor(run.views.back().video, GridPosition{2, 8}), 0);

  ASSERT_GT(run.views.size(), pastLast);
  EXPECT_EQ(run.views[atClear].information, InformationLine("Clear", "1.000 1.000 1.000 1.000"));
  EXPECT_EQ(run.views[atGray05].information, InformationLine("Gray05", "0.050 0.050 0.050 0.000"));
  EXPECT_EQ(run.views[atSlateBlue].information,
            InformationLine("SlateBlue", "0.000 0.498 1.000 0.000"));
  EXPECT_EQ(run.views[atMica].information, InformationLine("Mica", "0.000 0.000 0.000 0.000"));
  EXPECT_EQ(run.views[atLast].information,
            InformationLine("Very_Light_Purple", "0.940 0.810 0.990 0.000"));
  // No colour after it: the next cell is empty.
  EXPECT_EQ(run.views[pastLast].information, InformationLine("", "0.000 0.000 0.000 0.000"));
}

// Every include file of the package runs to its end, its colours in the grid
// and, on standard error, what the reader gave and skipped.
TEST(ModernReading, EveryIncludeFileRunsToItsEnd) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TINTDECK_POVRAY_INCLUDES)) {
    if (entry.path().extension() != ".inc") continue;
    ++files;
    povray::DiskFileSource disk;
    povray::PovrayReader parser(disk, {});
    parser.Read(entry.path().string(), Bytes(entry.path().string()), [](const ParseResult&) {});

    ModernRun run;
    for (int i = 0; i < 3; ++i) run.Type("Esc");
    run.Run(entry.path().string(), true);
    EXPECT_EQ(run.status, 0) << entry.path();
    EXPECT_TRUE(run.trace.failures.empty()) << entry.path();
    EXPECT_EQ(run.ColorsLoaded(), parser.Loaded()) << entry.path();
    std::string notes;
    for (const std::string& note : parser.Notes()) notes += "tintdeck: " + note + "\n";
    EXPECT_EQ(run.messages.str(), notes + "tintdeck: " + parser.Summary() + "\n") << entry.path();
  }
  EXPECT_GE(files, 39);
}

// A line of 30,000 opening parentheses is one skipped declaration.
TEST(ModernReading, DeepNestingIsSkipped) {
  const ColorFolder folder;
  const std::string file = folder.Write("DEEP.INC", "#declare Deep = " + std::string(30000, '(') +
                                                        "1\n#declare Red = rgb <1, 0, 0>;\n");
  ModernRun run;
  run.Type("Esc");
  run.Run(file, true);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.ColorsLoaded(), 1);
  EXPECT_EQ(run.messages.str(),
            "tintdeck: 1 declaration loaded, 1 declaration-like line skipped "
            "(line 1 Deep: nested deeper than 100 levels); file read: " +
                file + "\n");
}

// Its CR LF copy, read as specified, as before.
TEST(ModernReading, WithoutTheOptionTheSpecifiedReadingIsUnchanged) {
  const ColorFolder folder;
  const std::string file = folder.Write("COLORS.INC", WithCrLf(Bytes(kColorsInc)));
  ModernRun run;
  run.Type("Esc");
  run.Run(file, false);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.ColorsLoaded(), 102);
  EXPECT_EQ(run.messages.str(), "");
}

TEST(ModernReading, TheOptionReachesTheSettings) {
  for (const bool given : {false, true}) {
    CommandLine line("tintdeck", "[FILE]...", "", "");
    std::vector<const char*> arguments{"tintdeck", "colors.inc"};
    if (given) arguments.push_back("--modern");
    line.Parse(static_cast<int>(arguments.size()), arguments.data());
    EXPECT_EQ(line.settings.modernSyntax, given);
    EXPECT_EQ(line.settings.unixText, given);
    EXPECT_EQ(line.TypedTail(), "colors.inc");
  }
  EXPECT_NE(CommandLine("tintdeck", "", "", "").Usage().find("--modern"), std::string::npos);
}

}  // namespace
}  // namespace tintdeck::testing
