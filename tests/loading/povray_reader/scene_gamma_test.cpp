// The scene's word on its gamma: global_settings' assumed_gamma wherever it
// stands (nested blocks, directives inside, a macro's body, an include), the
// latest one kept, and the #version in force at the end; the colours read as
// before around them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "reading.hpp"

namespace tintdeck::povray::testing {
namespace {

TEST(SceneGamma, AssumedGammaAndVersionAsTheReadingLeavesThem) {
  const struct {
    std::string text;
    std::optional<float> gamma;
    std::optional<double> version;
  } kCases[] = {
      {"", std::nullopt, std::nullopt},
      {"#version 3.6;", std::nullopt, 3.6},
      {"#version 3.6;\n#declare V = version;\n#version 3.7;", std::nullopt, 3.7},
      {"global_settings { assumed_gamma 2.2 }", 2.2f, std::nullopt},
      {"global_settings { max_trace_level 5 radiosity { assumed_gamma 9 } assumed_gamma 1.8 }",
       1.8f, std::nullopt},
      {"global_settings { assumed_gamma 2.2 } global_settings { assumed_gamma 1 }", 1.0f,
       std::nullopt},
      {"#declare G = 2;\nglobal_settings { #if (G > 1) assumed_gamma G * 1.1 #end }", 2.2f,
       std::nullopt},
      {"#macro Settings() global_settings { assumed_gamma 1.0 } #end\nSettings()", 1.0f,
       std::nullopt},
      {"#include \"scene.inc\"", 1.5f, 3.7},
      {"global_settings { assumed_gamma -1 }", std::nullopt, std::nullopt},
      {"global_settings { assumed_gamma 0 } #declare X = rgb 1;", std::nullopt, std::nullopt},
      {"global_settings assumed_gamma 2", std::nullopt, std::nullopt},
      {"global_settings { assumed_gamma 2.2", 2.2f, std::nullopt},
      {"#declare global_settings_too = rgb 1; global_settingsX { assumed_gamma 3 }", std::nullopt,
       std::nullopt},
  };
  for (const auto& c : kCases) {
    const Reading reading(
        c.text + "\n#declare Red = rgb <1, 0, 0>;\n",
        {{"scene.inc", "#version 3.7;\nglobal_settings { assumed_gamma 1.5 }\n"}});
    const SceneGamma& gamma = reading.reader->Gamma();
    EXPECT_EQ(gamma.assumedGamma, c.gamma) << c.text;
    EXPECT_EQ(gamma.version, c.version) << c.text;
    ASSERT_FALSE(reading.colours.empty()) << c.text;
    EXPECT_EQ(reading.colours.back().name, "Red") << c.text;
  }
}

// An srgb colour is decoded to linear light and, once a gamma other than 1
// is set, encoded by it, as the scene works with its colours.
TEST(SceneGamma, SrgbColoursInTheScenesGamma) {
  const Reading linear("global_settings { assumed_gamma 1 }\n#declare S = srgb 0.5;\n");
  ASSERT_EQ(linear.colours.size(), 1u);
  EXPECT_NEAR(linear.colours[0].red, 0.2140411f, 1e-6f);
  const Reading gamma22("global_settings { assumed_gamma 2.2 }\n#declare S = srgb 0.5;\n");
  ASSERT_EQ(gamma22.colours.size(), 1u);
  EXPECT_NEAR(gamma22.colours[0].red, 0.4962272f, 1e-6f);
  EXPECT_FLOAT_EQ(gamma22.colours[0].alpha, 0);
}

}  // namespace
}  // namespace tintdeck::povray::testing
