// An X server of a test's own (Xvfb), and the reading of a window's property.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// After the others: Xlib defines names such as None and Bool as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tintdeck::testing {

// An X server for this test alone, on the first free display number.
class XServer {
 public:
  XServer() {
    int number[2];
    if (pipe(number) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(number[0]);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(number[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
             "1024x768x24", static_cast<char*>(nullptr));
      _exit(121);
    }
    close(number[1]);
    std::string read;
    char c;
    while (::read(number[0], &c, 1) == 1 && c != '\n') read += c;
    close(number[0]);
    if (!read.empty()) name_ = ":" + read;
  }
  ~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  const std::string& Name() const { return name_; }
  // The server ends at once, as when it crashes or is killed.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// In the child about to become the viewer: its window on this server, its
// sound on no device. The X libraries keep memory the leak checker would
// report; the rest is checked.
inline void UseServerForViewer(const XServer& server) {
  const char* asan = getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
  setenv("DISPLAY", server.Name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

inline std::optional<std::vector<unsigned char>> Property(::Display* display, ::Window window,
                                                          const char* name, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 20, False,
                         type, &actualType, &format, &items, &after, &data) != Success ||
      actualType != type) {
    if (data != nullptr) XFree(data);
    return std::nullopt;
  }
  const std::size_t bytes = format == 32 ? items * sizeof(long) : items * (format / 8);
  std::vector<unsigned char> value(data, data + bytes);
  XFree(data);
  return value;
}

// The top-level window whose _NET_WM_PID is pid and that also meets `ready`
// (mapped, titled: what the test waits for), if there is one yet.
template <class Ready>
std::optional<::Window> WindowOfProcess(::Display* display, pid_t pid, Ready&& ready) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  std::optional<::Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    const auto owner = Property(display, children[i], "_NET_WM_PID", XA_CARDINAL);
    if (owner && owner->size() >= sizeof(long) &&
        *reinterpret_cast<const long*>(owner->data()) == pid && ready(children[i])) {
      found = children[i];
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The viewer's window once it is on the screen.
inline std::optional<::Window> ViewerWindow(::Display* display, pid_t pid) {
  return WindowOfProcess(display, pid, [display](::Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  });
}

// A key press or release sent to the window as the X server would deliver it.
inline void SendKey(::Display* display, ::Window window, KeySym symbol, unsigned int state,
                    bool press) {
  XKeyEvent key{};
  key.display = display;
  key.window = window;
  key.root = DefaultRootWindow(display);
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(display, symbol);
  key.state = state;
  key.type = press ? KeyPress : KeyRelease;
  XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask,
             reinterpret_cast<XEvent*>(&key));
}

// What a window manager sends when the window's close button is pressed.
inline void AskToClose(::Display* display, ::Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

struct CloseDisplay {
  void operator()(::Display* display) const { XCloseDisplay(display); }
};

}  // namespace tintdeck::testing
