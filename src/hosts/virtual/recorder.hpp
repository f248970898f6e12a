// tintdeck-record: the program run on the virtual host with a key script,
// leaving behind what a person would have seen and heard.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/command_line/command_line.hpp"
#include "hosts/virtual/virtual_host.hpp"
#include "services/services.hpp"

namespace tintdeck {

struct ClockTime {
  int hours = 12;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

struct RecordOptions {
  std::vector<ScriptedKey> script;
  std::string outDir = "tintdeck-record.out";
  ClockTime clock;
  int scale = 1;  // PNG pixels per screen pixel, each way
  // --palette: files of every colour loaded, each in its extension's format.
  std::vector<std::string> palettes;
  std::string typedTail;  // the program's arguments joined with single blanks
  ProgramSettings settings;
  bool help = false;
  bool version = false;
};

// A command line the recorder cannot run; what() is a one-line message.
struct RecordUsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The exit status when the recorder could not write its outputs, or the run
// went on past its virtual-time limit: neither is the program's doing.
inline constexpr int kRecorderFailureStatus = 1;

// argv[0] is the recorder's name. Options may stand anywhere before "--";
// every other argument belongs to the command tail. Throws RecordUsageError.
// RecorderMain reads the same options and speaks for itself.
RecordOptions ParseRecordOptions(int argc, const char* const* argv);

// HH:MM:SS.hh (the hours may have one digit); nothing when it is not a time of day.
std::optional<ClockTime> ParseClockTime(std::string_view text);

// Runs the program and writes trace.jsonl, screen-NNN.png, final.png and
// audio.wav to options.outDir. Returns the program's exit status, or a status
// of the recorder's own with a line on `errors`.
int Record(const RecordOptions& options, std::ostream& errors, const Program& program);

// The whole binary: options, the run, the status.
int RecorderMain(int argc, const char* const* argv, std::ostream& out, std::ostream& errors,
                 const Program& program);

}  // namespace tintdeck
