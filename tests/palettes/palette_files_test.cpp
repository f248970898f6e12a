// tintdeck-record --palette on Debian's colors.inc (with --modern) and the
// sample libraries, each file read back by what reads it for real: the GIMP
// palette by a reader of GIMP's format, the library by --modern and by
// POV-Ray itself, the sheet by libpng; the JSON holds the trace's colour
// events. The CSS is read by Chromium in the web checks.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "apps/program_process.hpp"
#include "loading/povray_oracle/povray_oracle.hpp"
#include "loading/povray_oracle/trace_colours.hpp"
#include "machine/color_text.hpp"
#include "palettes/palette_files.hpp"
#include "palettes/palette_sheet.hpp"
#include "palettes/palette_text.hpp"

namespace tintdeck::testing {
namespace {

namespace fs = std::filesystem;

struct Library {
  std::string label;
  fs::path file;
  bool modern;
};

const Library kLibraries[] = {
    {"DebiansColorsInc", fs::path(TINTDECK_POVRAY_INCLUDES) / "colors.inc", true},
    {"SampleLibrary", fs::path(TINTDECK_SAMPLES) / "COLORS.INC", false},
    {"SampleEdges", fs::path(TINTDECK_SAMPLES) / "EDGES.INC", false},
};

void PrintTo(const Library& library, std::ostream* out) {
  *out << library.file;
}

ProcessOutcome Record(const ProcessFolder& folder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--out", (folder.Path() / "out").string()});
  return RunProcess({TINTDECK_RECORD_BINARY, arguments, folder.Path()});
}

// GIMP's palette format: "GIMP Palette", then "Name:" and "Columns:" lines,
// '#' comments, and rows of red, green and blue (0..255, separated by
// blanks) with the rest of the line, after blanks or a tab, the name.
struct GimpRow {
  int red, green, blue;
  std::string name;
};
struct GimpFile {
  bool valid = false;
  std::string name;
  int columns = 0;
  std::vector<GimpRow> rows;
  int comments = 0;
};

GimpFile ReadGimpPalette(const std::string& text) {
  GimpFile file;
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != "GIMP Palette") return file;
  while (std::getline(lines, line)) {
    if (line.rfind("Name: ", 0) == 0) {
      file.name = line.substr(6);
    } else if (line.rfind("Columns: ", 0) == 0) {
      file.columns = std::stoi(line.substr(9));
    } else if (line.empty() || line[0] == '#') {
      ++file.comments;
    } else {
      GimpRow row{};
      int used = 0;
      if (std::sscanf(line.c_str(), "%d %d %d%n", &row.red, &row.green, &row.blue, &used) != 3) {
        return file;
      }
      std::size_t at = static_cast<std::size_t>(used);
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
      row.name = line.substr(at);
      for (int value : {row.red, row.green, row.blue}) {
        if (value < 0 || value > 255) return file;
      }
      file.rows.push_back(row);
    }
  }
  file.valid = true;
  return file;
}

struct Rgb {
  int red = -1, green = -1, blue = -1;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

Rgb EightBitOf(const TraceColour& colour) {
  return {EightBit(colour.value[0]), EightBit(colour.value[1]), EightBit(colour.value[2])};
}

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Rgb At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Png ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Png png;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
  image.format = PNG_FORMAT_RGB;
  png.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) return png;
  png.width = static_cast<int>(image.width);
  png.height = static_cast<int>(image.height);
  return png;
}

bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class PaletteFiles : public ::testing::TestWithParam<Library> {};

TEST_P(PaletteFiles, EachFormatReadBackByItsReader) {
  const Library& library = GetParam();
  ProcessFolder folder;
  std::vector<std::string> arguments = {"--keys", "Esc Esc Esc"};
  if (library.modern) arguments.push_back("--modern");
  for (const char* name : {"p.gpl", "p.css", "p.json", "p.pov", "p.png"}) {
    arguments.push_back("--palette");
    arguments.push_back((folder.Path() / name).string());
  }
  arguments.push_back(library.file.string());
  const ProcessOutcome run = Record(folder, arguments);
  ASSERT_TRUE(run.exited && run.status == 0) << run.errors;
  const std::string trace = ReadWhole(folder.Path() / "out" / "trace.jsonl");
  const std::vector<TraceColour> colours = TraceColours(trace);
  ASSERT_GT(colours.size(), 5u);
  std::vector<const TraceColour*> valid;
  std::istringstream traceLines(trace);
  for (std::string line; std::getline(traceLines, line);) {
    if (line.find("\"ev\":\"colour\"") == std::string::npos) continue;
    if (line.find("\"valid\":true") != std::string::npos)
      valid.push_back(&colours[valid.size()]);
    else
      valid.push_back(nullptr);
  }

  // GIMP: a row for each valid colour, a comment for each other one.
  const GimpFile gimp = ReadGimpPalette(ReadWhole(folder.Path() / "p.gpl"));
  ASSERT_TRUE(gimp.valid);
  EXPECT_EQ(gimp.name, library.file.filename().string());
  EXPECT_EQ(gimp.columns, 16);
  std::size_t row = 0;
  int invalid = 0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (valid[i] == nullptr) {
      ++invalid;
      continue;
    }
    ASSERT_LT(row, gimp.rows.size());
    const GimpRow& got = gimp.rows[row++];
    EXPECT_EQ((Rgb{got.red, got.green, got.blue}), EightBitOf(colours[i])) << colours[i].name;
    EXPECT_EQ(got.name, colours[i].name);
  }
  EXPECT_EQ(row, gimp.rows.size());
  EXPECT_EQ(gimp.comments, 1 + invalid);  // the heading's, and one a colour left out

  // JSON: the trace's colour events, with their hex.
  std::istringstream json(ReadWhole(folder.Path() / "p.json"));
  std::istringstream events(trace);
  std::string entry, event;
  std::getline(json, entry);
  EXPECT_EQ(entry, "[");
  std::size_t index = 0;
  while (std::getline(events, event)) {
    const std::size_t at = event.find(",\"ev\":\"colour\",");
    if (at == std::string::npos) continue;
    ASSERT_TRUE(std::getline(json, entry));
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", EightBitOf(colours[index]).red,
                  EightBitOf(colours[index]).green, EightBitOf(colours[index]).blue);
    const std::string expected = "  {" + event.substr(at + 15, event.size() - at - 16) +
                                 ",\"hex\":\"" + hex + "\"}" +
                                 (++index < colours.size() ? "," : "");
    EXPECT_EQ(entry, expected);
  }
  ASSERT_TRUE(std::getline(json, entry));
  EXPECT_EQ(entry, "]");

  // The library in today's syntax, read back by --modern: the same colours, bit for bit.
  ProcessFolder again;
  const ProcessOutcome reread =
      Record(again, {"--modern", "--keys", "Esc Esc Esc", (folder.Path() / "p.pov").string()});
  ASSERT_TRUE(reread.exited && reread.status == 0) << reread.errors;
  const std::vector<TraceColour> back =
      TraceColours(ReadWhole(again.Path() / "out" / "trace.jsonl"));
  std::size_t next = 0;
  std::vector<DeclaredName> names;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (valid[i] == nullptr) continue;
    ASSERT_LT(next, back.size());
    const TraceColour& read = back[next++];
    EXPECT_EQ(read.name, PovrayName(colours[i].name));
    for (int k = 0; k < 5; ++k) {
      EXPECT_TRUE(SameBits(read.value[k], colours[i].value[k]))
          << read.name << " term " << k << ": " << read.value[k] << " for " << colours[i].value[k];
    }
    names.push_back({read.name, false, false});
  }
  EXPECT_EQ(next, back.size());

  // And by POV-Ray itself, each name through its own #debug.
  const OracleAnswer povray = AskPovray(folder.Path() / "p.pov", folder.Path(), {}, names);
  ASSERT_TRUE(povray.parsed) << povray.failure;
  EXPECT_EQ(povray.colours.size(), names.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (valid[i] == nullptr) continue;
    const auto found = povray.colours.find(PovrayName(colours[i].name));
    ASSERT_NE(found, povray.colours.end()) << colours[i].name;
    for (int k = 0; k < 5; ++k) {
      EXPECT_TRUE(SameBits(static_cast<float>(found->second.value[k]), colours[i].value[k]))
          << colours[i].name << " term " << k << ": POV-Ray " << found->second.value[k];
    }
  }

  // The sheet: A4 pages, every swatch in its colour, framed, on white paper.
  using L = SheetLayout;
  const int pages = L::Pages(colours.size());
  std::vector<Png> sheet;
  for (int page = 1; page <= pages; ++page) {
    sheet.push_back(ReadPng(folder.Path() / ("p-" + std::to_string(page) + ".png")));
    ASSERT_EQ(sheet.back().width, 1240);
    ASSERT_EQ(sheet.back().height, 1754);
    EXPECT_EQ(sheet.back().At(0, 0), (Rgb{255, 255, 255}));
  }
  EXPECT_FALSE(fs::exists(folder.Path() / ("p-" + std::to_string(pages + 1) + ".png")));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Png& page = sheet[static_cast<std::size_t>(L::PageOf(static_cast<int>(i)))];
    const int left = L::TileLeft(static_cast<int>(i)) + L::kSwatchLeft;
    const int top = L::TileTop(static_cast<int>(i)) + L::kSwatchTop;
    // The left half in the colour itself; the right half shows it over
    // squares when it lets light through.
    for (const auto& [x, y] : {std::pair{left, top}, std::pair{left + L::kSwatchWidth / 2 - 1, top},
                               std::pair{left + L::kSwatchWidth / 4, top + L::kSwatchHeight / 2},
                               std::pair{left, top + L::kSwatchHeight - 1}}) {
      ASSERT_EQ(page.At(x, y), EightBitOf(colours[i])) << colours[i].name << " at " << x;
    }
    ASSERT_EQ(page.At(left - 1, top - 1), (Rgb{0, 0, 0}));
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, PaletteFiles, ::testing::ValuesIn(kLibraries),
                         [](const auto& info) { return info.param.label; });

// --scale enlarges the sheet as it does the pictures.
TEST(PaletteSheet, ScaleEnlargesIt) {
  ProcessFolder folder;
  folder.Write("COLORS.INC", "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n");
  const ProcessOutcome run =
      Record(folder, {"--scale", "2", "--palette", "gold.png", "--keys", "Esc", "COLORS.INC"});
  ASSERT_TRUE(run.exited && run.status == 0) << run.errors;
  const Png sheet = ReadPng(folder.Path() / "gold-1.png");
  using L = SheetLayout;
  EXPECT_EQ(sheet.width, 2 * 1240);
  EXPECT_EQ(sheet.height, 2 * 1754);
  EXPECT_EQ(sheet.At(2 * (L::TileLeft(0) + L::kSwatchLeft), 2 * (L::TileTop(0) + L::kSwatchTop)),
            (Rgb{204, 128, 51}));
}

// Without colours, each format is still a file its reader takes.
TEST(PaletteText, EmptyRuns) {
  EXPECT_EQ(JsonPalette({}), "[]\n");
  EXPECT_TRUE(ReadGimpPalette(GimpPalette({}, "NONE.INC")).valid);
  EXPECT_EQ(CssProperties({}, "NONE.INC").find(":root {\n}\n") == std::string::npos, false);
}

// A palette file the recorder cannot name or cannot write.
TEST(PaletteFailures, UnknownExtensionRunsNothing) {
  ProcessFolder folder;
  const ProcessOutcome run = Record(folder, {"--palette", "colours.txt", "x.inc"});
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("--palette: 'colours.txt' does not end in .gpl, .css, .json, .pov or "
                            ".png"),
            std::string::npos)
      << run.errors;
  EXPECT_FALSE(fs::exists(folder.Path() / "out"));
}

TEST(PaletteFailures, UnwritableFileEndsWithStatusOneAndLeavesNothingHalfWritten) {
  ProcessFolder folder;
  folder.Write("COLORS.INC", "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n");
  fs::create_directories(folder.Path() / "taken.gpl");  // a folder holds the name
  const ProcessOutcome run =
      Record(folder, {"--palette", "missing/p.css", "--palette", "taken.gpl", "--palette",
                      "good.json", "--keys", "Esc", "COLORS.INC"});
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors.rfind("tintdeck-record: cannot write missing/p.css: ", 0), 0u) << run.errors;
  EXPECT_TRUE(fs::is_directory(folder.Path() / "taken.gpl"));
  EXPECT_TRUE(fs::exists(folder.Path() / "good.json"));
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
  }
}

// A long library fills A4 pages, one PNG each, the last one's colours at the
// top of its own page; the later pages of an earlier, longer sheet go.
TEST(PaletteSheet, ALongLibraryFillsPagesOfItsOwn) {
  using L = SheetLayout;
  ProcessFolder folder;
  const int count = 2 * L::kPerPage + 3;
  std::vector<LoadedColor> colors(static_cast<std::size_t>(count), LoadedColor{.name = "Gray"});
  colors.back().red = 1;
  folder.Write("long-4.png", "an earlier sheet's");
  folder.Write("long-6.png", "not this sheet's");
  WritePaletteFile((folder.Path() / "long.png").string(), colors, "LONG.INC", 1);
  for (int page = 1; page <= 3; ++page) {
    const Png png = ReadPng(folder.Path() / ("long-" + std::to_string(page) + ".png"));
    EXPECT_EQ(png.width, 1240) << page;
    EXPECT_EQ(png.height, 1754) << page;
  }
  EXPECT_FALSE(fs::exists(folder.Path() / "long-4.png"));
  EXPECT_TRUE(fs::exists(folder.Path() / "long-6.png"));
  EXPECT_EQ(L::PageOf(count - 1), 2);
  const Png last = ReadPng(folder.Path() / "long-3.png");
  EXPECT_EQ(last.At(L::TileLeft(2) + L::kSwatchLeft, L::TileTop(count - 1) + L::kSwatchTop),
            (Rgb{255, 0, 0}));
  EXPECT_EQ(L::TileTop(count - 1), L::kFirstTileTop);
}

}  // namespace
}  // namespace tintdeck::testing
