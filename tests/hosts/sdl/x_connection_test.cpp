// The viewer's window on an X server of the test's own (Xvfb), when what is
// outside the program fails or asks for the end at a bad moment:
// - a clipboard reader whose window is gone before the answer: the viewer
//   goes on, and ends as usual when the window is closed;
// - the X server gone, while a page is browsed or while a file is read, or
//   the window destroyed by another client: one line of the viewer's own,
//   and status 1;
// - closing the window or an end signal while a long file is read: the
//   reading ends there (its summary is never said), as a normal end or as the
//   signal's death.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <X11/keysym.h>

#include "hosts/sdl/x_test_server.hpp"
#include "support/exec_program.hpp"

namespace tintdeck {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::CloseDisplay;
using testing::XServer;

// A reading that runs to the bound of its work: seconds of processor time, which
// the end asked for must cut short.
constexpr const char* kLongReading =
    "#declare Gold = rgb <0.8, 0.5, 0.2>;\n"
    "#for (A, 1, 1000) #for (B, 1, 1000) #for (C, 1, 1000) #end #end #end\n";
constexpr const char* kShortLibrary =
    "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n"
    "#declare Tomato = color red 1.000000 green 0.388235 blue 0.278431\r\n";

struct Outcome {
  bool exited = false;
  int status = -1;  // the exit status, or the signal's number
  std::string errors;
};

// One viewer on its own server: `act` runs once its window is on the screen.
class ViewerRun {
 public:
  explicit ViewerRun(const std::string& library, bool modern) {
    folder_ = fs::temp_directory_path() /
              ("tintdeck-xconn-" + std::to_string(getpid()) + "-" + std::to_string(++made_));
    fs::create_directories(folder_);
    std::ofstream(folder_ / "lib.inc", std::ios::binary) << library;
    if (server_.Name().empty()) return;
    child_ = fork();
    if (child_ == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(120);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(open("errors", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      testing::UseServerForViewer(server_);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (const int end : {SIGINT, SIGTERM, SIGHUP}) signal(end, SIG_DFL);
      std::string binary = TINTDECK_BINARY, option = "--modern", file = "lib.inc";
      if (modern) {
        testing::ExecProgram({binary.data(), option.data(), file.data(), nullptr});
      } else {
        testing::ExecProgram({binary.data(), file.data(), nullptr});
      }
      _exit(121);
    }
    display_.reset(XOpenDisplay(server_.Name().c_str()));
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (display_ && !window_ && Clock::now() < deadline) {
      window_ = testing::ViewerWindow(display_.get(), child_);
      if (!window_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~ViewerRun() {
    if (child_ > 0 && waitpid(child_, nullptr, WNOHANG) == 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  ViewerRun(const ViewerRun&) = delete;
  ViewerRun& operator=(const ViewerRun&) = delete;

  bool Shown() const { return window_.has_value(); }
  ::Display* Connection() const { return display_.get(); }
  ::Window Window() const { return *window_; }
  pid_t Pid() const { return child_; }
  void KillServer() {
    display_.reset();
    server_.Kill();
  }
  bool Running() const { return waitpid(child_, nullptr, WNOHANG) == 0; }

  // However it was asked, the viewer ends well before this.
  Outcome End() {
    Outcome outcome;
    int status = 0;
    const auto endBy = Clock::now() + std::chrono::seconds(60);
    while (waitpid(child_, &status, WNOHANG) == 0) {
      if (Clock::now() > endBy) {
        kill(child_, SIGKILL);
        waitpid(child_, &status, 0);
        ADD_FAILURE() << "the viewer did not end";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    child_ = -1;
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    std::ifstream errors(folder_ / "errors", std::ios::binary);
    outcome.errors.assign(std::istreambuf_iterator<char>(errors), {});
    return outcome;
  }
  const std::string& ServerName() const { return server_.Name(); }

 private:
  static inline int made_ = 0;
  XServer server_;
  fs::path folder_;
  pid_t child_ = -1;
  std::unique_ptr<::Display, CloseDisplay> display_;
  std::optional<::Window> window_;
};

// Asks for the clipboard on behalf of a window that is gone by the time the
// viewer answers: the server is held while the request is made and the
// window destroyed, so the answer always comes too late.
void AskForClipboardAndVanish(::Display* display) {
  const ::Window requestor =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XGrabServer(display);
  XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False),
                    XInternAtom(display, "UTF8_STRING", False),
                    XInternAtom(display, "TINTDECK_TEST", False), requestor, CurrentTime);
  XConvertSelection(display, XA_PRIMARY, XInternAtom(display, "UTF8_STRING", False),
                    XInternAtom(display, "TINTDECK_TEST", False), requestor, CurrentTime);
  XDestroyWindow(display, requestor);
  XUngrabServer(display);
  XSync(display, False);
}

void CopyTheColour(::Display* display, ::Window window) {
  testing::SendKey(display, window, XK_Control_L, 0, true);
  testing::SendKey(display, window, XK_c, ControlMask, true);
  testing::SendKey(display, window, XK_c, ControlMask, false);
  testing::SendKey(display, window, XK_Control_L, ControlMask, false);
  XSync(display, False);
}

// Whether the selection's owner answered a live requestor with the text.
bool SelectionAnswered(::Display* display, Atom selection) {
  const ::Window requestor =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = XInternAtom(display, "TINTDECK_TEST", False);
  XConvertSelection(display, selection, XInternAtom(display, "UTF8_STRING", False), property,
                    requestor, CurrentTime);
  XFlush(display);
  bool answered = false;
  const auto giveUp = Clock::now() + std::chrono::seconds(20);
  while (!answered && Clock::now() < giveUp) {
    XEvent event;
    if (XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event)) {
      answered = event.xselection.property == property;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XDestroyWindow(display, requestor);
  XSync(display, False);
  return answered;
}

// Whether the viewer's event loop answers the window manager's ping: it
// runs, with everything it does to the window's connection in place.
bool AnswersPing(::Display* display, ::Window window) {
  const ::Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XEvent ping{};
  ping.xclient.type = ClientMessage;
  ping.xclient.window = window;
  ping.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  ping.xclient.format = 32;
  ping.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "_NET_WM_PING", False));
  ping.xclient.data.l[1] = 4242;
  ping.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &ping);
  XFlush(display);
  const auto giveUp = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < giveUp) {
    XEvent event;
    while (XCheckTypedWindowEvent(display, root, ClientMessage, &event)) {
      if (event.xclient.data.l[1] == 4242) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(XConnection, AClipboardReaderThatVanishesIsIgnored) {
  ViewerRun run(kShortLibrary, false);
  ASSERT_TRUE(run.Shown()) << "the viewer's window never showed";
  ::Display* display = run.Connection();
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  // The browser starts on the cell after the last colour: Left is Tomato.
  testing::SendKey(display, run.Window(), XK_Left, 0, true);
  testing::SendKey(display, run.Window(), XK_Left, 0, false);
  // The viewer owns the clipboard once it answers a reader.
  bool owned = false;
  const auto giveUp = Clock::now() + std::chrono::seconds(30);
  while (!owned && Clock::now() < giveUp) {
    CopyTheColour(display, run.Window());
    owned = SelectionAnswered(display, clipboard);
  }
  ASSERT_TRUE(owned);
  for (int i = 0; i < 3; ++i) AskForClipboardAndVanish(display);
  EXPECT_TRUE(SelectionAnswered(display, clipboard));
  EXPECT_TRUE(run.Running());
  testing::AskToClose(display, run.Window());
  const Outcome outcome = run.End();
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
}

TEST(XConnection, TheServerGoneEndsTheViewerWithALineOfItsOwn) {
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "while a file is read" : "while a page is browsed");
    ViewerRun run(reading ? kLongReading : kShortLibrary, reading);
    ASSERT_TRUE(run.Shown()) << "the viewer's window never showed";
    ASSERT_TRUE(AnswersPing(run.Connection(), run.Window()));
    const std::string name = run.ServerName();
    run.KillServer();
    const Outcome outcome = run.End();
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "tintdeck: the connection to the X display " + name + " was lost\n");
  }
}

// Another client may destroy the window: what the server then refuses the
// viewer ends it the same way, said once.
TEST(XConnection, AWindowDestroyedUnderTheViewerEndsItWithALineOfItsOwn) {
  ViewerRun run(kShortLibrary, false);
  ASSERT_TRUE(run.Shown()) << "the viewer's window never showed";
  ASSERT_TRUE(AnswersPing(run.Connection(), run.Window()));
  XDestroyWindow(run.Connection(), run.Window());
  XSync(run.Connection(), False);
  const Outcome outcome = run.End();
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, 1);
  const std::string start = "tintdeck: the X server refused the window's request ";
  EXPECT_EQ(outcome.errors.substr(0, start.size()), start) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
}

TEST(XConnection, TheEndAskedForWhileAFileIsReadCutsTheReadingShort) {
  struct Case {
    const char* what;
    int signal;  // 0: the window is closed
  };
  for (const Case& c : {Case{"the window closed", 0}, Case{"SIGINT", SIGINT},
                        Case{"SIGTERM", SIGTERM}, Case{"SIGHUP", SIGHUP}}) {
    SCOPED_TRACE(c.what);
    ViewerRun run(kLongReading, true);
    ASSERT_TRUE(run.Shown()) << "the viewer's window never showed";
    ASSERT_TRUE(AnswersPing(run.Connection(), run.Window()));
    if (c.signal == 0) {
      testing::AskToClose(run.Connection(), run.Window());
    } else {
      kill(run.Pid(), c.signal);
    }
    const Outcome outcome = run.End();
    EXPECT_EQ(outcome.exited, c.signal == 0);
    EXPECT_EQ(outcome.status, c.signal);
    // The summary comes only once the whole file is read.
    EXPECT_EQ(outcome.errors, "");
  }
}

}  // namespace
}  // namespace tintdeck
