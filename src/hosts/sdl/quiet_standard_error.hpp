// Standard error sent nowhere for as long as one of these lives. The libraries
// SDL tries in turn write complaints of their own there where there is no
// display or no sound card (Wayland's "XDG_RUNTIME_DIR is invalid or not set",
// ALSA's "cannot find card '0'" and seven lines more); the user is told once,
// in the program's own words, after this is gone. Only the calling thread
// runs meanwhile.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace tintdeck {

class QuietStandardError {
 public:
  // The saved descriptor is above the standard three, so that none of them
  // is taken while standard error is away.
  QuietStandardError() : saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)) {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0 && nowhere != STDERR_FILENO) close(nowhere);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace tintdeck
