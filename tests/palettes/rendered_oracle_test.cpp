// The 8-bit values the recorder gives (its .gpl palette file) against the
// pixels POV-Ray 3.7 itself (Debian's povray) writes for an emissive surface
// of each colour, seen straight on, one pixel per colour, one render per
// scene: with --as-rendered the scene's own render, without it the render of
// a scene without gamma. The grid's levels are the nearest to those values.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "apps/program_process.hpp"
#include "palettes/eight_bit.hpp"

namespace tintdeck::testing {
namespace {

namespace fs = std::filesystem;
using Rgb = std::array<int, 3>;

struct Scene {
  std::string label;
  std::string head;  // what stands before the colours
  bool colorsInc = false;
  bool srgb = false;  // srgb forms too (POV-Ray reads them only once a gamma is set)
  Rgb gray50;         // Gray50 (rgb 0.5) as POV-Ray renders the scene
};

const Scene kScenes[] = {
    {"version_3_7", "#version 3.7;\n", true, false, {188, 188, 188}},
    {"gamma_1",
     "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n",
     true,
     true,
     {188, 188, 188}},
    {"gamma_2_2",
     "#version 3.7;\nglobal_settings { assumed_gamma 2.2 }\n",
     true,
     false,
     {128, 128, 128}},
    {"version_3_6", "#version 3.6;\n", true, false, {128, 128, 128}},
    {"no_version", "", false, false, {128, 128, 128}},
};

// Values on the halves between 8-bit steps (and a float step either side),
// a little above 1 and below 0, besides colors.inc's own.
std::string Colours(const Scene& scene) {
  std::string text = scene.colorsInc ? "#include \"colors.inc\"\n" : "";
  text += "#declare Gray50 = rgb 0.5;\n#declare Tinted = rgb <0.7, 0.9, 0.1>;\n";
  text += "#declare Edges = rgb <1.005, -0.2, -0.001>;\n";
  for (int k = 0; k < 255; k += 4) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "#declare Half%d = rgb <(%d + 0.5) / 255, (%d + 0.5) / 255 * (1 + 1e-7), "
                  "(%d + 0.5) / 255 * (1 - 1e-7)>;\n",
                  k, k, k, k);
    text += line;
    if (scene.srgb) {
      std::snprintf(line, sizeof line,
                    "#declare Srgb%d = srgb <%d / 255, 0.5, (%d + 0.5) / 255>;\n", k, k, k);
      text += line;
    }
  }
  return text;
}

struct Named {
  std::string name;
  Rgb value;
};

// "rrr ggg bbb<TAB>Name" lines; comments and the header are passed over.
std::vector<Named> ReadGimpPalette(const std::string& text) {
  std::vector<Named> colours;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    Named colour;
    char name[256] = {};
    if (std::sscanf(line.c_str(), "%d %d %d\t%255s", &colour.value[0], &colour.value[1],
                    &colour.value[2], name) == 4) {
      colour.name = name;
      colours.push_back(colour);
    }
  }
  return colours;
}

// Each colour's palette levels, by name, from the trace: the slot's last
// palette event before the colour's own.
std::map<std::string, Rgb> TracedLevels(const std::string& trace) {
  std::map<std::string, Rgb> levels;
  std::map<int, int> slots;
  const std::regex palette(R"rx("ev":"palette","slot":(\d+),"value":(\d+))rx");
  const std::regex colour(R"rx("ev":"colour","name":"([^"]*)".*"slot":(\d+),)rx");
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, palette)) {
      slots[std::stoi(match[1])] = std::stoi(match[2]);
    } else if (std::regex_search(line, match, colour)) {
      const int value = slots[std::stoi(match[2])];
      levels[match[1]] = {value & 0xFF, (value >> 8) & 0xFF, value >> 16};
    }
  }
  return levels;
}

struct Recording {
  std::vector<Named> palette;
  std::map<std::string, Rgb> levels;
};

Recording Recorded(const fs::path& folder, const fs::path& file, bool asRendered) {
  std::vector<std::string> arguments{"--modern",
                                     "--keys",
                                     "Esc Esc Esc",
                                     "--out",
                                     (folder / "out").string(),
                                     "--palette",
                                     (folder / "p.gpl").string()};
  if (asRendered) arguments.push_back("--as-rendered");
  arguments.push_back(file.string());
  const ProcessOutcome run =
      RunProcess({TINTDECK_RECORD_BINARY, arguments, folder, {{"HOME", folder.string()}}});
  EXPECT_TRUE(run.exited && run.status == 0) << run.errors;
  return {ReadGimpPalette(ReadWhole(folder / "p.gpl")),
          TracedLevels(ReadWhole(folder / "out" / "trace.jsonl"))};
}

// The colours' surfaces in a row, filter and transmit left out: a swatch is
// the colour itself, over nothing.
std::string RenderScene(const std::string& include, const std::vector<Named>& colours) {
  const int width = static_cast<int>(colours.size());
  std::string text = "#include \"" + include + "\"\n";
  text += "camera { orthographic location <" + std::to_string(width) + " / 2, 0.5, -10> right <" +
          std::to_string(width) + ", 0, 0> up <0, 1, 0> look_at <" + std::to_string(width) +
          " / 2, 0.5, 0> }\n";
  for (int i = 0; i < width; ++i) {
    const std::string& n = colours[i].name;
    text += "box { <" + std::to_string(i) + ", 0, 0>, <" + std::to_string(i + 1) +
            ", 1, 1> pigment { rgb <" + n + ".red, " + n + ".green, " + n +
            ".blue> } finish { emission 1 diffuse 0 ambient 0 specular 0 } }\n";
  }
  return text;
}

// One row of 8-bit pixels, read without any gamma transform.
std::vector<Rgb> ReadRow(const fs::path& path) {
  std::vector<Rgb> row;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return row;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_STRIP_ALPHA | PNG_TRANSFORM_EXPAND, nullptr);
    const png_bytepp rows = png_get_rows(png, info);
    if (png_get_bit_depth(png, info) == 8 && png_get_channels(png, info) == 3) {
      for (png_uint_32 x = 0; x < png_get_image_width(png, info); ++x) {
        row.push_back({rows[0][3 * x], rows[0][3 * x + 1], rows[0][3 * x + 2]});
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return row;
}

// povray is the machine's own, never under the cross build's emulator.
std::vector<Rgb> Render(const fs::path& folder, const std::string& scene, int width) {
  std::ofstream(folder / "render.pov") << scene;
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int console = open("povray.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(console, 1);
    dup2(console, 2);
    setenv("HOME", folder.c_str(), 1);
    const std::string size = "+W" + std::to_string(width);
    execlp("povray", "povray", "+Irender.pov", "+Orender.png", "+FN", "-D", "-A", "-V",
           size.c_str(), "+H1", "+L/usr/share/povray-3.7/include", static_cast<char*>(nullptr));
    _exit(121);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWhole(folder / "povray.txt");
  return ReadRow(folder / "render.png");
}

class RenderedOracle : public ::testing::TestWithParam<Scene> {};

TEST_P(RenderedOracle, EightBitValuesArePovraysPixels) {
  const Scene& scene = GetParam();
  ProcessFolder folder;
  const fs::path file = folder.Path() / "colours.pov";
  std::ofstream(file) << scene.head << Colours(scene);
  const std::vector<Named> plain = Recorded(folder.Path(), file, false).palette;
  const Recording recording = Recorded(folder.Path(), file, true);
  const std::vector<Named>& rendered = recording.palette;
  ASSERT_EQ(plain.size(), rendered.size());
  ASSERT_GT(plain.size(), 60u);

  const std::vector<Rgb> pixels = Render(folder.Path(), RenderScene("colours.pov", rendered),
                                         static_cast<int>(rendered.size()));
  // The same colours in a scene without gamma, for the values without the
  // option (srgb forms are read only once a gamma is set).
  Scene noGamma = scene;
  noGamma.srgb = false;
  std::ofstream(folder.Path() / "plain.pov") << "#version 3.6;\n"
                                             << Colours(noGamma) << "#version 3.6;\n";
  std::vector<Named> unencoded;
  for (const Named& colour : plain) {
    if (colour.name.rfind("Srgb", 0) != 0) unencoded.push_back(colour);
  }
  const std::vector<Rgb> straightRow = Render(folder.Path(), RenderScene("plain.pov", unencoded),
                                              static_cast<int>(unencoded.size()));
  ASSERT_EQ(straightRow.size(), unencoded.size());
  std::map<std::string, Rgb> straight;
  for (std::size_t i = 0; i < unencoded.size(); ++i) straight[unencoded[i].name] = straightRow[i];
  ASSERT_EQ(pixels.size(), rendered.size());
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    ASSERT_EQ(rendered[i].name, plain[i].name);
    EXPECT_EQ(rendered[i].value, pixels[i]) << rendered[i].name << " as rendered";
    const Rgb nearest = {NearestLevel(pixels[i][0]), NearestLevel(pixels[i][1]),
                         NearestLevel(pixels[i][2])};
    EXPECT_EQ(recording.levels.at(rendered[i].name), nearest) << rendered[i].name;
    if (straight.count(plain[i].name) != 0) {
      EXPECT_EQ(plain[i].value, straight[plain[i].name]) << plain[i].name;
    }
    if (rendered[i].name == "Gray50") {
      EXPECT_EQ(pixels[i], scene.gray50);
      EXPECT_EQ(plain[i].value, (Rgb{128, 128, 128}));
    }
  }
  RecordProperty("colours", static_cast<int>(rendered.size()));
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderedOracle, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace tintdeck::testing
