// A run that ends after a failure says so in one line on standard error, in
// the form people expect, with the colour file's name as it was typed; the
// error screen itself keeps the name in capitals.
#include <unistd.h>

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

namespace fs = std::filesystem;

class RecorderMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Short and free of characters a DOS name may not hold.
    base_ = fs::temp_directory_path() / ("TDMSG" + std::to_string(getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_ / "lib");
    std::ofstream(base_ / "lib" / "empty.inc", std::ios::binary);
    std::ofstream(base_ / "lib" / "bad.inc", std::ios::binary) << "#declare Gold color red 1\r\n";
    std::ofstream(base_ / "lib" / "Gold.inc", std::ios::binary)
        << "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n";
    previous_ = fs::current_path();
    fs::current_path(base_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(base_);
  }

  fs::path base_;
  fs::path previous_;
};

TEST_F(RecorderMessages, OneLineForTheFailureThatEndedTheRun) {
  struct Case {
    std::vector<std::string> tail;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {{"mine.inc"}, 53, "tintdeck-record: mine.inc: File not found (error 53)\n"},
      {{"lib/Mine.Inc"}, 53, "tintdeck-record: lib/Mine.Inc: File not found (error 53)\n"},
      {{"my", "file.inc"}, 53, "tintdeck-record: my file.inc: File not found (error 53)\n"},
      {{}, 53, "tintdeck-record: COLORS.INC: File not found (error 53)\n"},
      {{"nodir/x.inc"}, 76, "tintdeck-record: nodir/x.inc: Path not found (error 76)\n"},
      {{"a|b.inc"}, 64, "tintdeck-record: a|b.inc: Bad file name (error 64)\n"},
      {{"lib"}, 75, "tintdeck-record: lib: Path/File access error (error 75)\n"},
      {{"d:x.inc"}, 68, "tintdeck-record: d:x.inc: Device unavailable (error 68)\n"},
      {{"lib/empty.inc"}, 62, "tintdeck-record: error 62: Input past end of file\n"},
      {{"lib/bad.inc"}, 5, "tintdeck-record: error 5: Illegal function call\n"},
      {{"lib/gold.inc"}, 0, ""},
      // A name typed with a line end or a terminal's escape sequence still takes one line.
      {{"a\nb\x1b[2J.inc"}, 64, "tintdeck-record: a\\nb\\033[2J.inc: Bad file name (error 64)\n"},
      {{"a\xC2\x9B"
        "b.inc"},
       53,
       "tintdeck-record: a\\302\\233b.inc: File not found (error 53)\n"},
      {{"tr\xC3\xA8s.inc"}, 53, "tintdeck-record: tr\xC3\xA8s.inc: File not found (error 53)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.tail));
    std::vector<std::string> arguments = {"tintdeck-record",        "--keys", "Esc Esc", "--out",
                                          (base_ / "out").string(), "--"};
    arguments.insert(arguments.end(), c.tail.begin(), c.tail.end());
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    std::ostringstream out, errors;
    EXPECT_EQ(RecorderMain(static_cast<int>(argv.size()), argv.data(), out, errors, RunProgram),
              c.status);
    EXPECT_EQ(errors.str(), c.said);
  }
}

// Issue: the name of a file that could not be written reached standard
// error as it was given; it is written out as a typed name is.
TEST_F(RecorderMessages, AFileThatCannotBeWrittenIsNamedOnOneLine) {
  const std::vector<std::string> arguments = {"tintdeck-record",
                                              "--keys",
                                              "Esc Esc",
                                              "--out",
                                              (base_ / "out").string(),
                                              "--palette",
                                              "no\ndir/\033]0;title\007.gpl",
                                              "--",
                                              "lib/gold.inc"};
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out, errors;
  EXPECT_EQ(RecorderMain(static_cast<int>(argv.size()), argv.data(), out, errors, RunProgram), 1);
  EXPECT_EQ(errors.str(),
            "tintdeck-record: cannot write no\\ndir/\\033]0;title\\007.gpl: No such file or "
            "directory\n");
}

TEST_F(RecorderMessages, TheErrorScreenKeepsTheNameInCapitals) {
  const std::string out = (base_ / "out").string();
  const char* argv[] = {"tintdeck-record", "--out", out.c_str(), "mine.inc"};
  std::ostringstream stdoutText, errors;
  ASSERT_EQ(RecorderMain(4, argv, stdoutText, errors, RunProgram), 53);
  std::ifstream trace(base_ / "out" / "trace.jsonl");
  const std::string text(std::istreambuf_iterator<char>(trace), {});
  EXPECT_NE(text.find("MINE.INC not found in current directory, egghead!"), std::string::npos);
  EXPECT_EQ(text.find("mine.inc"), std::string::npos);
}

}  // namespace
}  // namespace tintdeck
