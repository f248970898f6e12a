// The levels of a declared colour as the manual tells them: 63 times each
// component without its sign, rounded; 64 to 255 is refused; 256 or more
// carries into the next byte of the palette value and may load as another
// colour; beyond 32767 is a number too large.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "program/program_run.hpp"

namespace tintdeck::testing {
namespace {

struct LevelCase {
  const char* components;
  int status;                    // the program's exit status
  std::optional<int32_t> value;  // the palette value slot 1 took
};

TEST(Levels, ALevelOf256OrMoreCarriesIntoTheNextComponent) {
  const LevelCase cases[] = {
      {"red 1.0079", 0, 63},
      {"red -0.5 green 0.5", 0, 32 + 256 * 32},
      {"red 1.008", 5, std::nullopt},             // level 64
      {"red -4.055 green 0.5", 5, std::nullopt},  // level 255
      // Level 256 of red: red 0, and one more green.
      {"red 4.0556 green -0.5 blue -0.6", 0, 0 + 256 * 33 + 65536 * 38},
      // The manual's example: 1552 = 6 x 256 + 16.
      {"red -24.63 green 0.4235 blue 0.2941", 0, 0x132110},
      // A carry that leaves a byte above 63 is refused.
      {"red 4.0556 green -1 blue -1", 5, std::nullopt},
      // Level 256 of green carries into blue; of blue, into the top byte.
      {"red 0.2 green -4.0556 blue 0.5", 0, 13 + 256 * 0 + 65536 * 33},
      {"red 0.5 blue -4.0556", 5, std::nullopt},
      // Beyond 32767: a number too large.
      {"red 520.11 green -518", 5, std::nullopt},  // 32767, and its bytes are refused
      {"red 520.12 green -518", 6, std::nullopt},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.components);
    const ColorFolder folder;
    const std::string file = folder.Write("LEVELS.INC", Declaration("X", c.components));
    ProgramRun run;
    run.Type("Esc");
    run.Type("Esc");
    run.Type("Esc");
    EXPECT_EQ(run.Run(file), c.status);
    std::optional<int32_t> value;
    for (const auto& set : run.trace.palette) {
      if (set.slot == 1) value = set.value;
    }
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
}  // namespace tintdeck::testing
