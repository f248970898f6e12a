// tintdeck --palette in a real window (an X server of the test's own): the
// files are the recorder's for the same run, byte for byte, in every format;
// a run ended by SIGINT still writes the colours it had loaded.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/program_process.hpp"
#include "hosts/sdl/x_test_server.hpp"
#include "support/exec_program.hpp"

namespace tintdeck {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::CloseDisplay;
using testing::ProcessFolder;
using testing::ReadWhole;
using testing::XServer;

const std::vector<std::string> kFormats = {"gpl", "css", "json", "pov", "png"};

std::vector<std::string> PaletteOptions(const std::string& stem) {
  std::vector<std::string> options;
  for (const std::string& format : kFormats) {
    options.push_back("--palette");
    options.push_back(stem + "." + format);
  }
  return options;
}

enum class Keys { EscThrough, NoneThenSigint, NoneThenClose };

struct Ending {
  bool exited = false;
  int status = -1;  // the exit status, or the signal's number
};

// The viewer on HOSTILE.INC in `folder`, its keys on standard input: Esc for
// each stop from a file, or a pipe that gives none until SIGINT comes, or the
// window is closed, once the window is on the screen.
Ending RunWindow(const fs::path& folder, Keys keys) {
  const XServer server;
  EXPECT_FALSE(server.Name().empty()) << "Xvfb did not start";
  if (server.Name().empty()) return {};
  if (keys == Keys::EscThrough) std::ofstream(folder / "keys", std::ios::binary) << "\x1b\x1b\x1b";
  int input[2];
  EXPECT_EQ(pipe(input), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int keyFile = keys == Keys::EscThrough ? open("keys", O_RDONLY) : input[0];
    dup2(keyFile, 0);
    close(input[1]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 2);
    testing::UseServerForViewer(server);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGINT, SIG_DFL);
    std::vector<std::string> words = {TINTDECK_BINARY};
    for (const std::string& option : PaletteOptions("w")) words.push_back(option);
    words.push_back("HOSTILE.INC");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    testing::ExecProgram(argv);
    _exit(121);
  }
  close(input[0]);
  if (keys != Keys::EscThrough) {
    const std::unique_ptr<::Display, CloseDisplay> display(XOpenDisplay(server.Name().c_str()));
    EXPECT_NE(display, nullptr);
    std::optional<::Window> window;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (display && !window && Clock::now() < deadline) {
      window = testing::ViewerWindow(display.get(), child);
      if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(window) << "no window";
    if (keys == Keys::NoneThenClose && window) {
      testing::AskToClose(display.get(), *window);
    } else {
      kill(child, SIGINT);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(input[1]);
  Ending ending;
  ending.exited = WIFEXITED(status);
  ending.status = ending.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  return ending;
}

// The recorder's files of the whole run, r.gpl ... r.png, in `folder`.
void Record(const ProcessFolder& folder) {
  std::vector<std::string> arguments = {"--keys", "Esc Esc Esc", "--out", "out"};
  for (const std::string& option : PaletteOptions("r")) arguments.push_back(option);
  arguments.push_back("HOSTILE.INC");
  const auto run = testing::RunProcess({TINTDECK_RECORD_BINARY, arguments, folder.Path()});
  ASSERT_TRUE(run.exited && run.status == 0) << run.errors;
}

class PaletteWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("HOSTILE.INC", ReadWhole(TINTDECK_PALETTE_FIXTURES "/HOSTILE.INC"));
    Record(folder_);
  }
  ProcessFolder folder_;
};

TEST_F(PaletteWindow, TheFilesAreTheRecordersForTheSameRun) {
  const Ending ending = RunWindow(folder_.Path(), Keys::EscThrough);
  EXPECT_TRUE(ending.exited);
  EXPECT_EQ(ending.status, 0);
  for (const std::string& format : kFormats) {
    // The sheet of a few colours is one page.
    const std::string file = format == "png" ? "-1.png" : "." + format;
    const std::string recorded = ReadWhole(folder_.Path() / ("r" + file));
    ASSERT_FALSE(recorded.empty()) << format;
    EXPECT_TRUE(ReadWhole(folder_.Path() / ("w" + file)) == recorded) << format;
  }
}

// Each colour the window had loaded when SIGINT came, or the window was
// closed, is the recorder's.
TEST_F(PaletteWindow, ARunEndedBySigintOrAClosedWindowStillWritesWhatItLoaded) {
  const struct {
    Keys keys;
    bool exited;
    int status;
  } kEnds[] = {{Keys::NoneThenSigint, false, SIGINT}, {Keys::NoneThenClose, true, 0}};
  for (const auto& end : kEnds) {
    SCOPED_TRACE(end.status);
    const Ending ending = RunWindow(folder_.Path(), end.keys);
    EXPECT_EQ(ending.exited, end.exited);
    EXPECT_EQ(ending.status, end.status);
    std::istringstream window(ReadWhole(folder_.Path() / "w.json"));
    std::istringstream recorded(ReadWhole(folder_.Path() / "r.json"));
    std::string got, expected;
    int lines = 0;
    while (std::getline(window, got) && got != "]" && got != "[]") {
      ASSERT_TRUE(std::getline(recorded, expected));
      if (got.back() == ',') got.pop_back();
      if (expected.back() == ',') expected.pop_back();
      EXPECT_EQ(got, expected);
      ++lines;
    }
    EXPECT_TRUE(got == "]" || got == "[]") << "the JSON is cut short after " << lines << " lines";
    for (const char* file : {"w.gpl", "w.css", "w.pov", "w-1.png"}) {
      EXPECT_TRUE(fs::exists(folder_.Path() / file)) << file;
      fs::remove(folder_.Path() / file);
    }
    fs::remove(folder_.Path() / "w.json");
  }
}

}  // namespace
}  // namespace tintdeck
