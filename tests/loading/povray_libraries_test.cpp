// Debian's POV-Ray include files, as shipped (package povray-includes),
// through the reader of today's syntax.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "loading/povray_reader/povray_reader.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck {
namespace {

const std::filesystem::path kIncludes = TINTDECK_POVRAY_INCLUDES;

struct Loaded {
  std::map<std::string, ParseResult> colors;  // the last colour of each name
  int count = 0;
  povray::DiskFileSource disk;
  povray::PovrayReader parser{disk, {}};
};

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Load(const std::filesystem::path& file, Loaded& loaded) {
  loaded.parser.Read(file.string(), Bytes(file), [&](const ParseResult& result) {
    ++loaded.count;
    loaded.colors.insert_or_assign(result.name, result);
  });
}

TEST(PovrayLibraries, ColorsIncLoadsEveryColour) {
  Loaded loaded;
  Load(kIncludes / "colors.inc", loaded);
  EXPECT_EQ(loaded.count, 130);
  EXPECT_EQ(loaded.parser.Loaded(), 130);
  EXPECT_EQ(loaded.parser.Skipped(), 0);
  EXPECT_EQ(loaded.parser.PassedOver().floats, 1);  // Colors_Inc_Temp
  EXPECT_EQ(loaded.parser.Summary(),
            "130 declarations loaded, 0 declaration-like lines skipped; 1 float passed over; "
            "file read: " +
                (kIncludes / "colors.inc").string());

  struct Known {
    const char* name;
    float red, green, blue, filter;
    int16_t redLevel, greenLevel, blueLevel;
  };
  const Known known[] = {
      {"Red", 1, 0, 0, 0, 63, 0, 0},
      {"Green", 0, 1, 0, 0, 0, 63, 0},
      {"Yellow", 1, 1, 0, 0, 63, 63, 0},
      {"Clear", 1, 1, 1, 1, 63, 63, 63},
      {"White", 1, 1, 1, 0, 63, 63, 63},
      {"Black", 0, 0, 0, 0, 0, 0, 0},
      {"Gray05", 0.05f, 0.05f, 0.05f, 0, 3, 3, 3},
      {"Gray50", 0.5f, 0.5f, 0.5f, 0, 32, 32, 32},
      {"Gray95", 0.95f, 0.95f, 0.95f, 0, 60, 60, 60},
      {"SlateBlue", 0, 0.498039f, 1, 0, 0, 31, 63},
      {"Mica", 0, 0, 0, 0, 0, 0, 0},
      {"Very_Light_Purple", 0.94f, 0.81f, 0.99f, 0, 59, 51, 62},
  };
  for (const Known& k : known) {
    ASSERT_TRUE(loaded.colors.contains(k.name)) << k.name;
    const ParseResult& r = loaded.colors.at(k.name);
    EXPECT_EQ(r.red, k.red) << k.name;
    EXPECT_EQ(r.green, k.green) << k.name;
    EXPECT_EQ(r.blue, k.blue) << k.name;
    EXPECT_EQ(r.alpha, k.filter) << k.name;
    EXPECT_EQ(r.redLevel, k.redLevel) << k.name;
    EXPECT_EQ(r.greenLevel, k.greenLevel) << k.name;
    EXPECT_EQ(r.blueLevel, k.blueLevel) << k.name;
    EXPECT_FALSE(r.invalid) << k.name;
  }
}

// Colours made of vectors, other colours and arithmetic in the other libraries.
TEST(PovrayLibraries, ColoursOfOtherLibraries) {
  struct Known {
    const char* file;
    const char* name;
    float red, green, blue, filter;
  };
  const Known known[] = {
      // rgb (<1, 0.875, 0.575> - <0, 0.2, 0.4>) * 0.3 + <0.25, 0.25, 0.25>
      {"golds.inc", "R_GoldA", 0.55f, 0.4525f, 0.3025f, 0},
      // rgb (<1, 0.875, 0.575> - <0, 0, 0>) * 0.02 + <0.1, 0.1, 0.1>
      {"golds.inc", "A_GoldE", 0.12f, 0.1175f, 0.1115f, 0},
      {"glass.inc", "Col_Glass_Old", 0.8f, 0.9f, 0.85f, 0.85f},
      {"metals.inc", "P_Silver4", 0.95f, 0.91f, 0.91f, 0},
  };
  for (const Known& k : known) {
    Loaded loaded;
    Load(kIncludes / k.file, loaded);
    ASSERT_TRUE(loaded.colors.contains(k.name)) << k.name;
    const ParseResult& r = loaded.colors.at(k.name);
    EXPECT_FLOAT_EQ(r.red, k.red) << k.name;
    EXPECT_FLOAT_EQ(r.green, k.green) << k.name;
    EXPECT_FLOAT_EQ(r.blue, k.blue) << k.name;
    EXPECT_FLOAT_EQ(r.alpha, k.filter) << k.name;
  }
}

// Every include file loads without a failure, with what it includes. What
// each gives is pinned; each declaration run that gave no colour is skipped
// (the first few named on standard error with the reason) or passed over.
TEST(PovrayLibraries, EveryIncludeFileLoads) {
  struct Expected {
    std::string file;
    int loaded, skipped;
  };
  const Expected expected[] = {
      {"arrays.inc", 0, 2},       {"chars.inc", 0, 51},      {"colors.inc", 130, 1},
      {"consts.inc", 0, 63},      {"debug.inc", 0, 2},       {"finish.inc", 0, 9},
      {"functions.inc", 0, 110},  {"glass.inc", 108, 101},   {"glass_old.inc", 0, 19},
      {"golds.inc", 15, 73},      {"ior.inc", 0, 197},       {"logo.inc", 0, 227},
      {"makegrass.inc", 0, 1},    {"math.inc", 0, 129},      {"meshmaker.inc", 0, 8},
      {"metals.inc", 35, 179},    {"rad_def.inc", 0, 12},    {"rand.inc", 0, 69},
      {"screen.inc", 0, 1},       {"shapes.inc", 0, 223},    {"shapes2.inc", 0, 13},
      {"shapes3.inc", 0, 225},    {"shapes_old.inc", 0, 25}, {"shapesq.inc", 0, 23},
      {"skies.inc", 0, 15},       {"stage1.inc", 133, 353},  {"stars.inc", 0, 7},
      {"stdcam.inc", 0, 0},       {"stdinc.inc", 130, 231},  {"stoneold.inc", 4, 146},
      {"stones.inc", 4, 106},     {"stones1.inc", 4, 84},    {"stones2.inc", 0, 21},
      {"strings.inc", 0, 1},      {"sunpos.inc", 0, 1},      {"textures.inc", 3, 128},
      {"transforms.inc", 0, 130}, {"woodmaps.inc", 0, 39},   {"woods.inc", 0, 113},
  };
  std::set<std::string> listed;
  for (const Expected& e : expected) {
    listed.insert(e.file);
    Loaded loaded;
    try {
      Load(kIncludes / e.file, loaded);
    } catch (const Failure& failure) {
      ADD_FAILURE() << e.file << " fails with " << failure.number;
      continue;
    }
    EXPECT_EQ(loaded.count, e.loaded) << e.file;
    EXPECT_EQ(loaded.parser.Loaded(), e.loaded) << e.file;
    EXPECT_EQ(loaded.parser.Skipped() + loaded.parser.PassedOver().Total(), e.skipped) << e.file;
    const std::string summary = loaded.parser.Summary();
    for (const povray::SkippedDeclaration& skip : loaded.parser.FirstSkipped()) {
      // The declaration's head is always understood; only its value is not a colour.
      EXPECT_FALSE(skip.name.empty()) << e.file << " line " << skip.line;
      EXPECT_NE(skip.why, "no '=' after the name") << e.file << " line " << skip.line;
      const std::string named =
          "line " + std::to_string(skip.line) + " " + skip.name + ": " + skip.why;
      EXPECT_NE(summary.find(named), std::string::npos) << e.file << ": " << named;
    }
  }
  // The table holds every include file of the package.
  for (const auto& entry : std::filesystem::directory_iterator(kIncludes)) {
    if (entry.path().extension() == ".inc") {
      EXPECT_TRUE(listed.contains(entry.path().filename().string())) << entry.path();
    }
  }
}

}  // namespace
}  // namespace tintdeck
