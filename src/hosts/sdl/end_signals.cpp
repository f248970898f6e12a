// The self-pipe: write() is one of the few calls a signal handler may make.

#include "hosts/sdl/end_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tintdeck {

namespace {

int pipeFds[2] = {-1, -1};
struct sigaction previousInt {};
struct sigaction previousTerm {};

constexpr char kSignalled = 's';
constexpr char kFinished = 'q';

extern "C" void OnEndSignal(int) {
  const int saved = errno;
  const char byte = kSignalled;
  [[maybe_unused]] const ssize_t written = write(pipeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  struct sigaction action {};
  action.sa_handler = &OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previousInt);
  sigaction(SIGTERM, &action, &previousTerm);
  installed_ = true;
  watcher_ = std::thread([this] { Watch(); });
}

EndSignals::~EndSignals() {
  if (!installed_) return;
  sigaction(SIGINT, &previousInt, nullptr);
  sigaction(SIGTERM, &previousTerm, nullptr);
  const char byte = kFinished;
  [[maybe_unused]] const ssize_t written = write(pipeFds[1], &byte, 1);
  watcher_.join();
  close(pipeFds[0]);
  close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

void EndSignals::Watch() {
  for (;;) {
    char byte = 0;
    const ssize_t got = read(pipeFds[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || byte == kFinished) return;
    onSignal_();
  }
}

}  // namespace tintdeck
