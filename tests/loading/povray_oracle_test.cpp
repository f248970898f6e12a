// Under --modern, every colour POV-Ray 3.7 declares while it parses a file
// and its includes is one the viewer loaded, with POV-Ray's values to single
// precision, and the viewer loads no colour POV-Ray does not declare. POV-Ray
// (Debian's povray) is asked afresh on every run: Debian's include files as
// shipped, and scenes of our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/program_process.hpp"
#include "loading/povray_oracle/declared_names.hpp"
#include "loading/povray_oracle/povray_oracle.hpp"
#include "loading/povray_oracle/trace_colours.hpp"

namespace tintdeck::testing {
namespace {

const std::filesystem::path kIncludes = TINTDECK_POVRAY_INCLUDES;
const std::filesystem::path kScenes = TINTDECK_ORACLE_SCENES;

// Include files that POV-Ray reads only after the ones they build on, as
// their users include them.
const std::map<std::string, std::vector<std::string>> kBuildsOn = {
    {"shapes2.inc", {"shapes.inc"}},  {"shapesq.inc", {"shapes.inc"}},
    {"skies.inc", {"colors.inc"}},    {"stdcam.inc", {"colors.inc"}},
    {"stoneold.inc", {"colors.inc"}}, {"stones.inc", {"colors.inc"}},
    {"stones1.inc", {"colors.inc"}},  {"stones2.inc", {"colors.inc"}}};

// A few of POV-Ray's example scenes (povray-examples): colors.inc and the
// include files built on it, a file beside the scene, many includes at once.
const std::filesystem::path kExamples = "/usr/share/doc/povray/examples";
const char* const kExampleScenes[] = {
    "advanced/desk/desk.pov", "incdemo/glasses/samp_demo.pov",
    "objects/csg/hfclip.pov", "objects/fractal2.pov",
    "qtvr/qtvrpanorama.pov",  "templates/Basic_Scenes/Checkered_plane.pov"};

struct OracleCase {
  std::string label;
  std::filesystem::path file;
  std::vector<std::string> buildsOn;
};

void PrintTo(const OracleCase& tried, std::ostream* out) {
  *out << tried.file;
}

std::string Label(std::string name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".inc" || extension == ".pov") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<OracleCase> Cases() {
  std::vector<OracleCase> cases;
  for (const std::filesystem::path& file : FilesIn(kIncludes)) {
    const std::string name = file.filename().string();
    const auto buildsOn = kBuildsOn.find(name);
    cases.push_back({Label(name), file,
                     buildsOn != kBuildsOn.end() ? buildsOn->second : std::vector<std::string>{}});
  }
  for (const std::filesystem::path& file : FilesIn(kScenes)) {
    cases.push_back({Label(file.filename().string()), file, {}});
  }
  for (const char* scene : kExampleScenes) {
    const std::filesystem::path file = kExamples / scene;
    cases.push_back({Label("example_" + file.filename().string()), file, {}});
  }
  return cases;
}

std::string Shown(const std::array<double, 5>& value) {
  std::ostringstream text;
  text.precision(9);
  text << "<" << value[0] << ", " << value[1] << ", " << value[2] << ", " << value[3] << ", "
       << value[4] << ">";
  return text.str();
}

bool SameSingle(double expected, float got) {
  const float single = static_cast<float>(expected);
  return single == got || (std::isnan(single) && std::isnan(got));
}

std::string Shown(const TraceColour& got) {
  return Shown({got.value[0], got.value[1], got.value[2], got.value[3], got.value[4]}) +
         (got.valid ? "" : " invalid") + " (" + got.file + ":" + std::to_string(got.line) + ")";
}

// What the viewer shows for POV-Ray's colour: the same five values, or,
// when red, green and blue add up to more than 3, an invalid colour of
// white with POV-Ray's filter and transmit.
bool ShowsAsPovray(const std::array<double, 5>& povray, const TraceColour& got) {
  std::array<double, 5> expected = povray;
  const long double sum = static_cast<long double>(static_cast<float>(povray[0])) +
                          static_cast<float>(povray[1]) + static_cast<float>(povray[2]);
  const bool valid = !(sum > 3);
  if (!valid) expected[0] = expected[1] = expected[2] = 1;
  for (int i = 0; i < 5; ++i) {
    if (!SameSingle(expected[i], got.value[i])) return false;
  }
  return got.valid == valid;
}

struct Faults {
  int count = 0;
  std::ostringstream text;
};

// Every colour POV-Ray holds at the end against the last colour event of
// its name, and every name shown against POV-Ray's.
Faults Compare(const OracleAnswer& povray, const std::vector<TraceColour>& shown,
               const DeclaredNames& declared) {
  std::map<std::string, const TraceColour*> last;
  for (const TraceColour& colour : shown) last[colour.name] = &colour;
  Faults faults;
  for (const auto& [name, colour] : povray.colours) {
    const auto found = last.find(name);
    if (found == last.end()) {
      faults.text << "  " << name << ": POV-Ray " << Shown(colour.value) << ", not shown\n";
      ++faults.count;
    } else if (!ShowsAsPovray(colour.value, *found->second)) {
      faults.text << "  " << name << ": POV-Ray " << Shown(colour.value) << ", shown "
                  << Shown(*found->second) << "\n";
      ++faults.count;
    }
  }
  for (const auto& [name, colour] : last) {
    if (povray.colours.count(name) != 0) continue;
    // What POV-Ray no longer holds at the end: a file's own #local, a name
    // undone or declared again as something else.
    const DeclaredName* source = declared.Find(name.substr(0, name.find('[')));
    if (source != nullptr && (source->local || source->undone || source->declarations > 1)) {
      continue;
    }
    faults.text << "  " << name << ": shown " << Shown(*colour)
                << ", POV-Ray declares no colour of that name\n";
    ++faults.count;
  }
  return faults;
}

// Esc leaves each full page's browser, the last page's and the closing scene:
// enough for 60 pages of 254 colours.
const std::string kEveryPage = [] {
  std::string keys = "Esc";
  for (int page = 0; page < 62; ++page) keys += " Esc";
  return keys;
}();

class PovrayOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(PovrayOracle, EveryColourPovrayDeclaresAndNoOther) {
  const OracleCase& tried = GetParam();
  ProcessFolder folder;
  // The file the viewer opens and POV-Ray includes: the file itself, or a
  // scene that includes what it builds on first.
  std::filesystem::path file = tried.file;
  if (!tried.buildsOn.empty()) {
    file = folder.Path() / "scene.pov";
    std::ofstream scene(file);
    for (const std::string& first : tried.buildsOn) scene << "#include \"" << first << "\"\n";
    scene << "#include \"" << tried.file.filename().string() << "\"\n";
  }
  const ProcessOutcome viewer = RunProcess(
      {TINTDECK_RECORD_BINARY,
       {"--modern", "--keys", kEveryPage, "--out", (folder.Path() / "out").string(), file.string()},
       folder.Path(),
       {{"HOME", folder.Path().string()}}});
  ASSERT_TRUE(viewer.exited) << viewer.errors;
  const std::vector<TraceColour> shown =
      TraceColours(ReadWhole(folder.Path() / "out" / "trace.jsonl"));

  const DeclaredNames declared = ReadDeclaredNames(file, {kIncludes});
  std::vector<DeclaredName> asked;
  std::set<std::string> askedNames;
  for (const DeclaredName& name : declared.names) {
    if (name.array || !name.neverNumeric) {
      asked.push_back(name);
      askedNames.insert(name.name);
    }
  }
  for (const TraceColour& colour : shown) {
    const std::string base = colour.name.substr(0, colour.name.find('['));
    if (askedNames.insert(base).second) {
      asked.push_back({base, colour.name != base, false});
    }
  }
  const OracleAnswer povray = AskPovray(file, folder.Path(), {file.parent_path()}, asked);
  ASSERT_TRUE(povray.parsed) << file << ": " << povray.failure;

  const Faults faults = Compare(povray, shown, declared);
  EXPECT_EQ(faults.count, 0) << tried.file << ": " << povray.colours.size()
                             << " colours from POV-Ray (" << povray.asked << " names asked, "
                             << povray.runs << " runs), " << shown.size() << " shown\n"
                             << faults.text.str();
  RecordProperty("colours", static_cast<int>(povray.colours.size()));
}

// The oracle tells colours from the other kinds as POV-Ray has them: five
// terms are a colour, four are not; a name that is no number (asked here
// without the reading of the text that leaves such names out) stops POV-Ray
// once and is asked no more.
TEST(PovrayOracleItself, FindsColoursAmongTheOtherKinds) {
  ProcessFolder folder;
  folder.Write("kinds.pov",
               "#declare F = 0.5;\n#declare V = <1, 2, 3>;\n#declare Q = <1, 2, 3, 4>;\n"
               "#declare C = rgbft <0.1, 0.2, 0.3, 0.4, 0.5>;\n#declare P = <1, 2, 3, 4, 5>;\n"
               "#declare T = texture { pigment { rgb 1 } }\n#declare U = T;\n"
               "#declare S = \"text\";\n#declare A = array[2] { rgb 1, rgb 0.5 }\n"
               "#declare N = array[2] { 1, 2 }\n#local L = rgb 1;\n");
  const std::filesystem::path file = folder.Path() / "kinds.pov";
  const DeclaredNames declared = ReadDeclaredNames(file, {});
  std::vector<DeclaredName> asked;
  for (const DeclaredName& name : declared.names) asked.push_back(name);
  const OracleAnswer povray = AskPovray(file, folder.Path(), {}, asked);
  ASSERT_TRUE(povray.parsed) << povray.failure;
  EXPECT_EQ(povray.runs, 4);  // T, U and S each stop POV-Ray once
  std::map<std::string, std::array<double, 5>> colours;
  for (const auto& [name, colour] : povray.colours) colours[name] = colour.value;
  const std::map<std::string, std::array<double, 5>> expected = {
      {"A[0]", {1, 1, 1, 0, 0}},
      {"A[1]", {0.5, 0.5, 0.5, 0, 0}},
      {"C", {0.100000001490116, 0.200000002980232, 0.300000011920929, 0.400000005960464, 0.5}},
      {"P", {1, 2, 3, 4, 5}}};
  ASSERT_EQ(colours.size(), expected.size());
  for (const auto& [name, value] : expected) {
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(colours[name][i], value[i], 1e-12) << name;
  }
  EXPECT_TRUE(povray.defined.at("F"));
  EXPECT_FALSE(povray.defined.at("L"));  // a file's own #local ends with it
}

INSTANTIATE_TEST_SUITE_P(Files, PovrayOracle, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OracleCase>& info) {
                           return info.param.label;
                         });

}  // namespace
}  // namespace tintdeck::testing
