// Options and words, read in one pass from the left as getopt_long reads them.
#include "hosts/command_line/command_line.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "hosts/command_line/standard_streams.hpp"
#include "hosts/command_line/version.hpp"
#include "services/text_file/typed_text.hpp"

namespace tintdeck {

namespace {

// "  -h, --help" or "      --keys SCRIPT": the left column of the help.
std::string Spelling(const Option& option) {
  std::string spelling = option.letter != 0 ? std::string("  -") + option.letter + ", " : "      ";
  spelling += "--" + std::string(option.name);
  if (!option.valueName.empty()) spelling += " " + std::string(option.valueName);
  return spelling;
}

// A positive decimal such as 2.2, to single precision as POV-Ray keeps an
// assumed_gamma: its digits as a whole number over a power of ten, both
// exact in a double, so the one division rounds as a decimal reader does.
float GammaValue(const std::string& text) {
  uint64_t digits = 0;
  int count = 0, fraction = 0;
  bool point = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9' && count < 15) {
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      count += digits != 0 ? 1 : 0;
      fraction += point ? 1 : 0;
    } else {
      digits = 0;
      break;
    }
  }
  if (digits == 0 || fraction > 15) {
    throw CommandLineError("invalid assumed gamma " + QuotedAsTyped(text) +
                           ": a positive decimal number is needed");
  }
  double scale = 1;
  for (int i = 0; i < fraction; ++i) scale *= 10;
  return static_cast<float>(static_cast<double>(digits) / scale);
}

}  // namespace

CommandLine::CommandLine(std::string program, std::string synopsis, std::string summary,
                         std::string details)
    : program_(std::move(program)),
      synopsis_(std::move(synopsis)),
      summary_(std::move(summary)),
      details_(std::move(details)) {
  settings.name = program_;
  Add({.name = "help",
       .letter = 'h',
       .help = "show this help and exit",
       .apply = [this](const std::string&) { help_ = true; }});
  Add({.name = "version",
       .help = "show the program's version and exit",
       .apply = [this](const std::string&) { version_ = true; }});
  Add({.name = "unix-text",
       .help = "read the colour file as Linux text: a line feed alone also ends a line",
       .apply = [this](const std::string&) { settings.unixText = true; }});
  Add({.name = "modern",
       .help = "read today's POV-Ray colour syntax (rgb, names, arithmetic); implies --unix-text",
       .apply = [this](const std::string&) {
         settings.modernSyntax = true;
         settings.unixText = true;  // such libraries are Linux text
       }});
  Add({.name = "library-path",
       .letter = 'L',
       .valueName = "DIR",
       .help = "with --modern, look for included files in DIR too (after POV-Ray's own path)",
       .apply = [this](const std::string& folder) { settings.libraryPath.push_back(folder); }});
  Add({.name = "as-rendered",
       .help = "show the colours as POV-Ray 3.7 renders them: through the scene's gamma, in sRGB",
       .apply = [this](const std::string&) { settings.asRendered = true; }});
  Add({.name = "assumed-gamma",
       .valueName = "G",
       .help = "with --as-rendered, the assumed_gamma of a file that sets none of its own",
       .apply = [this](const std::string& value) { settings.assumedGamma = GammaValue(value); }});
  // Where the user's POV-Ray settings name its library path.
  if (const char* home = std::getenv("HOME")) settings.home = home;
}

void CommandLine::Add(Option option) {
  options_.push_back(std::move(option));
}

const Option* CommandLine::Named(std::string_view name) const {
  for (const Option& option : options_) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

const Option* CommandLine::Lettered(char letter) const {
  for (const Option& option : options_) {
    if (option.letter != 0 && option.letter == letter) return &option;
  }
  return nullptr;
}

void CommandLine::TakeLong(std::string_view argument, int argc, const char* const* argv, int& i) {
  const std::size_t equals = argument.find('=');
  const std::string_view name =
      argument.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
  const Option* option = Named(name);
  const std::string spelled = "--" + std::string(name);
  if (option == nullptr) throw CommandLineError("unrecognized option " + QuotedAsTyped(argument));
  if (option->valueName.empty()) {
    if (equals != std::string_view::npos) {
      throw CommandLineError("option " + QuotedAsTyped(spelled) + " doesn't allow an argument");
    }
    option->apply("");
    return;
  }
  if (equals != std::string_view::npos) {
    option->apply(std::string(argument.substr(equals + 1)));
    return;
  }
  if (i + 1 >= argc) {
    throw CommandLineError("option " + QuotedAsTyped(spelled) + " requires an argument");
  }
  option->apply(argv[++i]);
}

void CommandLine::TakeShort(std::string_view argument, int argc, const char* const* argv, int& i) {
  for (std::size_t at = 1; at < argument.size(); ++at) {
    const char letter = argument[at];
    const Option* option = Lettered(letter);
    if (option == nullptr) {
      throw CommandLineError("invalid option -- " + QuotedAsTyped(std::string(1, letter)));
    }
    if (option->valueName.empty()) {
      option->apply("");
      continue;
    }
    // The rest of the argument is the value, or else the next argument is.
    if (at + 1 < argument.size()) {
      option->apply(std::string(argument.substr(at + 1)));
    } else if (i + 1 < argc) {
      option->apply(argv[++i]);
    } else {
      throw CommandLineError("option requires an argument -- " +
                             QuotedAsTyped(std::string(1, letter)));
    }
    return;
  }
}

void CommandLine::Parse(int argc, const char* const* argv) {
  std::vector<std::string_view> words;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      words.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument[1] == '-') {
      TakeLong(argument, argc, argv, i);
    } else {
      TakeShort(argument, argc, argv, i);
    }
  }
  typedTail_.clear();
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (w > 0) typedTail_ += ' ';
    typedTail_ += words[w];
  }
}

std::optional<int> CommandLine::Read(int argc, const char* const* argv, TextSink out,
                                     TextSink errors) {
  try {
    Parse(argc, argv);
  } catch (const CommandLineError& error) {
    errors << program_ << ": " << error.what() << "\nTry '" << program_
           << " --help' for more information.\n";
    return kUsageStatus;
  }
  errno = 0;
  if (help_) {
    out << Usage();
  } else if (version_) {
    out << VersionLine() << "\n";
  } else {
    return std::nullopt;
  }
  // A full disk or a closed pipe is no success.
  return WriteErrorOf(program_, out, errors).value_or(0);
}

std::string CommandLine::Usage() const {
  std::size_t width = 0;
  for (const Option& option : options_) width = std::max(width, Spelling(option).size());
  std::string usage = "Usage: " + program_ + " " + synopsis_ + "\n" + summary_ + "\nOptions:\n";
  for (const Option& option : options_) {
    std::string line = Spelling(option);
    line.resize(width + 2, ' ');
    usage += line + std::string(option.help) + "\n";
  }
  if (!details_.empty()) usage += "\n" + details_;
  return usage;
}

std::string CommandLine::VersionLine() const {
  return program_ + " " + std::string(kProjectVersion);
}

}  // namespace tintdeck
