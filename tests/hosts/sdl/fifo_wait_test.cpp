// The viewer in a real window (an X server of the test's own) named a FIFO
// that nothing writes to: it waits for a writer as a FIFO's reader does, and
// meanwhile its window still takes the user's end. Closing the window ends
// the run as a normal end (status 0); SIGINT ends it as its death (130 in a
// shell). Each is sent once the viewer holds the FIFO open, so it is the wait
// that is ended.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hosts/sdl/x_test_server.hpp"
#include "support/exec_program.hpp"

namespace tintdeck {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::CloseDisplay;
using testing::Property;
using testing::XServer;

// The viewer's window as soon as it is there, mapped or not.
std::optional<::Window> ViewerWindow(::Display* display, pid_t pid) {
  return testing::WindowOfProcess(display, pid, [](::Window) { return true; });
}

// Whether process pid has the file open, as its descriptors in /proc show.
bool HoldsOpen(pid_t pid, const fs::path& file) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (fs::read_symlink(entry.path(), unreadable) == file) return true;
  }
  return false;
}

enum class End { CloseWindow, Interrupt };

struct Ending {
  bool exited = false;
  int status = -1;  // the exit status, or the signal's number
  bool waited = false;
};

Ending RunOnFifo(End end) {
  Ending ending;
  const XServer server;
  EXPECT_FALSE(server.Name().empty()) << "Xvfb did not start";
  if (server.Name().empty()) return ending;
  const fs::path folder = fs::temp_directory_path() / ("tintdeck-fifo-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path fifo = folder / "colors.inc";
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 2);
    testing::UseServerForViewer(server);
    // As from a terminal, whatever this test was started under.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGINT, SIG_DFL);
    std::string binary = TINTDECK_BINARY;
    std::string library = "colors.inc";
    tintdeck::testing::ExecProgram({binary.data(), library.data(), nullptr});
    _exit(121);
  }

  const std::unique_ptr<::Display, CloseDisplay> connection(XOpenDisplay(server.Name().c_str()));
  ::Display* display = connection.get();
  EXPECT_NE(display, nullptr);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  std::optional<::Window> window;
  while (display != nullptr && Clock::now() < deadline) {
    if (!window) window = ViewerWindow(display, child);
    if (window && HoldsOpen(child, fifo)) {
      ending.waited = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ending.waited) {
    if (end == End::CloseWindow) {
      testing::AskToClose(display, *window);
    } else {
      kill(child, SIGINT);
    }
  }
  // However the viewer is asked, it must end well before this.
  int status = 0;
  const auto endBy = Clock::now() + std::chrono::seconds(20);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() > endBy) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the viewer did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ending.exited = WIFEXITED(status);
  ending.status = ending.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  fs::remove_all(folder);
  return ending;
}

TEST(FifoWait, ClosingTheWindowEndsTheWaitAsANormalEnd) {
  const Ending ending = RunOnFifo(End::CloseWindow);
  EXPECT_TRUE(ending.waited) << "the viewer never held the FIFO open in its window";
  EXPECT_TRUE(ending.exited);
  EXPECT_EQ(ending.status, 0);
}

TEST(FifoWait, SigintEndsTheWaitAsItsDeath) {
  const Ending ending = RunOnFifo(End::Interrupt);
  EXPECT_TRUE(ending.waited) << "the viewer never held the FIFO open in its window";
  EXPECT_FALSE(ending.exited);
  EXPECT_EQ(ending.status, SIGINT);
}

}  // namespace
}  // namespace tintdeck
