// The palette files' pieces that a file's reader cannot tell apart: the
// names as CSS properties and the labels under the sheet's swatches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/loaded_color.hpp"
#include "palettes/palette_sheet.hpp"
#include "palettes/palette_text.hpp"

namespace tintdeck {
namespace {

// A name under its swatch: wrapped at a word's end, in the console font's
// glyphs, with a stand-in (-1 here as '?' stands for it) for what the font lacks.
TEST(PaletteSheet, LabelsWrapAtWordsAndShowWhatTheFontDraws) {
  const struct {
    std::string name, first, second;
  } kLabels[] = {
      {"Gold", "Gold", ""},
      {"Very_Light_Purple_Blue", "Very_Light_Purple_", "Blue"},
      {"VeryLightPurpleBlueish", "VeryLightPurple", "Blueish"},
      {"Invalid RGB value: Too_Bright", "Invalid RGB value: ", "Too_Bright"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRS", "TUVWXYZ"},
      {std::string(50, 'M'), std::string(19, 'M'), std::string(18, 'M') + "~"},
      {"Caf\xc3\xa9", "Caf\x82", ""},  // UTF-8: the font's e acute
      {"Caf\x82", "Caf\x82", ""},      // not UTF-8: the byte the screen draws
      {"\xe8\x89\xb2\xe5\xbd\xa9", "??", ""},
      {"\xe2\x96\x88 \xc2\xbd", "\xdb \xab", ""},
  };
  const auto text = [](const std::vector<int>& glyphs) {
    std::string bytes;
    for (const int glyph : glyphs)
      bytes += glyph == SheetLabel::kStandIn ? '?' : static_cast<char>(glyph);
    return bytes;
  };
  for (const auto& c : kLabels) {
    const SheetLabel label = SheetLabelOf(c.name);
    EXPECT_EQ(text(label.first), c.first) << c.name;
    EXPECT_EQ(text(label.second), c.second) << c.name;
  }
  EXPECT_EQ(SheetLabelOf("?").first, std::vector<int>{'?'});  // a question mark is itself
}

// Names as CSS custom properties: lower case, words joined by '-', never two alike.
TEST(PaletteCss, NamesAreIdentifiersAndNeverTwoAlike) {
  const struct {
    const char* name;
    const char* css;
  } kNames[] = {{"Tomato", "tomato"},
                {"GhostWhite", "ghost-white"},
                {"Gray05", "gray05"},
                {"Very_Light_Purple", "very-light-purple"},
                {"Invalid RGB value: Hot", "invalid-rgb-value-hot"},
                {"HTML_Aqua", "html-aqua"},
                {"3D", "3d"},
                {"__", "colour"},
                {"Caf\xe9", "caf\u0398"},  // not UTF-8: the PC character set's 0xE9
                {"Caf\xc3\xa9", "caf\u00e9"}};
  for (const auto& c : kNames) EXPECT_EQ(CssName(c.name), c.css) << c.name;

  std::vector<LoadedColor> colors;
  for (const char* name : {"Gray", "gray", "Gray_2", "GRAY"}) colors.push_back({.name = name});
  colors[1].valid = false;
  const std::string css = CssProperties(colors, "X.INC");
  for (const char* property :
       {"  --gray: #000000; /* Gray, ",
        "  /* invalid: red, green and blue add up to more than 3: "
        "--gray-2: #000000; gray, ",
        "  --gray-2-2: #000000; /* Gray_2, ", "  --gray-3: #000000; /* GRAY, "}) {
    EXPECT_NE(css.find(property), std::string::npos) << property << "\n" << css;
  }
}

}  // namespace
}  // namespace tintdeck
