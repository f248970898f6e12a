// Both programs' command lines as a user types them: what each prints on
// standard output and standard error, and the status it ends with. The
// display and sound drivers are ones that cannot open, so any try to open a
// window or a sound device would show on standard error.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/program_process.hpp"
#include "hosts/command_line/version.hpp"

namespace tintdeck {
namespace {

using testing::ProcessFolder;
using testing::ProcessOutcome;
using testing::ProcessRun;
using testing::RunProcess;

struct Case {
  std::string binary;
  std::vector<std::string> arguments;
  int status;
  std::string out;  // the start of standard output
  std::string errors;
};

const std::string kVersion(kProjectVersion);

TEST(CommandLines, HelpVersionAndRefusedOptionsOpenNothing) {
  const std::string viewer = TINTDECK_BINARY;
  const std::string recorder = TINTDECK_RECORD_BINARY;
  const Case cases[] = {
      {viewer, {"--help"}, 0, "Usage: tintdeck [OPTION]... [FILE]...\n", ""},
      {viewer, {"-h", "colors.inc"}, 0, "Usage: tintdeck [OPTION]... [FILE]...\n", ""},
      {viewer, {"--version"}, 0, "tintdeck " + kVersion + "\n", ""},
      {viewer,
       {"--colour"},
       2,
       "",
       "tintdeck: unrecognized option '--colour'\n"
       "Try 'tintdeck --help' for more information.\n"},
      {viewer,
       {"my", "-x.inc"},
       2,
       "",
       "tintdeck: invalid option -- 'x'\n"
       "Try 'tintdeck --help' for more information.\n"},
      {viewer,
       {"--help=me"},
       2,
       "",
       "tintdeck: option '--help' doesn't allow an argument\n"
       "Try 'tintdeck --help' for more information.\n"},
      // An option as typed shows on one line, its line ends and escapes written out.
      {viewer,
       {"--x\n\x1b[2J"},
       2,
       "",
       "tintdeck: unrecognized option '--x\\n\\033[2J'\n"
       "Try 'tintdeck --help' for more information.\n"},
      {recorder, {"--help"}, 0, "Usage: tintdeck-record [OPTION]... [--] [TAIL]...\n", ""},
      {recorder, {"--version"}, 0, "tintdeck-record " + kVersion + "\n", ""},
      {recorder,
       {"--colour", "x"},
       2,
       "",
       "tintdeck-record: unrecognized option '--colour'\n"
       "Try 'tintdeck-record --help' for more information.\n"},
      {recorder,
       {"--scale"},
       2,
       "",
       "tintdeck-record: option '--scale' requires an argument\n"
       "Try 'tintdeck-record --help' for more information.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary + " " + ::testing::PrintToString(c.arguments));
    const ProcessFolder folder;
    const ProcessOutcome outcome =
        RunProcess({.binary = c.binary,
                    .arguments = c.arguments,
                    .directory = folder.Path(),
                    .environment = {{"SDL_VIDEODRIVER", "no-such-driver"},
                                    {"SDL_AUDIODRIVER", "no-such-driver"}}});
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out.substr(0, c.out.size()), c.out);
    if (c.out.empty()) {
      EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(outcome.errors, c.errors);
  }
}

// The viewer in an offscreen window with silent sound, a key on standard
// input for the error screen or the closing scene.
TEST(CommandLines, TheViewerSaysWhyARunEndedAfterAFailure) {
  const Case cases[] = {
      {TINTDECK_BINARY, {"mine.inc"}, 53, "", "tintdeck: mine.inc: File not found (error 53)\n"},
      {TINTDECK_BINARY,
       {"My", "File.inc"},
       53,
       "",
       "tintdeck: My File.inc: File not found (error 53)\n"},
      {TINTDECK_BINARY, {"empty.inc"}, 62, "", "tintdeck: error 62: Input past end of file\n"},
      {TINTDECK_BINARY, {"--", "-one.inc"}, 0, "", ""},
      {TINTDECK_RECORD_BINARY,
       {"--out", "out", "mine.inc"},
       53,
       "",
       "tintdeck-record: mine.inc: File not found (error 53)\n"},
      // Today's syntax says what it loaded, skipped and passed over, once the file is read.
      {TINTDECK_BINARY,
       {"--modern", "modern.inc"},
       0,
       "",
       "tintdeck: 1 declaration loaded, 0 declaration-like lines skipped; 1 float passed over; "
       "file read: modern.inc\n"},
      {TINTDECK_RECORD_BINARY,
       {"--out", "out", "--modern", "modern.inc"},
       0,
       "",
       "tintdeck-record: 1 declaration loaded, 0 declaration-like lines skipped; 1 float passed "
       "over; "
       "file read: modern.inc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary + " " + ::testing::PrintToString(c.arguments));
    const ProcessFolder folder;
    folder.Write("empty.inc", "");
    folder.Write("-one.inc", "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n");
    folder.Write("modern.inc", "#declare Red = rgb <1, 0, 0>;\n#declare T = version;\n");
    const ProcessOutcome outcome =
        RunProcess({.binary = c.binary,
                    .arguments = c.arguments,
                    .directory = folder.Path(),
                    .environment = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}},
                    .input = "x"});
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.errors, c.errors);
  }
}

// Without a sound device the viewer says so in one line of its own, and the
// run is the same, silently.
TEST(CommandLines, WithoutSoundTheViewerSaysSoOnceAndRunsOn) {
  const ProcessFolder folder;
  folder.Write("one.inc", "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n");
  const ProcessOutcome outcome = RunProcess(
      {.binary = TINTDECK_BINARY,
       .arguments = {"one.inc"},
       .directory = folder.Path(),
       .environment = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "no-such-driver"}},
       .input = "\x1b\x1b"});
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  const std::string start = "tintdeck: no sound: ", end = "; the tones are silent\n";
  ASSERT_GE(outcome.errors.size(), start.size() + end.size()) << outcome.errors;
  EXPECT_EQ(outcome.errors.substr(0, start.size()), start) << outcome.errors;
  EXPECT_EQ(outcome.errors.substr(outcome.errors.size() - end.size()), end) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
}

// The viewer's palette files are written however the run ended; one that
// cannot be written is named, and a normal end then ends with status 1, an
// error with its own number.
TEST(CommandLines, TheViewersPaletteFileThatCannotBeWrittenIsNamed) {
  const struct {
    std::string palette, library;
    int status;
    std::string errors;
  } cases[] = {
      {"missing/p.css", "one.inc", 1,
       "tintdeck: cannot write missing/p.css: No such file or directory\n"},
      {"missing/p.css", "mine.inc", 53,
       "tintdeck: mine.inc: File not found (error 53)\n"
       "tintdeck: cannot write missing/p.css: No such file or directory\n"},
      // Its control bytes written out, so the name cannot act on the terminal.
      {"esc\x1b/p.css", "one.inc", 1,
       "tintdeck: cannot write esc\\033/p.css: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    const ProcessFolder folder;
    folder.Write("one.inc", "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n");
    const ProcessOutcome outcome =
        RunProcess({.binary = TINTDECK_BINARY,
                    .arguments = {"--palette", c.palette, "--palette", "p.json", c.library},
                    .directory = folder.Path(),
                    .environment = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}},
                    .input = "\x1b\x1b"});
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.errors, c.errors);
    const std::string json = testing::ReadWhole(folder.Path() / "p.json");
    EXPECT_EQ(json.find("\"name\":\"Gold\"") != std::string::npos, c.library == "one.inc") << json;
  }
}

// A colour file with Linux line ends is named once on standard error, with the
// option that reads it as Linux text; under that option, or for a file that
// holds a carriage return, nothing is said. Both programs.
TEST(CommandLines, LinuxTextIsNamedOnceAndTheOptionReadsIt) {
  const std::string notice =
      " has Linux line ends (a line feed alone), so it reads as one single line; --unix-text "
      "reads it as Linux text\n";
  const Case cases[] = {
      {TINTDECK_BINARY, {"lf.inc"}, 0, "", "tintdeck: lf.inc" + notice},
      {TINTDECK_BINARY, {"Lf.Inc"}, 0, "", "tintdeck: Lf.Inc" + notice},
      {TINTDECK_BINARY, {}, 0, "", "tintdeck: COLORS.INC" + notice},
      {TINTDECK_BINARY, {"--unix-text", "lf.inc"}, 0, "", ""},
      {TINTDECK_BINARY, {"lf.inc", "--unix-text"}, 0, "", ""},
      {TINTDECK_BINARY, {"crlf.inc"}, 0, "", ""},
      {TINTDECK_RECORD_BINARY,
       {"--out", "out", "lf.inc"},
       0,
       "",
       "tintdeck-record: lf.inc" + notice},
      {TINTDECK_RECORD_BINARY, {"--out", "out", "--unix-text", "lf.inc"}, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary + " " + ::testing::PrintToString(c.arguments));
    const ProcessFolder folder;
    const std::string lines =
        "// two colours\n#declare A = color red 1\n#declare B = color blue 1\n";
    folder.Write("lf.inc", lines);
    folder.Write("COLORS.INC", lines);
    folder.Write("crlf.inc", "#declare A = color red 1\r\n#declare B = color blue 1\n");
    const ProcessOutcome outcome =
        RunProcess({.binary = c.binary,
                    .arguments = c.arguments,
                    .directory = folder.Path(),
                    .environment = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}},
                    .input = "\x1b"});
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.errors, c.errors);
  }
}

// Ended by a signal, the viewer gives back its window and sound and then ends
// as that signal's death, which a shell shows as 128 + its number (130 for
// Ctrl+C) and which stops a shell's loop. It is sent once the program has
// reached the error screen, or is loading a file.
TEST(CommandLines, EndSignalsEndTheViewerAsTheirOwnDeath) {
  struct SignalCase {
    std::vector<int> sent;
    std::string file;
    std::string waitFor;  // what standard error says before the signals are sent
    int endedBy;          // 0: not by a signal
    std::optional<int> ignoredAtStart = std::nullopt;
    std::string keyAfter = "";
  };
  const SignalCase cases[] = {
      {{SIGINT}, "mine.inc", "(error 53)\n", SIGINT},
      {{SIGTERM}, "mine.inc", "(error 53)\n", SIGTERM},
      {{SIGHUP}, "mine.inc", "(error 53)\n", SIGHUP},
      {{SIGINT}, "lf.inc", "--unix-text reads it as Linux text\n", SIGINT},
      // One ignored at the start (nohup) stays ignored: the key then ends the error screen.
      {{SIGHUP}, "mine.inc", "(error 53)\n", 0, SIGHUP, "x"},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.sent) + " " + c.file);
    const ProcessFolder folder;
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "#declare C = color red 0.5\n";
    folder.Write("lf.inc", lines);
    const ProcessOutcome outcome =
        RunProcess({.binary = TINTDECK_BINARY,
                    .arguments = {c.file},
                    .directory = folder.Path(),
                    .environment = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}},
                    .keepInputOpen = true,
                    .signals = c.sent,
                    .signalAfter = c.waitFor,
                    .inputAfterSignals = c.keyAfter,
                    .ignoredAtStart = c.ignoredAtStart});
    if (c.endedBy == 0) {
      EXPECT_TRUE(outcome.exited);
      EXPECT_EQ(outcome.status, 53);
    } else {
      EXPECT_FALSE(outcome.exited);
      EXPECT_EQ(outcome.status, c.endedBy);
    }
    EXPECT_EQ(outcome.out, "");
  }
}

// What cannot be written is a failure, said on standard error, not a success.
TEST(CommandLines, HelpAndVersionThatCannotBeWrittenFail) {
  for (const std::string binary : {TINTDECK_BINARY, TINTDECK_RECORD_BINARY}) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(binary + " " + option);
      const ProcessFolder folder;
      const ProcessOutcome outcome = RunProcess({.binary = binary,
                                                 .arguments = {option},
                                                 .directory = folder.Path(),
                                                 .outputTo = "/dev/full"});
      EXPECT_TRUE(outcome.exited);
      EXPECT_EQ(outcome.status, 1);
      const std::string name = binary.substr(binary.rfind('/') + 1);
      EXPECT_EQ(outcome.errors, name + ": write error: No space left on device\n");
    }
  }
}

// A reader gone from a pipe is a write error as a full disk is, never a death
// by SIGPIPE: --help and --version say so on standard error; a run whose
// messages did not reach standard error goes on to its end and writes its
// files, then says so in one line on standard output, its status 1 unless the
// run ended with an error's number.
TEST(CommandLines, ABrokenPipeIsAWriteErrorOfEitherOutput) {
  struct PipeCase {
    std::string binary;
    std::vector<std::string> arguments;
    int brokenOn;
    int status;
    std::string out;
    std::string errors;
  };
  const std::string viewerLost = "tintdeck: write error on standard error: Broken pipe\n";
  const std::string recorderLost = "tintdeck-record: write error on standard error: Broken pipe\n";
  const PipeCase cases[] = {
      {TINTDECK_BINARY, {"--help"}, 1, 1, "", "tintdeck: write error: Broken pipe\n"},
      {TINTDECK_BINARY, {"--version"}, 1, 1, "", "tintdeck: write error: Broken pipe\n"},
      {TINTDECK_RECORD_BINARY, {"--help"}, 1, 1, "", "tintdeck-record: write error: Broken pipe\n"},
      {TINTDECK_BINARY, {"--modern", "lib.inc"}, 2, 1, viewerLost, ""},
      {TINTDECK_BINARY, {"missing.inc"}, 2, 53, viewerLost, ""},
      {TINTDECK_BINARY, {"--bogus"}, 2, 2, viewerLost, ""},
      {TINTDECK_BINARY, {"--help"}, 2, 0, "Usage: tintdeck", ""},
      {TINTDECK_RECORD_BINARY,
       {"--out", "out", "--modern", "--palette", "lib.gpl", "lib.inc"},
       2,
       1,
       recorderLost,
       ""},
  };
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.binary + " " + ::testing::PrintToString(c.arguments) + " broken " +
                 std::to_string(c.brokenOn));
    const ProcessFolder folder;
    folder.Write("lib.inc", "#declare Red = rgb <1, 0, 0>;\n#declare T = version;\n");
    const ProcessOutcome outcome =
        RunProcess({.binary = c.binary,
                    .arguments = c.arguments,
                    .directory = folder.Path(),
                    .environment = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}},
                    .input = "\x1b\x1b\x1b",
                    .brokenPipeOn = c.brokenOn});
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out.substr(0, c.out.size()), c.out);
    if (c.status != 0) {
      EXPECT_EQ(outcome.out, c.out);
    }
    EXPECT_EQ(outcome.errors, c.errors);
  }
  const ProcessFolder folder;
  folder.Write("lib.inc", "#declare Red = rgb <1, 0, 0>;\n");
  RunProcess({.binary = TINTDECK_RECORD_BINARY,
              .arguments = {"--out", "out", "--modern", "--palette", "lib.gpl", "lib.inc"},
              .directory = folder.Path(),
              .input = "\x1b\x1b",
              .brokenPipeOn = 2});
  EXPECT_NE(testing::ReadWhole(folder.Path() / "lib.gpl").find("Red"), std::string::npos);
}

// A launcher may close standard output and error: what the program opens
// then must not take their numbers, and the run ends as it would with them
// open, its messages going nowhere.
TEST(CommandLines, ClosedOutputsChangeNothingButWhereMessagesGo) {
  const Case cases[] = {
      {TINTDECK_BINARY, {"--modern", "lib.inc"}, 0, "", ""},
      {TINTDECK_BINARY, {"missing.inc"}, 53, "", ""},
      {TINTDECK_BINARY, {"lf.inc"}, 0, "", ""},
      {TINTDECK_BINARY, {"--bogus"}, 2, "", ""},
      {TINTDECK_BINARY, {"--help"}, 0, "", ""},
      {TINTDECK_RECORD_BINARY, {"--out", "out", "missing.inc"}, 53, "", ""},
      {TINTDECK_RECORD_BINARY, {"--out", "out", "--modern", "lib.inc"}, 0, "", ""},
      {TINTDECK_RECORD_BINARY, {"--out", "out", "lf.inc"}, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary + " " + ::testing::PrintToString(c.arguments));
    const ProcessFolder folder;
    folder.Write("lib.inc", "#declare Red = rgb <1, 0, 0>;\n#declare T = version;\n");
    folder.Write("lf.inc", "#declare A = color red 1\n#declare B = color blue 1\n");
    const ProcessOutcome outcome =
        RunProcess({.binary = c.binary,
                    .arguments = c.arguments,
                    .directory = folder.Path(),
                    .environment = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}},
                    .input = "\x1b\x1b\x1b",
                    .outputsClosed = true});
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, c.status);
  }
}

TEST(CommandLines, HelpNamesEveryOptionOfBothPrograms) {
  for (const auto& [binary, options] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{
           {TINTDECK_BINARY, {"-h, --help", "--version", "--unix-text", "--modern"}},
           {TINTDECK_RECORD_BINARY,
            {"-h, --help", "--version", "--unix-text", "--modern", "--keys SCRIPT", "--out DIR",
             "--clock", "--scale N"}}}) {
    const ProcessFolder folder;
    const ProcessOutcome outcome =
        RunProcess({.binary = binary, .arguments = {"--help"}, .directory = folder.Path()});
    for (const std::string& option : options) {
      EXPECT_NE(outcome.out.find(option), std::string::npos) << binary << " " << option;
    }
  }
}

}  // namespace
}  // namespace tintdeck
