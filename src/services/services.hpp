// Every service the program flow calls, over one machine.
#pragma once

#include <functional>
#include <string>

#include "machine/machine.hpp"
#include "services/program_settings.hpp"
#include "services/screen/graphics_screen.hpp"
#include "services/screen/text_console.hpp"
#include "services/sound_keys_clock/key_reader.hpp"
#include "services/sound_keys_clock/speaker.hpp"
#include "services/sound_keys_clock/tick_clock.hpp"
#include "services/text_file/error_routing.hpp"
#include "services/text_file/line_reader.hpp"
#include "services/text_file/program_messages.hpp"

namespace tintdeck {

struct Services {
  Services(Machine& m, std::string typedTail, ProgramSettings programSettings = {})
      : machine(m),
        typedCommandTail(std::move(typedTail)),
        settings(std::move(programSettings)),
        colorFile(*m.host, settings.unixText ? LineEnds::AlsoLineFeed : LineEnds::CarriageReturn,
                  settings.modernSyntax ? LineReader::kLargeBlock : LineReader::kDosBlock),
        speaker(m),
        keys(*this),
        clock(m),
        screen(m),
        console(m, speaker) {
    colorFile.OnLineFeedText([this] { TellLineFeedText(*this); });
  }
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Machine& machine;
  std::string typedCommandTail;  // the arguments joined with single blanks
  ProgramSettings settings;
  ErrorRouting errors;
  LineReader colorFile;
  Speaker speaker;
  KeyReader keys;
  TickClock clock;
  GraphicsScreen screen;
  TextConsole console;
};

// The whole program as a host runs it: given the services over the host's
// machine, it returns the exit status.
using Program = std::function<int(Services&)>;

}  // namespace tintdeck
