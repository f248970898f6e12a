// tintdeck: the colour viewer in a window, with sound and the keyboard.

#include <iostream>

#include "hosts/command_line/command_line.hpp"
#include "hosts/command_line/standard_streams.hpp"
#include "hosts/sdl/end_signals.hpp"
#include "hosts/sdl/sdl_host.hpp"
#include "loading/main_sequence.hpp"
#include "program/program.hpp"
#include "services/services.hpp"
#include "services/text_file/command_tail.hpp"

namespace tintdeck {
namespace {

constexpr const char* kSummary =
    "Show the colours of a POV-Ray colour library as a grid of palette swatches,\n"
    "in a window with sound. FILE is the library; without it, COLORS.INC in the\n"
    "current directory. Several words are joined with blanks into one name.\n";

constexpr const char* kDetails =
    "Keys: the arrows, Home and End move the cursor, Enter paints the preview box,\n"
    "Esc goes on; Alt+Enter toggles full screen. Keys may be piped on standard input.\n"
    "Exit status: 0 after a normal end, the error number after a failure, 2 for a\n"
    "bad command line, 1 when the window's X server went away or a message could\n"
    "not be written, 128+N when ended by signal N. See tintdeck(1).\n";

}  // namespace
}  // namespace tintdeck

int main(int argc, char** argv) {
  using namespace tintdeck;
  ReserveStandardDescriptors();
  TakeBrokenPipesAsWriteErrors();
  CommandLine line("tintdeck", "[OPTION]... [FILE]...", kSummary, kDetails);
  if (const std::optional<int> status = line.Read(argc, argv, std::cout, std::cerr)) {
    return StatusAfterMessages("tintdeck", *status, std::cout, std::cerr);
  }
  ProgramSettings settings = line.settings;
  settings.messages = &std::cerr;
  const std::string typed = line.TypedTail();
  const std::string named = TailAsTyped(typed);
  SdlHost host({.title = WindowTitle(named.empty() ? kDefaultColorFile : named),
                .keysFromStandardInput = StandardInputReplacesKeyboard(0),
                .standardInput = 0});
  const int status = host.Run([&](Machine& machine) {
    Services services(machine, typed, settings);
    return RunProgram(services);
  });
  // Everything is given back by now: window, sound card, terminal.
  if (host.EndSignal() != 0) return EndAsSignalled(host.EndSignal());
  return StatusAfterMessages("tintdeck", status, std::cout, std::cerr);
}
