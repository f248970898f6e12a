#include "palettes/palette_contents.hpp"

#include "palettes/palette_sheet.hpp"
#include "palettes/palette_text.hpp"
#include "palettes/png_writer.hpp"

namespace tintdeck {
namespace {

// Printed at 150 dots an inch, a sheet's page at scale 1 is an A4 page.
constexpr int kSheetDotsPerInch = 150;

}  // namespace

std::string LibraryName(std::string_view typedTail) {
  if (typedTail.empty()) return "COLORS.INC";
  const std::size_t slash = typedTail.find_last_of('/');
  return std::string(slash == std::string_view::npos ? typedTail : typedTail.substr(slash + 1));
}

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

std::string SheetPage(const std::vector<LoadedColor>& colors, std::string_view library, int page,
                      int scale) {
  PaletteSheet sheet(colors, library, page);
  return EncodePngRows(sheet, scale, kSheetDotsPerInch);
}

}  // namespace tintdeck
