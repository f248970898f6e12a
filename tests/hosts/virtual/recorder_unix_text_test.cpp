// Debian's own colour library, as shipped with Linux line ends: read as Linux
// text it gives exactly what its CR LF copy gives read as the program reads
// by default, down to every byte of the recorder's outputs; read without the
// option it is one single line, and the run says so on standard error.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/virtual/recorder.hpp"
#include "program/program.hpp"

namespace tintdeck {
namespace {

namespace fs = std::filesystem;

const fs::path kDebianColors = fs::path(TINTDECK_POVRAY_INCLUDES) / "colors.inc";

std::string Bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The bytes with the file each colour came from left out: the two runs read
// the same colours from files of two names.
std::string WithoutColourFiles(std::string bytes, const std::string& file) {
  const std::string field = ",\"file\":\"" + file + "\"";
  for (std::size_t at = bytes.find(field); at != std::string::npos; at = bytes.find(field, at)) {
    bytes.erase(at, field.size());
  }
  return bytes;
}

// The command tail reaches the program in capitals, as DOS gave it.
std::string AsOpened(std::string path) {
  for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return path;
}

struct Recording {
  int status;
  std::string errors;
  fs::path out;
};

class RecorderUnixText : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs each test as a process of its own, side by side: one folder each.
    base_ = fs::path(::testing::TempDir()) /
            (std::string("recorder_unix_text.") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_);
  }
  void TearDown() override { fs::remove_all(base_); }

  Recording Record(const std::string& name, std::vector<std::string> arguments) {
    const fs::path out = base_ / name;
    std::vector<std::string> all = {"tintdeck-record", "--keys", "Esc Esc",
                                    "--out=" + out.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<const char*> argv;
    for (const std::string& argument : all) argv.push_back(argument.c_str());
    std::ostringstream stdoutText, errors;
    const int status =
        RecorderMain(static_cast<int>(argv.size()), argv.data(), stdoutText, errors, RunProgram);
    return {status, errors.str(), out};
  }

  fs::path base_;
};

int PaletteSettings(const fs::path& trace) {
  std::istringstream lines(Bytes(trace));
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"ev\":\"palette\"") != std::string::npos) ++count;
  }
  return count;
}

TEST_F(RecorderUnixText, DebiansColorsIncReadsAsItsCrLfCopy) {
  const std::string shipped = Bytes(kDebianColors);
  ASSERT_NE(shipped.find('\n'), std::string::npos) << kDebianColors;
  ASSERT_EQ(shipped.find('\r'), std::string::npos) << "shipped with Linux line ends";
  std::string converted;
  for (const char c : shipped) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  const fs::path copy = base_ / "COLORS.INC";
  std::ofstream(copy, std::ios::binary) << converted;

  const Recording asUnixText = Record("linux", {"--unix-text", kDebianColors.string()});
  const Recording dos = Record("dos", {copy.string()});
  EXPECT_EQ(asUnixText.status, 0);
  EXPECT_EQ(dos.status, 0);
  EXPECT_EQ(asUnixText.errors, "");
  EXPECT_EQ(dos.errors, "");
  // Slot 255's white and then one setting for each colour of the library's
  // old form (the "rgb <...>" lines are not colour declarations here).
  EXPECT_GT(PaletteSettings(dos.out / "trace.jsonl"), 100);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dos.out)) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_GE(files.size(), 5u);  // two key pictures, the last screen, the sound, the trace
  for (const std::string& file : files) {
    EXPECT_EQ(WithoutColourFiles(Bytes(asUnixText.out / file), AsOpened(kDebianColors.string())),
              WithoutColourFiles(Bytes(dos.out / file), AsOpened(copy.string())))
        << file;
  }
}

TEST_F(RecorderUnixText, WithoutTheOptionTheLibraryIsOneLineAndTheRunSaysWhy) {
  const Recording run = Record("one-line", {kDebianColors.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "tintdeck-record: " + kDebianColors.string() +
                            " has Linux line ends (a line feed alone), so it reads as one single "
                            "line; --unix-text reads it as Linux text\n");
  // Slot 255's white and the one colour that the single line gives.
  EXPECT_EQ(PaletteSettings(run.out / "trace.jsonl"), 2);
}

}  // namespace
}  // namespace tintdeck
