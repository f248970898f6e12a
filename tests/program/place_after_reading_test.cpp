// Today's syntax read whole before its colours are placed, as the page reads
// it: every screen, tone, key, message and end is the one of a reading that
// places each colour as it is declared, a failure of the reading or of a
// colour coming after the pages before it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program/program_run.hpp"
#include "services/program_settings.hpp"

namespace tintdeck::testing {
namespace {

struct ModernRun : ProgramRun {
  int Run(const std::string& file, bool placeAfterReading) {
    ProgramSettings settings;
    settings.modernSyntax = settings.unixText = true;
    settings.placeAfterReading = placeAfterReading;
    settings.messages = &messages;
    Services services(host.machine, file, settings);
    status = RunProgram(services);
    return status;
  }
  std::ostringstream messages;
};

// Colours enough for a full page and part of the next, then what ends it.
std::string PagesThen(const std::string& ending) {
  std::string text =
      "#declare I = 0;\n#while (I < 300)\n"
      "  #declare C = rgb <I / 300, 0.5, 1 - I / 300>;\n"
      "  #declare I = I + 1;\n#end\n";
  return text + ending;
}

struct Case {
  const char* what;
  std::string text;
};

TEST(PlaceAfterReading, EveryScreenToneKeyMessageAndEndIsTheSame) {
  const std::vector<Case> cases = {
      {"pages, then the end", PagesThen("#declare Last = rgb 1;\n")},
      {"pages, then #error", PagesThen("#error \"stopped here\"\n#declare After = rgb 1;\n")},
      {"pages, then a number too large to store",
       PagesThen("#declare Big = rgb 1e39;\n#declare After = rgb 1;\n")},
      {"pages, then a colour the palette refuses",
       PagesThen("#declare Bright = rgb 1.5;\n#declare After = rgb 1;\n")},
      {"an include not found between colours",
       "#declare A = rgb 0.2;\n#include \"missing.inc\"\n#declare B = rgb 0.4;\n"},
      {"an invalid colour's warning", "#declare A = rgb <1, 1, 1.5>;\n#declare B = rgb 0.5;\n"},
      {"no colour at all", "#declare F = 2;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColorFolder folder;
    const std::string file = folder.Write("scene.pov", c.text);
    ModernRun placing, after;
    for (ModernRun* run : {&placing, &after}) {
      for (int page = 0; page < 3; ++page) {
        run->Type("Right");
        run->Type("Enter");
        run->Type("Esc");
      }
      run->Type("Esc");
    }
    placing.Run(file, false);
    after.Run(file, true);

    EXPECT_EQ(after.status, placing.status);
    EXPECT_EQ(after.messages.str(), placing.messages.str());
    EXPECT_EQ(after.trace.failures, placing.trace.failures);
    EXPECT_EQ(after.trace.endReason, placing.trace.endReason);
    EXPECT_EQ(after.trace.endedAt, placing.trace.endedAt);
    ASSERT_EQ(after.trace.palette.size(), placing.trace.palette.size());
    for (std::size_t i = 0; i < placing.trace.palette.size(); ++i) {
      EXPECT_EQ(after.trace.palette[i].slot, placing.trace.palette[i].slot);
      EXPECT_EQ(after.trace.palette[i].value, placing.trace.palette[i].value);
    }
    ASSERT_EQ(after.trace.tones.size(), placing.trace.tones.size());
    for (std::size_t i = 0; i < placing.trace.tones.size(); ++i) {
      EXPECT_EQ(after.trace.tones[i].frequency, placing.trace.tones[i].frequency);
      EXPECT_EQ(after.trace.tones[i].time, placing.trace.tones[i].time);
    }
    ASSERT_EQ(after.trace.prints.size(), placing.trace.prints.size());
    for (std::size_t i = 0; i < placing.trace.prints.size(); ++i) {
      EXPECT_EQ(after.trace.prints[i].bytes, placing.trace.prints[i].bytes);
      EXPECT_EQ(after.trace.prints[i].time, placing.trace.prints[i].time);
    }
    ASSERT_EQ(after.views.size(), placing.views.size());
    for (std::size_t i = 0; i < placing.views.size(); ++i) {
      EXPECT_EQ(after.views[i].video.pixels, placing.views[i].video.pixels) << "key " << i;
    }
    EXPECT_EQ(after.Video().pixels, placing.Video().pixels);
  }
}

}  // namespace
}  // namespace tintdeck::testing
