// An X server of a test's own (Xvfb), and the reading of a window's property.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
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

 private:
  pid_t pid_ = -1;
  std::string name_;
};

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

struct CloseDisplay {
  void operator()(::Display* display) const { XCloseDisplay(display); }
};

}  // namespace tintdeck::testing
