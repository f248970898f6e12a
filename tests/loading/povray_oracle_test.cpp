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
#include "loading/povray_oracle/oracle_check.hpp"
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
  const OracleCheck check = CheckAgainstPovray(file, folder.Path(), {kIncludes});
  ASSERT_TRUE(check.viewerExited) << check.viewerErrors;
  ASSERT_TRUE(check.povray.parsed) << file << ": " << check.povray.failure;
  EXPECT_EQ(check.faults.count, 0) << tried.file << ": " << check.Counts() << "\n"
                                   << check.faults.text.str();
  RecordProperty("colours", static_cast<int>(check.povray.colours.size()));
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
