#include "palettes/palette_contents.hpp"

#include "palettes/palette_sheet.hpp"
#include "palettes/palette_text.hpp"

namespace tintdeck {
namespace {

// Printed at 150 dots an inch, a sheet's page at scale 1 is an A4 page.
constexpr int kSheetDotsPerInch = 150;

}  // namespace

std::string PaletteText(PaletteFormat format, const std::vector<LoadedColor>& colors,
                        std::string_view library) {
  switch (format) {
    case PaletteFormat::Gimp:
      return GimpPalette(colors, library);
    case PaletteFormat::Css:
      return CssProperties(colors, library);
    case PaletteFormat::Json:
      return JsonPalette(colors);
    case PaletteFormat::Povray:
      return PovrayLibrary(colors, library);
    case PaletteFormat::Sheet:
      break;
  }
  return {};
}

void WriteSheetPage(const ByteSink& out, const std::vector<LoadedColor>& colors,
                    std::string_view library, int page, int scale) {
  PaletteSheet sheet(colors, library, page);
  WritePngRows(out, sheet.Width(), sheet.Height(), scale, kSheetDotsPerInch,
               [&sheet](int y, uint8_t* rgb) { sheet.FillRow(y, rgb); });
}

}  // namespace tintdeck
