// The viewer against POV-Ray itself, side by side, each as a whole process:
// tintdeck-record --modern loading a file, and Debian's povray parsing the
// same file (a scene that includes it and stops with #error, so that nothing
// is rendered). Debian's colors.inc, and a generated 10 MB scene that includes
// colors.inc, declares a page of colours of its own and places objects
// painted with them. The viewer has to be at least ten times as fast on both,
// by the clock on the wall: it prints the figures and the ratios, and fails
// when it is not. A third file, 10 MB of colours (a hundred and more pages,
// each left with a key while the recorder writes its picture), is measured
// for the record, not held to the ratio.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSceneBytes = 10u << 20;
constexpr int kRounds = 3;
constexpr double kRequiredRatio = 10;
const std::filesystem::path kColorsInc = "/usr/share/povray-3.7/include/colors.inc";

struct Cost {
  double wall = 1e300;  // seconds, the best round
  double cpu = 0;       // user and system seconds of that round
};

// One run of a program, its output thrown away; false when it failed.
bool Run(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
         Cost& cost) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, 1);
    dup2(nowhere, 2);
    setenv("HOME", folder.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(121);
  }
  int status = 0;
  rusage used{};
  wait4(child, &status, 0, &used);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  if (wall < cost.wall) cost = {wall, seconds(used.ru_utime) + seconds(used.ru_stime)};
  return WIFEXITED(status) && WEXITSTATUS(status) < 120;
}

// Rows of a scene as people write them: now and then a colour mixed from
// colors.inc's, and objects painted with the latest one. Returns the number
// of colours the scene and colors.inc declare.
int WriteScene(const std::filesystem::path& file, int rowsPerColour) {
  std::ofstream out(file, std::ios::binary);
  out << "#version 3.7;\n#include \"colors.inc\"\n"
         "camera { location <0, 20, -60> look_at <0, 0, 0> }\n"
         "light_source { <100, 200, -100> color White }\n";
  std::string chunk;
  std::size_t written = 0;
  int colours = 130;
  for (int k = 0; written < kSceneBytes; ++k) {
    const std::string tone = "Tone_" + std::to_string(k / rowsPerColour);
    if (k % rowsPerColour == 0) {
      ++colours;
      const std::string a = std::to_string(k % 97 / 96.0), b = std::to_string(k % 89 / 88.0),
                        c = std::to_string(k % 83 / 82.0);
      chunk += "// " + tone + ": a tone of its own\n#declare " + tone + " = rgb <" + a + ", " + b +
               ", " + c + "> * 0.8 + White * 0.2;\n";
    }
    const std::string x = std::to_string(k % 200 - 100), z = std::to_string(k / 200);
    chunk += "sphere { <" + x + ", 1, " + z + ">, 0.4\n  texture { pigment { color " + tone +
             " } finish { ambient 0.1 diffuse 0.7 } }\n}\n";
    chunk += "box { <" + x + ", 0, " + z + ">, <" + x + ".5, 0.5, " + z +
             ".5> pigment { color Gray50 * 0.5 } }  // its plinth\n";
    if (chunk.size() > (1u << 16)) {
      out << chunk;
      written += chunk.size();
      chunk.clear();
    }
  }
  out << chunk;
  return colours;
}

int ColoursLoaded(const std::filesystem::path& trace) {
  std::ifstream in(trace, std::ios::binary);
  int colours = 0;
  for (std::string line; std::getline(in, line);) {
    colours += line.find("\"ev\":\"colour\"") != std::string::npos ? 1 : 0;
  }
  return colours;
}

// Esc leaves every full page's browser, the last page's and the closing scene.
std::string EveryPage() {
  std::string keys = "Esc";
  for (int page = 0; page < 200; ++page) keys += " Esc";
  return keys;
}

// A file the viewer must load whole (every colour POV-Ray declares in it) and
// fast, or one measured for the record.
bool Compare(const char* label, const std::filesystem::path& file, int colours,
             const std::filesystem::path& folder, bool held) {
  std::ofstream(folder / "parse.pov")
      << "#include \"" << file.string() << "\"\n#error \"parsed\"\n";
  Cost viewer, povray;
  bool ran = true;
  for (int round = 0; round < kRounds; ++round) {
    ran = Run({TINTDECK_RECORD_BINARY, "--modern", "--keys", EveryPage(), "--out",
               (folder / "out").string(), file.string()},
              folder, viewer) &&
          ran;
    // POV-Ray ends its parse-only run with the status of the #error.
    Run({"povray", "+Iparse.pov", "-D", "-F", "+W1", "+H1", "-V"}, folder, povray);
  }
  const double ratio = povray.wall / viewer.wall;
  const int loaded = ColoursLoaded(folder / "out/trace.jsonl");
  std::printf(
      "%-18s %6.0f KB %6d colours  viewer %6.3f s wall %6.3f s CPU   povray %6.3f s wall "
      "%6.3f s CPU   povray/viewer %5.1fx wall %5.1fx CPU%s\n",
      label, std::filesystem::file_size(file) / 1024.0, loaded, viewer.wall, viewer.cpu,
      povray.wall, povray.cpu, ratio, povray.cpu / std::max(viewer.cpu, 1e-6),
      held ? "" : "  (not held to the ratio)");
  if (!ran) std::printf("  the viewer failed on %s\n", file.c_str());
  if (loaded != colours) std::printf("  the viewer loaded %d of its %d colours\n", loaded, colours);
  return ran && loaded == colours && (!held || ratio >= kRequiredRatio);
}

}  // namespace

int main() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("tintdeck-bench-povray-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const int sceneColours = WriteScene(folder / "scene.pov", 450);
  const int colourFileColours = WriteScene(folder / "colours.pov", 1);
  std::printf("best of %d rounds each, side by side; the viewer must be %.0fx as fast\n", kRounds,
              kRequiredRatio);
  bool fast = Compare("colors.inc", kColorsInc, 130, folder, true);
  fast = Compare("10 MB scene", folder / "scene.pov", sceneColours, folder, true) && fast;
  fast =
      Compare("10 MB of colours", folder / "colours.pov", colourFileColours, folder, false) && fast;
  std::filesystem::remove_all(folder);
  std::printf(fast ? "the viewer is at least %.0fx as fast\n"
                   : "FAILED: the viewer is not %.0fx as fast, or not whole\n",
              kRequiredRatio);
  return fast ? 0 : 1;
}
