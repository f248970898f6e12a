// The command line as Linux programs read it, by the conventions of
// getopt_long: "--name", "--name=value" or "--name value"; "-x", bundled
// ("-hx") or with its value attached ("-xVALUE") or following; options and
// words in any order; "--" ends the options and "-" alone is a word. Long
// names match whole, never by abbreviation, so a new option cannot make a
// command line that worked ambiguous.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/program_settings.hpp"
#include "services/text_sink.hpp"

namespace tintdeck {

// A command line that cannot be run; what() is one line without the program's name.
struct CommandLineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The exit status of a command line that cannot be run.
inline constexpr int kUsageStatus = 2;

struct Option {
  std::string_view name{};       // the long name, without its dashes
  char letter = 0;               // the short name, or 0 for none
  std::string_view valueName{};  // what the value stands for; empty when it takes none
  std::string_view help{};       // one line for --help
  // Runs as the option is met (with "" when it takes no value); may throw
  // CommandLineError for a value it cannot take.
  std::function<void(const std::string& value)> apply{};
};

class CommandLine {
 public:
  // program: the name in messages and in the usage line; synopsis: what
  // follows the name there; summary: the lines before the options in --help;
  // details: the lines after them. Every program takes -h/--help, --version
  // and the options that reach the program's settings.
  CommandLine(std::string program, std::string synopsis, std::string summary, std::string details);
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  void Add(Option option);

  // Takes argv (argv[0] is the program's own name) and applies each option as
  // it is met. Throws CommandLineError.
  void Parse(int argc, const char* const* argv);

  // Parse, speaking as a program does: gives the status to leave with at once
  // (0 after --help or --version, kWriteErrorStatus when they could not be
  // written, kUsageStatus after the refusal and a line that points to --help
  // on `errors`), or nothing when the program is to run.
  std::optional<int> Read(int argc, const char* const* argv, TextSink out, TextSink errors);

  std::string Usage() const;
  std::string VersionLine() const;  // the program's name and the project's version

  bool HelpAsked() const { return help_; }
  bool VersionAsked() const { return version_; }
  // The words that are not options, joined with single blanks: the command
  // tail as the user typed it.
  const std::string& TypedTail() const { return typedTail_; }

  // What the options ask of the program itself; `name` is the program's.
  ProgramSettings settings;

 private:
  const Option* Named(std::string_view name) const;
  const Option* Lettered(char letter) const;
  void TakeLong(std::string_view argument, int argc, const char* const* argv, int& i);
  void TakeShort(std::string_view argument, int argc, const char* const* argv, int& i);

  std::string program_;
  std::string synopsis_;
  std::string summary_;
  std::string details_;
  std::vector<Option> options_;
  bool help_ = false;
  bool version_ = false;
  std::string typedTail_;
};

}  // namespace tintdeck
