// Ctrl+C in the real window on an X server of the test's own (Xvfb): the
// colour under the cursor lands on the clipboard and in the primary
// selection as one line of today's syntax, read back as another program
// reads it (xclip), and the key still reaches the program.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hosts/sdl/x_test_server.hpp"
#include "support/exec_program.hpp"

namespace tintdeck {
namespace {

namespace fs = std::filesystem;
using testing::CloseDisplay;
using testing::SendKey;
using testing::ViewerWindow;
using testing::XServer;

void Tap(::Display* display, ::Window window, KeySym symbol) {
  SendKey(display, window, symbol, 0, true);
  SendKey(display, window, symbol, 0, false);
  XFlush(display);
}

void CtrlC(::Display* display, ::Window window) {
  SendKey(display, window, XK_Control_L, 0, true);
  SendKey(display, window, XK_c, ControlMask, true);
  SendKey(display, window, XK_c, ControlMask, false);
  SendKey(display, window, XK_Control_L, ControlMask, false);
  XFlush(display);
}

// What xclip reads from the selection; nothing when no program holds it.
std::optional<std::string> Selection(const std::string& display, const char* selection) {
  const std::string command =
      "DISPLAY=" + display + " xclip -o -selection " + selection + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char buffer[256];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  return text;
}

TEST(CopyWindow, CtrlCCopiesTheSelectedColourAsADeclaration) {
  ASSERT_EQ(std::system("command -v xclip >/dev/null"), 0) << "xclip: tools/install-deps.sh --test";
  const XServer server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  const fs::path folder = fs::temp_directory_path() / ("tintdeck-copy-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "COLORS.INC", std::ios::binary)
      << "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n"
         "#declare Tomato = color red 1.000000 green 0.388235 blue 0.278431\r\n";

  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);  // a character device: the keys come from the window
    dup2(null, 1);
    dup2(null, 2);
    testing::UseServerForViewer(server);
    std::string binary = TINTDECK_BINARY;
    std::string library = "COLORS.INC";
    tintdeck::testing::ExecProgram({binary.data(), library.data(), nullptr});
    _exit(121);
  }

  const std::unique_ptr<::Display, CloseDisplay> connection(XOpenDisplay(server.Name().c_str()));
  ::Display* display = connection.get();
  ASSERT_NE(display, nullptr);
  std::optional<::Window> window;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!window && std::chrono::steady_clock::now() < deadline) {
    window = ViewerWindow(display, child);
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string expected = "#declare Tomato = rgbft <1, 0.388235, 0.278431, 0, 0>;";
  std::optional<std::string> clipboard, primary;
  if (window) {
    // The browser starts on the cell after the last colour: Left is Tomato.
    Tap(display, *window, XK_Left);
    while (clipboard != expected && std::chrono::steady_clock::now() < deadline) {
      CtrlC(display, *window);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      clipboard = Selection(server.Name(), "clipboard");
    }
    primary = Selection(server.Name(), "primary");
    // Esc ends the browsing, any key the closing countdown.
    Tap(display, *window, XK_Escape);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Tap(display, *window, XK_Escape);
  } else {
    ADD_FAILURE() << "no window of the viewer appeared";
  }
  EXPECT_EQ(clipboard, expected);
  EXPECT_EQ(primary, expected);

  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the viewer did not end";
      break;
    }
    if (window) Tap(display, *window, XK_Escape);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tintdeck
