// The recorder's command line: what it runs, and the lines it refuses
// without running anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/virtual/recorder.hpp"
#include "program/program.hpp"

namespace tintdeck {
namespace {

RecordOptions Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "tintdeck-record");
  return ParseRecordOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(RecorderOptions, DefaultsAndTheTailAsTintdeckWouldJoinIt) {
  const RecordOptions none = Parse({});
  EXPECT_EQ(none.outDir, "tintdeck-record.out");
  EXPECT_EQ(none.scale, 1);
  EXPECT_EQ(none.clock.hours, 12);
  EXPECT_EQ(none.clock.minutes, 0);
  EXPECT_TRUE(none.script.empty());
  EXPECT_EQ(none.typedTail, "");

  const RecordOptions all = Parse({"--keys", "Esc Esc", "--out=pics", "--clock", "23:59:58.50",
                                   "--scale", "3", "my", "colors.inc"});
  EXPECT_EQ(all.script.size(), 2u);
  EXPECT_EQ(all.outDir, "pics");
  EXPECT_EQ(all.scale, 3);
  EXPECT_EQ(all.clock.hours, 23);
  EXPECT_EQ(all.clock.seconds, 58);
  EXPECT_EQ(all.clock.hundredths, 50);
  EXPECT_EQ(all.typedTail, "my colors.inc");

  // Options may follow the tail; after -- everything is the tail, blanks kept inside arguments.
  EXPECT_EQ(Parse({"a.inc", "--scale=2"}).typedTail, "a.inc");
  EXPECT_EQ(Parse({"a.inc", "--scale=2"}).scale, 2);
  EXPECT_EQ(Parse({"--", "--keys", "-x", " b "}).typedTail, "--keys -x  b ");
  EXPECT_EQ(Parse({"--", "--keys"}).script.size(), 0u);
  EXPECT_EQ(Parse({"-", "/X"}).typedTail, "- /X");
  // The last of a repeated option counts.
  EXPECT_EQ(Parse({"--scale", "2", "--scale", "4"}).scale, 4);
}

TEST(RecorderOptions, BadCommandLinesExitWithStatus2AndTheirRefusalBeforeAnyRun) {
  const std::filesystem::path out =
      std::filesystem::path(testing::TempDir()) / "recorder_bad_options";
  std::filesystem::remove_all(out);
  const std::string outOption = "--out=" + out.string();
  const std::vector<std::vector<const char*>> cases = {
      {"--keys", "Enter Escape"},
      {"--keys", "Esc +1"},
      {"--keys"},
      {"--scale", "0"},
      {"--scale", "65"},
      {"--scale", "2x"},
      {"--scale", "-1"},
      {"--scale="},
      {"--clock", "25:00:00.00"},
      {"--clock", "12:00"},
      {"--out="},
      {"--colour", "x"},
      {"-k"},
      {"--keys=Nope"},
      {"--ou", "x"},
  };
  for (const std::vector<const char*>& c : cases) {
    std::vector<const char*> arguments = {"tintdeck-record", outOption.c_str()};
    arguments.insert(arguments.end(), c.begin(), c.end());
    arguments.push_back("colors.inc");
    SCOPED_TRACE(c.front());
    std::ostringstream out, errors;
    EXPECT_EQ(
        RecorderMain(static_cast<int>(arguments.size()), arguments.data(), out, errors, RunProgram),
        2);
    const std::string message = errors.str();
    EXPECT_EQ(message.rfind("tintdeck-record: ", 0), 0u) << message;
    // The refusal on one line, then the line that points to the help.
    const std::string pointer = "Try 'tintdeck-record --help' for more information.\n";
    ASSERT_GT(message.size(), pointer.size()) << message;
    EXPECT_EQ(message.find('\n'), message.size() - pointer.size() - 1) << message;
    EXPECT_EQ(message.substr(message.size() - pointer.size()), pointer) << message;
    EXPECT_TRUE(out.str().empty());
  }
  EXPECT_FALSE(std::filesystem::exists(out)) << "nothing may run";
}

TEST(RecorderOptions, AnOutDirThatCannotBeMadeIsRefusedBeforeTheRun) {
  const std::filesystem::path base =
      std::filesystem::path(testing::TempDir()) / "recorder_out_file";
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  const std::filesystem::path file = base / "taken";
  { std::ofstream(file) << "not a directory"; }
  const std::string outOption = "--out=" + file.string();
  const char* arguments[] = {"tintdeck-record", outOption.c_str(), "colors.inc"};
  std::ostringstream out, errors;
  EXPECT_EQ(RecorderMain(3, arguments, out, errors, RunProgram), 2);
  EXPECT_NE(errors.str().find("--out"), std::string::npos) << errors.str();
  std::filesystem::remove_all(base);
}

TEST(RecorderOptions, HelpNamesEveryOptionAndRunsNothing) {
  const char* arguments[] = {"tintdeck-record", "--help"};
  std::ostringstream out, errors;
  EXPECT_EQ(RecorderMain(2, arguments, out, errors, RunProgram), 0);
  for (const char* option : {"--keys", "--out", "--clock", "--scale", "Shift", "+S"}) {
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(errors.str().empty());
}

}  // namespace
}  // namespace tintdeck
