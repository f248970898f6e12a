// --as-rendered on the virtual host: the grid shows Debian's colors.inc as a
// POV-Ray 3.7 scene renders it, while what loads, the information line, the
// errors and the timing stay as without the option.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loading/povray_reader/povray_reader.hpp"
#include "palettes/eight_bit.hpp"
#include "program/program_run.hpp"
#include "services/program_settings.hpp"

namespace tintdeck::testing {
namespace {

const std::string kColorsInc = std::string(TINTDECK_POVRAY_INCLUDES) + "/colors.inc";

struct RenderedRun : ProgramRun {
  int Run(const std::string& file, bool asRendered, float assumedGamma = 0) {
    ProgramSettings settings;
    settings.modernSyntax = settings.unixText = true;
    settings.asRendered = asRendered;
    settings.assumedGamma = assumedGamma;
    settings.messages = &messages;
    Services services(host.machine, file, settings);
    status = RunProgram(services);
    return status;
  }
  std::ostringstream messages;
};

// The keys of a walk over the first rows, then out.
void Walk(RenderedRun& run) {
  run.Type("Home");
  for (int i = 0; i < 40; ++i) run.Type(i % 16 == 15 ? "Down" : "Right");
  run.Type("Esc");
}

std::vector<ParseResult> Declared(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  povray::DiskFileSource disk;
  povray::PovrayReader reader(disk, {});
  std::vector<ParseResult> colours;
  reader.Read(file, text.str(), [&](const ParseResult& colour) { colours.push_back(colour); });
  return colours;
}

int32_t RenderedLevels(const ParseResult& colour, float gamma) {
  return NearestLevel(EightBit(colour.red, gamma)) +
         256 * NearestLevel(EightBit(colour.green, gamma)) +
         65536 * NearestLevel(EightBit(colour.blue, gamma));
}

TEST(AsRendered, ColorsIncShowsAsAThreeSevenSceneRendersIt) {
  RenderedRun plain, rendered;
  Walk(plain);
  Walk(rendered);
  plain.Run(kColorsInc, false);
  rendered.Run(kColorsInc, true);
  EXPECT_EQ(rendered.status, 0);

  // colors.inc sets #version back to the 3.7 it found: linear light.
  EXPECT_EQ(rendered.messages.str(),
            "tintdeck: the file sets no assumed_gamma: shown as rendered with assumed_gamma 1, as "
            "from #version 3.7 on\n" +
                plain.messages.str());
  const std::vector<ParseResult> declared = Declared(kColorsInc);
  ASSERT_EQ(declared.size(), 130u);
  ASSERT_EQ(rendered.trace.palette.size(), plain.trace.palette.size());
  ASSERT_EQ(rendered.trace.palette.size(), declared.size() + 1);  // slot 255 first
  for (std::size_t i = 0; i < declared.size(); ++i) {
    const auto& set = rendered.trace.palette[i + 1];
    EXPECT_EQ(set.slot, plain.trace.palette[i + 1].slot);
    EXPECT_EQ(set.value, RenderedLevels(declared[i], 1.0f)) << declared[i].name;
    if (declared[i].name == "Gray50") {
      EXPECT_EQ(set.value, 46 * 0x010101);  // 188 of 255, as every render shows it
      EXPECT_EQ(plain.trace.palette[i + 1].value, 32 * 0x010101);  // 128
    }
  }
  // The same information lines, at the same moments, and the same sound.
  ASSERT_EQ(rendered.views.size(), plain.views.size());
  for (std::size_t i = 0; i < plain.views.size(); ++i) {
    EXPECT_EQ(rendered.views[i].information, plain.views[i].information) << i;
  }
  EXPECT_EQ(rendered.trace.tones.size(), plain.trace.tones.size());
  EXPECT_EQ(rendered.trace.endedAt, plain.trace.endedAt);
  EXPECT_TRUE(rendered.trace.EverPrinted("as rendered"));
  EXPECT_FALSE(plain.trace.EverPrinted("as rendered"));
}

// What the file says of its gamma comes first, then --assumed-gamma, then the
// #version rule; a library without any is shown without gamma.
TEST(AsRendered, TheGammaAndWhatWasAssumed) {
  const ColorFolder folder;
  const struct {
    std::string head;
    float given;
    int32_t gray50;  // of rgb 0.5
    std::string said;
  } kCases[] = {
      {"#version 3.7;\nglobal_settings { assumed_gamma 2.2 }\n", 1.0f, 32 * 0x010101, ""},
      {"#declare Early = rgb 0.5;\nglobal_settings { assumed_gamma 1 }\n", 0, 46 * 0x010101, ""},
      {"#version 3.7;\n", 2.2f, 32 * 0x010101, "with --assumed-gamma 2.2"},
      {"#version 3.7;\n", 0, 46 * 0x010101, "with assumed_gamma 1, as from #version 3.7 on"},
      {"#version 3.6;\n", 0, 32 * 0x010101, "without gamma"},
      {"", 0, 32 * 0x010101, "without gamma"},
      {"", 0.5f, 54 * 0x010101, "with --assumed-gamma 0.5"},
  };
  for (const auto& c : kCases) {
    const std::string file = folder.Write("GAMMA.INC", c.head + "#declare Gray50 = rgb 0.5;\n");
    RenderedRun run;
    run.Type("Esc");
    run.Run(file, true, c.given);
    EXPECT_EQ(run.status, 0) << c.head;
    ASSERT_GE(run.trace.palette.size(), 2u) << c.head;
    EXPECT_EQ(run.trace.palette.back().value, c.gray50) << c.head;
    const std::string messages = run.messages.str();
    if (c.said.empty()) {
      EXPECT_EQ(messages.find("assumed"), std::string::npos) << c.head << messages;
    } else {
      EXPECT_NE(messages.find("the file sets no assumed_gamma: shown as rendered " + c.said),
                std::string::npos)
          << c.head << messages;
    }
  }
}

// A level the palette refuses fails as it does without the option, at the
// same colour, though its rendered value would fit.
TEST(AsRendered, TheErrorsStayAsTheyWere) {
  const ColorFolder folder;
  const std::string file = folder.Write(
      "BRIGHT.INC",
      "#version 3.7;\n#declare Red = rgb <1, 0, 0>;\n#declare Glow = rgb <1.5, 0, 0>;\n");
  RenderedRun plain, rendered;
  for (RenderedRun* run : {&plain, &rendered}) {
    for (int i = 0; i < 3; ++i) run->Type("Esc");
  }
  plain.Run(file, false);
  rendered.Run(file, true);
  ASSERT_FALSE(plain.trace.failures.empty());
  EXPECT_EQ(rendered.trace.failures, plain.trace.failures);
  EXPECT_EQ(rendered.status, plain.status);
  EXPECT_EQ(rendered.trace.palette.size(), plain.trace.palette.size());
}

}  // namespace
}  // namespace tintdeck::testing
