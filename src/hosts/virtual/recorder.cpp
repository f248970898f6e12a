// The recorder: one run of the program on the virtual host, watched. The
// trace is written as things happen; a snapshot is taken just before each
// scripted key reaches the keyboard and once more when the program ends,
// while its last picture is still shown; the speaker is rendered afterwards
// from the tones the host heard.
#include "hosts/virtual/recorder.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string_view>

#include "hosts/command_line/palette_option.hpp"
#include "hosts/virtual/key_script.hpp"
#include "hosts/virtual/trace_writer.hpp"
#include "hosts/virtual/wav_file.hpp"
#include "palettes/palette_files.hpp"
#include "palettes/png_file.hpp"
#include "services/screen/screen_image.hpp"
#include "services/services.hpp"
#include "services/text_file/typed_text.hpp"

namespace tintdeck {

namespace {

constexpr const char* kRecorderName = "tintdeck-record";
constexpr const char* kSynopsis = "[OPTION]... [--] [TAIL]...";

constexpr const char* kSummary =
    "Runs tintdeck with TAIL as its command tail on a virtual machine and writes\n"
    "DIR/trace.jsonl, DIR/screen-NNN.png (the screen as each key of SCRIPT is typed,\n"
    "Shift included), DIR/final.png and DIR/audio.wav (default DIR tintdeck-record.out;\n"
    "older screen-NNN.png files there are removed).\n";

constexpr const char* kDetails =
    "SCRIPT: key names (Enter Esc Up Down Left Right Home End PgUp PgDn Ins Del Tab\n"
    "Backspace Space F1..F12), single characters, Shift, and +S to let S seconds pass\n"
    "before the next key. Keys come only from SCRIPT, never from standard input.\n"
    "Exit status: the program's; 2 for a bad command line; 1 when the outputs cannot\n"
    "be written; 128+N when ended by signal N. See tintdeck-record(1).\n";

// The program's keys wait no longer than this for a key once the script is
// used up: then the run ends as when redirected standard input runs dry.
constexpr double kIdleEndSeconds = 10.0;
// However long the program itself may run, beyond the waits of the script.
constexpr TimerPeriods kRunLimit = 3600 * kTimerHz;
constexpr int kLargestScale = 64;

std::optional<int> Digits(std::string_view text) {
  int value = 0;
  if (text.empty() || text.size() > 4) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int ScaleOf(std::string_view text) {
  const std::optional<int> scale = Digits(text);
  if (!scale || *scale < 1 || *scale > kLargestScale) {
    throw CommandLineError("--scale: " + QuotedAsTyped(text) + " is not a whole number from 1 to " +
                           std::to_string(kLargestScale));
  }
  return *scale;
}

void AddRecorderOptions(CommandLine& line, RecordOptions& options) {
  line.Add({.name = "keys",
            .valueName = "SCRIPT",
            .help = "the keys to type, and the waits between them",
            .apply = [&options](const std::string& value) {
              try {
                options.script = ParseKeyScript(value);
              } catch (const KeyScriptError& error) {
                throw CommandLineError(error.what());
              }
            }});
  line.Add({.name = "out",
            .valueName = "DIR",
            .help = "where the pictures, the sound and the trace go",
            .apply = [&options](const std::string& value) {
              if (value.empty()) throw CommandLineError("--out needs a directory");
              options.outDir = value;
            }});
  line.Add({.name = "clock",
            .valueName = "HH:MM:SS.hh",
            .help = "the time of day when the run starts (default 12:00:00.00)",
            .apply = [&options](const std::string& value) {
              const std::optional<ClockTime> clock = ParseClockTime(value);
              if (!clock) {
                throw CommandLineError("--clock: " + QuotedAsTyped(value) +
                                       " is not a time HH:MM:SS.hh");
              }
              options.clock = *clock;
            }});
  line.Add({.name = "scale",
            .valueName = "N",
            .help = "PNG pixels per screen pixel, each way (1 to 64, default 1)",
            .apply = [&options](const std::string& value) { options.scale = ScaleOf(value); }});
  AddPaletteOption(line, options.palettes);
}

void TakeCommandLine(const CommandLine& line, RecordOptions& options) {
  options.typedTail = line.TypedTail();
  options.settings = line.settings;
  options.help = line.HelpAsked();
  options.version = line.VersionAsked();
}

}  // namespace

std::optional<ClockTime> ParseClockTime(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon != 1 && colon != 2) return std::nullopt;
  const std::string_view rest = text.substr(colon + 1);
  if (rest.size() != 8 || rest[2] != ':' || rest[5] != '.') return std::nullopt;
  const std::optional<int> hours = Digits(text.substr(0, colon));
  const std::optional<int> minutes = Digits(rest.substr(0, 2));
  const std::optional<int> seconds = Digits(rest.substr(3, 2));
  const std::optional<int> hundredths = Digits(rest.substr(6, 2));
  if (!hours || !minutes || !seconds || !hundredths) return std::nullopt;
  if (*hours > 23 || *minutes > 59 || *seconds > 59) return std::nullopt;
  return ClockTime{*hours, *minutes, *seconds, *hundredths};
}

RecordOptions ParseRecordOptions(int argc, const char* const* argv) {
  RecordOptions options;
  CommandLine line(kRecorderName, kSynopsis, kSummary, kDetails);
  AddRecorderOptions(line, options);
  try {
    line.Parse(argc, argv);
  } catch (const CommandLineError& error) {
    throw RecordUsageError(error.what());
  }
  TakeCommandLine(line, options);
  return options;
}

namespace {

// The trace, the colours loaded, and the screen as it stood when the program ended.
class RunTrace final : public TraceWriter {
 public:
  RunTrace(std::ostream& out, VirtualHost& host)
      : TraceWriter(out, [&host] { return host.Now(); }), host_(host) {}

  void ColorLoaded(const LoadedColor& color) override {
    TraceWriter::ColorLoaded(color);
    colors.push_back(color);
  }

  void ProgramEnded(std::string_view reason, int status) override {
    TraceWriter::ProgramEnded(reason, status);
    // The screen is given back only after this: the last picture is still up.
    finalScreen = ShowScreen(host_.machine.video);
  }

  std::optional<RgbImage> finalScreen;
  std::vector<LoadedColor> colors;

 private:
  VirtualHost& host_;
};

// Output files written during the run; the first failure is kept for the
// end, since the program must not be disturbed by the recorder's troubles.
class Outputs {
 public:
  Outputs(std::filesystem::path dir, int scale) : dir_(std::move(dir)), scale_(scale) {}

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  void Snapshot(const std::string& name, const RgbImage& image) {
    if (failure_) return;
    try {
      WritePngFile(PathOf(name), image, scale_);
    } catch (const std::exception& error) {
      failure_ = error.what();
    }
  }

  void Note(const std::string& failure) {
    if (!failure_) failure_ = failure;
  }
  const std::optional<std::string>& Failure() const { return failure_; }

 private:
  std::filesystem::path dir_;
  int scale_;
  std::optional<std::string> failure_;
};

std::string SnapshotName(std::size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "screen-%03zu.png", index);
  return name;
}

// Snapshots of an earlier, longer run would pass for this run's.
void RemoveOldSnapshots(const std::filesystem::path& dir) {
  static const std::regex kSnapshot("screen-[0-9]{3,}\\.png");
  std::vector<std::filesystem::path> old;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (std::regex_match(entry.path().filename().string(), kSnapshot)) old.push_back(entry.path());
  }
  for (const auto& path : old) std::filesystem::remove(path);
}

void PrepareOutDir(const std::string& dir) {
  try {
    std::filesystem::create_directories(dir);
    if (!std::filesystem::is_directory(dir)) throw std::runtime_error("not a directory");
    RemoveOldSnapshots(dir);
  } catch (const std::filesystem::filesystem_error& error) {
    throw RecordUsageError("--out: cannot use " + QuotedAsTyped(dir) + ": " +
                           error.code().message());
  } catch (const std::runtime_error& error) {
    throw RecordUsageError("--out: cannot use " + QuotedAsTyped(dir) + ": " + error.what());
  }
}

void SetUpHost(VirtualHost& host, const RecordOptions& options) {
  const ClockTime& clock = options.clock;
  host.SetTimeOfDay(clock.hours, clock.minutes, clock.seconds, clock.hundredths);
  host.SetIdleEnd(VirtualHost::PeriodsFromSeconds(kIdleEndSeconds));
  host.SetTimeLimit(kRunLimit + ScriptWaits(options.script));
  for (const ScriptedKey& entry : options.script) host.AddToScript(entry);
}

}  // namespace

int Record(const RecordOptions& options, std::ostream& errors, const Program& program) {
  try {
    PrepareOutDir(options.outDir);
  } catch (const RecordUsageError& error) {
    errors << "tintdeck-record: " << error.what() << '\n';
    return kUsageStatus;
  }
  Outputs outputs(options.outDir, options.scale);
  std::ofstream traceFile(outputs.PathOf("trace.jsonl"), std::ios::binary);
  if (!traceFile) {
    errors << "tintdeck-record: cannot write " << outputs.PathOf("trace.jsonl") << '\n';
    return kUsageStatus;
  }

  VirtualHost host;
  SetUpHost(host, options);
  RunTrace trace(traceFile, host);
  host.machine.trace = &trace;
  std::size_t snapshots = 0;
  // Shift alone is a key of the script too: it gets its snapshot.
  host.beforeScriptedKey = [&](const ScriptedKey&) {
    std::optional<RgbImage> image;
    {
      auto lock = host.machine.Lock();
      image = ShowScreen(host.machine.video);
    }
    outputs.Snapshot(SnapshotName(snapshots++), *image);
  };

  int status = kRecorderFailureStatus;
  bool ran = false;
  try {
    ProgramSettings settings = options.settings;
    settings.messages = &errors;
    Services services(host.machine, options.typedTail, settings);
    status = program(services);
    ran = true;
  } catch (const VirtualTimeExceeded&) {
    // The host has said so on standard error.
  } catch (const std::exception& error) {
    errors << "tintdeck-record: the run stopped: " << error.what() << '\n';
  }

  outputs.Snapshot("final.png",
                   trace.finalScreen ? *trace.finalScreen : ShowScreen(host.machine.video));
  try {
    WriteSpeakerWav(outputs.PathOf("audio.wav"), host.Tones(), host.Now());
  } catch (const std::exception& error) {
    outputs.Note(error.what());
  }
  for (const std::string& palette : options.palettes) {
    try {
      WritePaletteFile(palette, trace.colors, LibraryName(options.typedTail), options.scale);
    } catch (const std::exception& error) {
      outputs.Note(error.what());
    }
  }
  traceFile.close();
  if (!traceFile) outputs.Note("cannot write " + outputs.PathOf("trace.jsonl"));
  if (outputs.Failure()) {
    // A file it could not write is named with its control bytes written out.
    errors << "tintdeck-record: " << OnOneLine(*outputs.Failure()) << '\n';
    return kRecorderFailureStatus;
  }
  return ran ? status : kRecorderFailureStatus;
}

int RecorderMain(int argc, const char* const* argv, std::ostream& out, std::ostream& errors,
                 const Program& program) {
  RecordOptions options;
  CommandLine line(kRecorderName, kSynopsis, kSummary, kDetails);
  AddRecorderOptions(line, options);
  if (const std::optional<int> status = line.Read(argc, argv, out, errors)) return *status;
  TakeCommandLine(line, options);
  return Record(options, errors, program);
}

}  // namespace tintdeck
