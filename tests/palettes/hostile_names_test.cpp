// Colour names a library could hold that break a palette file's reader unless
// written with care, through every format and read back by the real readers:
// Python's json, POV-Ray itself, and GIMP's palette rules; Chromium reads the
// stylesheet in the web checks. The library is fixtures/HOSTILE.INC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/program_process.hpp"
#include "loading/povray_oracle/povray_oracle.hpp"
#include "loading/povray_oracle/trace_colours.hpp"
#include "machine/color_text.hpp"
#include "machine/loaded_color.hpp"

namespace tintdeck::testing {
namespace {

namespace fs = std::filesystem;

// Each colour of HOSTILE.INC in order, as UTF-8 text.
const std::vector<std::string> kNamesAsText = {
    "</style><!--X",  // ends a <style> element
    "A*/B",           // ends a CSS comment
    "Quote\"'Name",   // quotes
    "Back\\slash",    // a JSON escape
    "color",
    "rgb",
    "sphere",
    "pi",
    "x",  // POV-Ray's own words
    "Gray 1",
    "Gray_1",        // one identifier for two names
    "Caf\u00e9",     // UTF-8
    "\u8272\u5f69",  // UTF-8 beyond Latin-1
    "Caf\u00e9",     // 0x82, not UTF-8: the PC character set's e acute
    std::string(100, 'L'),
    std::string(300, 'M'),  // longer than POV-Ray's identifiers
    "Invalid RGB value: Too_Bright",
    "Half_Clear",
};

ProcessOutcome Record(const ProcessFolder& folder, const std::vector<std::string>& formats) {
  std::vector<std::string> arguments = {"--out", (folder.Path() / "out").string(), "--keys",
                                        "Esc Esc Esc"};
  for (const std::string& format : formats) {
    arguments.push_back("--palette");
    arguments.push_back((folder.Path() / ("p." + format)).string());
  }
  arguments.push_back(TINTDECK_PALETTE_FIXTURES "/HOSTILE.INC");
  return RunProcess({TINTDECK_RECORD_BINARY, arguments, folder.Path()});
}

// Python reads the JSON and finds each name whole, and every text file
// strict UTF-8.
constexpr const char* kPythonCheck = R"(
import json, sys
folder = sys.argv[1]
expected = open(folder + '/expected.txt', encoding='utf-8').read().split('\n')[:-1]
names = [colour['name'] for colour in json.load(open(folder + '/p.json', encoding='utf-8'))]
if names != expected:
    sys.exit('json names: %r, not %r' % (names, expected))
for text in ('p.gpl', 'p.css', 'p.pov', 'p.json'):
    open(folder + '/' + text, 'rb').read().decode('utf-8', 'strict')
)";

struct Declared {
  std::string identifier;
  std::string comment;
};

// The .pov file's declarations that are not comments.
std::vector<Declared> Declarations(const std::string& text) {
  static const std::regex kLine(R"(#declare ([^ ]+) = rgbft <[^>]*>;(?:  // (.*))?)");
  std::vector<Declared> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, kLine)) found.push_back({match[1], match[2]});
  }
  return found;
}

bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class HostileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    const ProcessOutcome run = Record(folder_, {"gpl", "css", "json", "pov", "png"});
    ASSERT_TRUE(run.exited && run.status == 0) << run.errors;
    colours_ = TraceColours(ReadWhole(folder_.Path() / "out" / "trace.jsonl"));
    ASSERT_EQ(colours_.size(), kNamesAsText.size());
  }

  // POV-Ray reads the file and gives back every colour of `declared` to single precision.
  void ExpectPovrayReads(const fs::path& file, const std::vector<Declared>& declared,
                         const std::vector<const TraceColour*>& colours) {
    std::vector<DeclaredName> names;
    for (const Declared& d : declared) names.push_back({d.identifier, false, false});
    const OracleAnswer povray = AskPovray(file, folder_.Path(), {}, names);
    ASSERT_TRUE(povray.parsed) << povray.failure;
    for (std::size_t i = 0; i < declared.size(); ++i) {
      const auto found = povray.colours.find(declared[i].identifier);
      ASSERT_NE(found, povray.colours.end()) << declared[i].identifier;
      for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(SameBits(static_cast<float>(found->second.value[k]), colours[i]->value[k]))
            << declared[i].identifier << " term " << k;
      }
    }
  }

  ProcessFolder folder_;
  std::vector<TraceColour> colours_;
};

TEST_F(HostileNames, PythonsJsonReadsEveryNameWholeAndEveryFileIsUtf8) {
  std::string expected;
  for (const std::string& name : kNamesAsText) expected += name + "\n";
  folder_.Write("expected.txt", expected);
  folder_.Write("check.py", kPythonCheck);
  // Python is the build machine's own, never under the emulator of a cross build.
  const std::string command =
      "cd '" + folder_.Path().string() + "' && python3 check.py . >python.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadWhole(folder_.Path() / "python.txt");
}

// GIMP's format: a row of three values 0..255 and the name after a tab; a
// colour that has no place (the invalid one) only as a comment.
TEST_F(HostileNames, TheGimpPaletteHoldsEachNameOnItsRow) {
  std::istringstream lines(ReadWhole(folder_.Path() / "p.gpl"));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "GIMP Palette");
  std::vector<std::string> rows;
  while (std::getline(lines, line)) {
    if (line.rfind("Name: ", 0) == 0 || line.rfind("Columns: ", 0) == 0 || line[0] == '#') continue;
    int red = -1, green = -1, blue = -1, used = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d\t%n", &red, &green, &blue, &used), 3) << line;
    for (const int value : {red, green, blue}) EXPECT_TRUE(value >= 0 && value <= 255) << line;
    rows.push_back(line.substr(static_cast<std::size_t>(used)));
  }
  std::vector<std::string> valid;
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    if (colours_[i].valid) valid.push_back(kNamesAsText[i]);
  }
  EXPECT_EQ(rows, valid);
}

// Every identifier is POV-Ray's, never two alike, with the name in the
// comment where it is not the name; POV-Ray reads each colour back.
TEST_F(HostileNames, PovrayReadsEveryColourUnderAnIdentifierOfItsOwn) {
  const std::vector<Declared> declared = Declarations(ReadWhole(folder_.Path() / "p.pov"));
  std::vector<const TraceColour*> valid;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    if (colours_[i].valid) valid.push_back(&colours_[i]), texts.push_back(kNamesAsText[i]);
  }
  ASSERT_EQ(declared.size(), valid.size());
  std::set<std::string> seen;
  static const std::regex kIdentifier("[A-Za-z_][A-Za-z0-9_]{0,254}");
  for (std::size_t i = 0; i < declared.size(); ++i) {
    const std::string& id = declared[i].identifier;
    EXPECT_TRUE(std::regex_match(id, kIdentifier)) << id;
    EXPECT_TRUE(seen.insert(id).second) << id << " twice";
    if (id != valid[i]->name) {
      EXPECT_EQ(declared[i].comment.rfind(texts[i] + ", ", 0), 0u) << id;
    }
  }
  ExpectPovrayReads(folder_.Path() / "p.pov", declared, valid);
}

// The line Ctrl+C copies of each colour is one POV-Ray reads too.
TEST_F(HostileNames, PovrayReadsTheCopiedLineOfEachColour) {
  std::string lines;
  std::vector<const TraceColour*> valid;
  for (const TraceColour& colour : colours_) {
    if (!colour.valid) continue;
    LoadedColor loaded{.name = colour.name};
    loaded.red = colour.value[0], loaded.green = colour.value[1], loaded.blue = colour.value[2];
    loaded.alpha = colour.value[3], loaded.transmit = colour.value[4];
    lines += DeclarationLine(loaded) + "\n";
    valid.push_back(&colour);
  }
  folder_.Write("copied.inc", lines);
  std::vector<Declared> declared;
  std::vector<const TraceColour*> last;
  // A name given twice holds the later colour.
  const std::vector<Declared> all = Declarations(lines);
  for (std::size_t i = 0; i < all.size(); ++i) {
    bool later = false;
    for (std::size_t j = i + 1; j < all.size(); ++j)
      later |= all[j].identifier == all[i].identifier;
    if (!later) declared.push_back(all[i]), last.push_back(valid[i]);
  }
  ExpectPovrayReads(folder_.Path() / "copied.inc", declared, last);
}

// No comment of the stylesheet can end early or end a <style> element.
TEST_F(HostileNames, TheStylesheetHoldsNoMarkupAndNoEarlyCommentEnd) {
  const std::string css = ReadWhole(folder_.Path() / "p.css");
  EXPECT_EQ(css.find_first_of("<>"), std::string::npos) << css;
  std::size_t opened = 0, closed = 0;
  for (std::size_t at = css.find("/*"); at != std::string::npos; at = css.find("/*", at + 2))
    ++opened;
  for (std::size_t at = css.find("*/"); at != std::string::npos; at = css.find("*/", at + 2))
    ++closed;
  EXPECT_EQ(opened, closed);
  EXPECT_EQ(opened, colours_.size() + 1);
  EXPECT_NE(css.find("  --half-clear: #ff000080; /* Half_Clear, "), std::string::npos) << css;
}

}  // namespace
}  // namespace tintdeck::testing
