// The command line both programs read: getopt_long's conventions, the words
// that become the command tail, and a program's own options beside the common ones.
#include "hosts/command_line/command_line.hpp"

#include "hosts/command_line/version.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tintdeck {
namespace {

// A program with one option of its own that takes a value, and one that does not.
struct Reading {
  std::string tail;
  bool help = false;
  bool version = false;
  std::string value;
  int flags = 0;
  std::string error;  // the CommandLineError's text, when the line cannot be run
};

Reading Read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "prog");
  Reading reading;
  CommandLine line("prog", "[FILE]...", "summary\n", "");
  line.Add({.name = "value",
            .letter = 'v',
            .valueName = "V",
            .help = "a value",
            .apply = [&reading](const std::string& value) {
              if (value == "bad") throw CommandLineError("--value: 'bad' will not do");
              reading.value = value;
            }});
  line.Add({.name = "flag", .letter = 'f', .help = "a flag", .apply = [&reading](auto&) {
              ++reading.flags;
            }});
  try {
    line.Parse(static_cast<int>(arguments.size()), arguments.data());
  } catch (const CommandLineError& error) {
    reading.error = error.what();
  }
  reading.tail = line.TypedTail();
  reading.help = line.HelpAsked();
  reading.version = line.VersionAsked();
  return reading;
}

TEST(CommandLine, OptionsAndWordsAsGetoptLongTakesThem) {
  struct Case {
    std::vector<const char*> arguments;
    std::string tail;
    std::string value;
    int flags;
    bool help;
    bool version;
  };
  const Case cases[] = {
      {{}, "", "", 0, false, false},
      {{"my", "file.inc"}, "my file.inc", "", 0, false, false},
      {{"my file.inc"}, "my file.inc", "", 0, false, false},
      {{" a ", "", "b"}, " a   b", "", 0, false, false},  // blanks inside words are kept
      {{"-h"}, "", "", 0, true, false},
      {{"--help"}, "", "", 0, true, false},
      {{"--version"}, "", "", 0, false, true},
      {{"--value", "x", "a.inc"}, "a.inc", "x", 0, false, false},
      {{"--value=x=y"}, "", "x=y", 0, false, false},
      {{"--value="}, "", "", 0, false, false},
      {{"-v", "x"}, "", "x", 0, false, false},
      {{"-vx"}, "", "x", 0, false, false},
      {{"-fvx"}, "", "x", 1, false, false},
      {{"-ff", "--flag"}, "", "", 3, false, false},
      {{"a.inc", "--flag", "b"}, "a.inc b", "", 1, false, false},  // options among the words
      {{"--", "-h", "--flag", "-"}, "-h --flag -", "", 0, false, false},
      {{"-", "x"}, "- x", "", 0, false, false},
      {{"--value", "--flag"}, "", "--flag", 0, false, false},  // a value may begin with -
      {{"--value", "1", "--value", "2"}, "", "2", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Reading reading = Read(c.arguments);
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.tail, c.tail);
    EXPECT_EQ(reading.value, c.value);
    EXPECT_EQ(reading.flags, c.flags);
    EXPECT_EQ(reading.help, c.help);
    EXPECT_EQ(reading.version, c.version);
  }
}

TEST(CommandLine, LinesThatCannotBeRunNameTheirFault) {
  const std::pair<std::vector<const char*>, std::string> cases[] = {
      {{"--nope"}, "unrecognized option '--nope'"},
      {{"--nope=1"}, "unrecognized option '--nope=1'"},
      {{"--hel"}, "unrecognized option '--hel'"},  // no abbreviations
      {{"--HELP"}, "unrecognized option '--HELP'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-fx"}, "invalid option -- 'x'"},
      {{"--value"}, "option '--value' requires an argument"},
      {{"-v"}, "option requires an argument -- 'v'"},
      {{"--help=yes"}, "option '--help' doesn't allow an argument"},
      {{"--flag=1"}, "option '--flag' doesn't allow an argument"},
      {{"--value=bad"}, "--value: 'bad' will not do"},
  };
  for (const auto& [arguments, error] : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    EXPECT_EQ(Read(arguments).error, error);
  }
}

TEST(CommandLine, ReadSpeaksAsTheProgram) {
  struct Case {
    std::vector<const char*> arguments;
    std::optional<int> status;
    std::string out;
    std::string errors;
  };
  const Case cases[] = {
      {{"prog", "--version"}, 0, "prog " + std::string(kProjectVersion) + "\n", ""},
      {{"prog", "--nope", "a.inc"},
       2,
       "",
       "prog: unrecognized option '--nope'\nTry 'prog --help' for more information.\n"},
      {{"prog", "a.inc"}, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    CommandLine line("prog", "[FILE]...", "summary\n", "details\n");
    std::ostringstream out, errors;
    EXPECT_EQ(line.Read(static_cast<int>(c.arguments.size()), c.arguments.data(), out, errors),
              c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(errors.str(), c.errors);
  }
}

// A stream whose every write fails, as standard output on a full disk does.
class FullBuffer final : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(CommandLine, HelpOrVersionThatCannotBeWrittenIsAFailure) {
  for (const char* option : {"--help", "--version"}) {
    CommandLine line("prog", "[FILE]...", "summary\n", "details\n");
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream errors;
    const std::vector<const char*> arguments = {"prog", option};
    EXPECT_EQ(line.Read(2, arguments.data(), out, errors), 1) << option;
    EXPECT_EQ(errors.str().substr(0, 17), "prog: write error") << option;
  }
}

TEST(CommandLine, HelpListsEveryOptionInOneAlignedColumn) {
  CommandLine line("prog", "[FILE]...", "What it does.\n", "More.\n");
  line.Add({.name = "value", .valueName = "V", .help = "a value", .apply = [](auto&) {}});
  EXPECT_EQ(
      line.Usage(),
      "Usage: prog [FILE]...\n"
      "What it does.\n"
      "\n"
      "Options:\n"
      "  -h, --help              show this help and exit\n"
      "      --version           show the program's version and exit\n"
      "      --unix-text         read the colour file as Linux text: a line feed alone also "
      "ends a line\n"
      "      --modern            read today's POV-Ray colour syntax (rgb, names, arithmetic); "
      "implies --unix-text\n"
      "  -L, --library-path DIR  with --modern, look for included files in DIR too (after "
      "POV-Ray's own path)\n"
      "      --as-rendered       show the colours as POV-Ray 3.7 renders them: through the "
      "scene's gamma, in sRGB\n"
      "      --assumed-gamma G   with --as-rendered, the assumed_gamma of a file that sets none "
      "of its own\n"
      "      --value V           a value\n"
      "\n"
      "More.\n");
  EXPECT_EQ(line.settings.name, "prog");
}

TEST(CommandLine, SettingsForTheProgramItself) {
  const auto settingsOf = [](std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "prog");
    CommandLine line("prog", "", "", "");
    line.Parse(static_cast<int>(arguments.size()), arguments.data());
    return line.settings;
  };
  EXPECT_FALSE(settingsOf({"a.inc"}).unixText);
  EXPECT_TRUE(settingsOf({"--unix-text", "a.inc"}).unixText);
  EXPECT_TRUE(settingsOf({"a.inc", "--unix-text"}).unixText);
  EXPECT_FALSE(settingsOf({"--", "--unix-text"}).unixText);
  EXPECT_EQ(
      settingsOf({"-L", "lib", "--library-path=/a b", "--library-path", "c", "-Ld"}).libraryPath,
      (std::vector<std::string>{"lib", "/a b", "c", "d"}));
  EXPECT_FALSE(settingsOf({}).asRendered);
  EXPECT_TRUE(settingsOf({"--as-rendered"}).asRendered);
  EXPECT_EQ(settingsOf({}).assumedGamma, 0.0f);
}

// A gamma is a positive decimal, kept to single precision as POV-Ray keeps it.
TEST(CommandLine, AssumedGammaIsAPositiveDecimal) {
  const struct {
    const char* typed;
    float gamma;  // 0: refused
  } kCases[] = {{"2.2", 2.2f}, {"1", 1.0f}, {"1.0", 1.0f}, {".5", 0.5f},
                {"0", 0},      {"-1", 0},   {"", 0},       {"2,2", 0},
                {"1e3", 0},    {"nan", 0},  {"0.000", 0},  {"2.2.2", 0}};
  for (const auto& c : kCases) {
    CommandLine line("prog", "", "", "");
    const char* arguments[] = {"prog", "--assumed-gamma", c.typed};
    if (c.gamma == 0) {
      EXPECT_THROW(line.Parse(3, arguments), CommandLineError) << c.typed;
    } else {
      line.Parse(3, arguments);
      EXPECT_EQ(line.settings.assumedGamma, c.gamma) << c.typed;
    }
  }
}

}  // namespace
}  // namespace tintdeck
