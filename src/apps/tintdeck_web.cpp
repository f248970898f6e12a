// tintdeck in a web page: the page's script calls tintdeck_run with the
// command line typed on the page, or made from a chosen file's name, once per
// run; the program runs on the page's host. What the command line cannot take is said on standard
// error, which the page shows.

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/command_line/command_line.hpp"
#include "hosts/web/command_words.hpp"
#include "hosts/web/page_calls.hpp"
#include "hosts/web/palette_calls.hpp"
#include "program/program.hpp"
#include "services/services.hpp"

namespace {

constexpr const char* kSummary =
    "Show the colours of a POV-Ray colour library as a grid of palette swatches.\n";
constexpr const char* kDetails = "";

// Standard error, which the page shows, written as the C library writes it:
// the C++ streams would bring their locale and its facets into the page.
struct StandardError {
  StandardError& operator<<(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    return *this;
  }
  void flush() { std::fflush(stderr); }
  explicit operator bool() const { return std::ferror(stderr) == 0; }
};

StandardError standardError;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int tintdeck_run(const char* commandLine) {
  using namespace tintdeck;
  const auto words = CommandWords("tintdeck", commandLine);
  if (!words) {
    ForgetLastRun();
    standardError << "tintdeck: a quote is left open on the command line\n";
    return 2;
  }
  std::vector<const char*> argv;
  for (const std::string& word : *words) argv.push_back(word.c_str());
  CommandLine line("tintdeck", "[OPTION]... [FILE]...", kSummary, kDetails);
  if (const auto status =
          line.Read(static_cast<int>(argv.size()), argv.data(), standardError, standardError)) {
    ForgetLastRun();
    return *status;
  }
  ProgramSettings settings = line.settings;
  settings.messages = &standardError;
  settings.placeAfterReading = true;
  const std::string typed = line.TypedTail();
  NotePaletteLibrary(typed);
  return RunInPage([&](Machine& machine) {
    Services services(machine, typed, settings);
    return RunProgram(services);
  });
}
