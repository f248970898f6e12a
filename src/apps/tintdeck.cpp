// tintdeck: the colour viewer in a window, with sound and the keyboard.

#include <iostream>

#include "hosts/command_line/command_line.hpp"
#include "hosts/command_line/palette_option.hpp"
#include "hosts/command_line/standard_streams.hpp"
#include "hosts/sdl/end_signals.hpp"
#include "hosts/sdl/sdl_host.hpp"
#include "loading/main_sequence.hpp"
#include "palettes/colors_loaded.hpp"
#include "palettes/palette_files.hpp"
#include "program/program.hpp"
#include "services/services.hpp"
#include "services/text_file/command_tail.hpp"
#include "services/text_file/typed_text.hpp"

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
    "bad command line, 1 when the window's X server went away, a message could not\n"
    "be written or a palette file could not be written, 128+N when ended by signal\n"
    "N. See tintdeck(1).\n";

// Every palette file asked for, however the run ended; false after a line
// on standard error for each one that could not be written, its name's
// control bytes written out.
bool WritePalettes(const std::vector<std::string>& files, const ColorsLoaded& loaded,
                   const std::string& typedTail) {
  bool written = true;
  for (const std::string& file : files) {
    try {
      WritePaletteFile(file, loaded.colors, LibraryName(typedTail), 1);
    } catch (const std::exception& error) {
      std::cerr << "tintdeck: " << OnOneLine(error.what()) << '\n';
      written = false;
    }
  }
  return written;
}

}  // namespace
}  // namespace tintdeck

int main(int argc, char** argv) {
  using namespace tintdeck;
  ReserveStandardDescriptors();
  TakeBrokenPipesAsWriteErrors();
  CommandLine line("tintdeck", "[OPTION]... [FILE]...", kSummary, kDetails);
  std::vector<std::string> palettes;
  AddPaletteOption(line, palettes);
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
  ColorsLoaded loaded;
  const int status = host.Run([&](Machine& machine) {
    machine.trace = &loaded;
    Services services(machine, typed, settings);
    return RunProgram(services);
  });
  // Everything is given back by now: window, sound card, terminal.
  const bool written = WritePalettes(palettes, loaded, typed);
  if (host.EndSignal() != 0) return EndAsSignalled(host.EndSignal());
  return StatusAfterMessages("tintdeck", status == 0 && !written ? 1 : status, std::cout,
                             std::cerr);
}
