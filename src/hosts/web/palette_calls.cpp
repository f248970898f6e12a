// The palette files of the page's last run, which the page offers as
// downloads: made by the palettes' own code from the colours the run loaded,
// so each is the file the programs write for the same run, to the byte.

#include "hosts/web/palette_calls.hpp"

#include <emscripten.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "hosts/web/page_calls.hpp"
#include "hosts/web/web_host.hpp"
#include "palettes/palette_contents.hpp"
#ifdef TINTDECK_WEB_SHEET
#include "palettes/palette_sheet.hpp"
#endif

namespace {

std::string library;
std::string file;

const std::vector<tintdeck::LoadedColor>* LastColors() {
  const tintdeck::WebHost* host = tintdeck::LastRun();
  return host != nullptr && !host->Colors().empty() ? &host->Colors() : nullptr;
}

}  // namespace

namespace tintdeck {

void NotePaletteLibrary(std::string_view typedTail) {
  library = LibraryName(typedTail);
}

}  // namespace tintdeck

extern "C" {

// How many pages the last run's sheet has: 0 when the run loaded no colour,
// or when the page is built without the sheet (TINTDECK_WEB_SHEET), whose
// drawing and encoding cost the page about 3 KB as served.
EMSCRIPTEN_KEEPALIVE int tintdeck_sheet_pages() {
#ifdef TINTDECK_WEB_SHEET
  const auto* colors = LastColors();
  return colors != nullptr ? tintdeck::SheetLayout::Pages(colors->size()) : 0;
#else
  return 0;
#endif
}

// The palette file of the last run in the format numbered as PaletteFormat
// (0 .gpl, 1 .css, 2 .json, 3 .pov, 4 the sheet's page `page`, from 0): its
// bytes and their count; null for none.
struct PaletteFile {
  const char* bytes;
  int size;
};

EMSCRIPTEN_KEEPALIVE const PaletteFile* tintdeck_palette_file(int format,
                                                              [[maybe_unused]] int page) {
  using tintdeck::PaletteFormat;
  static PaletteFile answer;
  file.clear();
  const auto* colors = LastColors();
  if (colors == nullptr || format < 0 || format > static_cast<int>(PaletteFormat::Sheet)) {
    return nullptr;
  }
  try {
    if (format != static_cast<int>(PaletteFormat::Sheet)) {
      file = tintdeck::PaletteText(static_cast<PaletteFormat>(format), *colors, library);
#ifdef TINTDECK_WEB_SHEET
    } else if (page >= 0 && page < tintdeck_sheet_pages()) {
      file = tintdeck::SheetPage(*colors, library, page, 1);
#endif
    } else {
      return nullptr;
    }
  } catch (const std::exception&) {
    file.clear();
    return nullptr;
  }
  answer = {file.data(), static_cast<int>(file.size())};
  return &answer;
}

}  // extern "C"
