// The viewer against POV-Ray itself, side by side, each as a whole process:
// tintdeck-record --modern loading a file, and Debian's povray parsing the
// same file (a scene that includes it and stops with #error, so that nothing
// is rendered). They are compared in processor time, user and system, since
// most of povray's time on the wall is its front end sleeping. The files are
// the kinds scenes are made of (povray_scenes.hpp): loops of declarations, a
// macro called in a loop, objects placed by a loop, a long scene of objects,
// and a city placed with rand. The viewer has to need at most a tenth of
// povray's processor time on each: it prints the figures and the ratios, and
// fails when it does not. Debian's colors.inc alone, where both are mostly
// starting up, and 10 MB of colours (a hundred and more pages, each left with
// a key while the recorder writes its picture) are measured for the record.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "povray_scenes.hpp"

namespace {

constexpr int kRounds = 3;
constexpr double kRequiredRatio = 10;
const std::filesystem::path kColorsInc = "/usr/share/povray-3.7/include/colors.inc";

struct Cost {
  double cpu = 1e300;  // user and system seconds, the best round
  double wall = 0;     // seconds on the wall of that round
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
  const double cpu = seconds(used.ru_utime) + seconds(used.ru_stime);
  if (cpu < cost.cpu) cost = {cpu, wall};
  return WIFEXITED(status) && WEXITSTATUS(status) < 120;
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
  const double ratio = povray.cpu / std::max(viewer.cpu, 1e-6);
  const int loaded = ColoursLoaded(folder / "out/trace.jsonl");
  std::printf(
      "%-20s %6.0f KB %6d colours  viewer %6.3f s CPU %6.3f s wall   povray %6.3f s CPU "
      "%6.3f s wall   povray/viewer %6.1fx CPU%s\n",
      label, std::filesystem::file_size(file) / 1024.0, loaded, viewer.cpu, viewer.wall, povray.cpu,
      povray.wall, ratio, held ? "" : "  (not held to the ratio)");
  if (!ran) std::printf("  the viewer failed on %s\n", file.c_str());
  if (loaded != colours) std::printf("  the viewer loaded %d of its %d colours\n", loaded, colours);
  return ran && loaded == colours && (!held || ratio >= kRequiredRatio);
}

}  // namespace

int main() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("tintdeck-bench-povray-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  struct File {
    const char* label;
    std::filesystem::path path;
    int colours;
    bool held;
  };
  const std::vector<File> files = {
      {"colors.inc", kColorsInc, tintdeck::bench::kColorsIncColours, false},
      {"999,990-round loop", folder / "sine.pov",
       tintdeck::bench::WriteSineLoop(folder / "sine.pov", 999'990), true},
      {"macro in a loop", folder / "mix.pov",
       tintdeck::bench::WriteMacroLoop(folder / "mix.pov", 200'000), true},
      {"objects by #for", folder / "for.pov",
       tintdeck::bench::WriteObjectLoop(folder / "for.pov", 300'000), true},
      {"5 MB scene", folder / "scene.pov",
       tintdeck::bench::WriteObjectScene(folder / "scene.pov", 5u << 20, 400), true},
      {"city with rand", folder / "city.pov", tintdeck::bench::WriteCity(folder / "city.pov", 60),
       true},
      {"10 MB of colours", folder / "colours.pov",
       tintdeck::bench::WriteObjectScene(folder / "colours.pov", 10u << 20, 1), false},
  };
  std::printf(
      "best of %d rounds each by processor time, side by side; the viewer must need at most "
      "1/%.0f of povray's\n",
      kRounds, kRequiredRatio);
  bool fast = true;
  for (const File& file : files) {
    fast = Compare(file.label, file.path, file.colours, folder, file.held) && fast;
  }
  std::filesystem::remove_all(folder);
  std::printf(fast ? "the viewer needs at most 1/%.0f of povray's processor time\n"
                   : "FAILED: the viewer needs more than 1/%.0f of povray's processor time, or "
                     "is not whole\n",
              kRequiredRatio);
  return fast ? 0 : 1;
}
