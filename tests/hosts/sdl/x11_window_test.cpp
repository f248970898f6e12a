// The real binary's window on an X server of its own (Xvfb), as a window
// manager and a task bar read it: the title with the file's name as typed, in
// UTF-8 and in the older form, the program's icon and its class.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/x_test_server.hpp"
#include "support/exec_program.hpp"

namespace tintdeck {
namespace {

namespace fs = std::filesystem;
using testing::CloseDisplay;
using testing::Property;
using testing::XServer;

// The top-level window whose _NET_WM_PID is pid, once its title and its icon
// (set after the title) are there.
std::optional<::Window> WindowOf(::Display* display, pid_t pid) {
  return testing::WindowOfProcess(display, pid, [display](::Window window) {
    return Property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False)) &&
           Property(display, window, "_NET_WM_ICON", XA_CARDINAL);
  });
}

TEST(X11Window, TitleInUtf8AsTypedWithTheIconAndClass) {
  const XServer server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  const fs::path folder = fs::temp_directory_path() / ("tintdeck-x11-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "colors.inc", std::ios::binary)
      << "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n";

  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    dup2(keys[0], 0);
    close(keys[0]);
    close(keys[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    testing::UseServerForViewer(server);
    unsetenv("LANG");
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    std::string binary = TINTDECK_BINARY;
    std::string library = "colors.inc";
    tintdeck::testing::ExecProgram({binary.data(), library.data(), nullptr});
    _exit(121);
  }
  close(keys[0]);

  const std::unique_ptr<::Display, CloseDisplay> connection(XOpenDisplay(server.Name().c_str()));
  ::Display* display = connection.get();
  ASSERT_NE(display, nullptr);
  std::optional<::Window> window;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!window && std::chrono::steady_clock::now() < deadline) {
    window = WindowOf(display, child);
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (window) {
    const auto title =
        Property(display, *window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
    ASSERT_TRUE(title);
    EXPECT_EQ(std::string(title->begin(), title->end()), "colors.inc \u2014 TINTDECK");
    // WM_NAME, for the readers that know no _NET_WM_NAME: Latin-1 or compound text.
    XTextProperty name{};
    ASSERT_NE(XGetWMName(display, *window, &name), 0);
    EXPECT_TRUE(name.encoding == XA_STRING ||
                name.encoding == XInternAtom(display, "COMPOUND_TEXT", False))
        << XGetAtomName(display, name.encoding);
    char** list = nullptr;
    int count = 0;
    std::setlocale(LC_CTYPE, "C.UTF-8");
    ASSERT_EQ(Xutf8TextPropertyToTextList(display, &name, &list, &count), Success);
    std::setlocale(LC_CTYPE, "C");
    ASSERT_EQ(count, 1);
    EXPECT_EQ(std::string(list[0]), "colors.inc \u2014 TINTDECK");
    XFreeStringList(list);
    XFree(name.value);
    // _NET_WM_ICON: width, height, then that many pixels.
    const auto icon = Property(display, *window, "_NET_WM_ICON", XA_CARDINAL);
    ASSERT_TRUE(icon);
    ASSERT_GE(icon->size(), 2 * sizeof(long));
    const long* words = reinterpret_cast<const long*>(icon->data());
    EXPECT_GT(words[0], 0);
    EXPECT_EQ(words[0], words[1]);
    EXPECT_EQ(icon->size(), (2 + words[0] * words[1]) * sizeof(long));
    const auto windowClass = Property(display, *window, "WM_CLASS", XA_STRING);
    ASSERT_TRUE(windowClass);
    EXPECT_EQ(std::string(windowClass->begin(), windowClass->end()),
              std::string("tintdeck\0tintdeck\0", 18));
  } else {
    ADD_FAILURE() << "no window with the viewer's title appeared";
  }

  // Esc browses on, Esc ends the closing countdown; the end of the keys ends the run.
  EXPECT_EQ(write(keys[1], "\x1b\x1b", 2), 2);
  close(keys[1]);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the viewer did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tintdeck
