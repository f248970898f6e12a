// The standard descriptors kept taken, and output that could not be written
// reported as a failure instead of a success.
#include "hosts/command_line/standard_streams.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tintdeck {

void ReserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is fd itself, since those below it are taken.
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

std::optional<int> WriteErrorOf(std::string_view program, TextSink out, TextSink errors) {
  if (out.Flush()) return std::nullopt;
  const int reason = errno;
  errors << program << ": write error";
  if (reason != 0) errors << ": " << std::strerror(reason);
  errors << "\n";
  return kWriteErrorStatus;
}

void TakeBrokenPipesAsWriteErrors() {
  signal(SIGPIPE, SIG_IGN);
}

int StatusAfterMessages(std::string_view program, int status, TextSink out, TextSink errors) {
  // The program's own words go through errors, the libraries' through stdio.
  if (errors.Flush() && std::ferror(stderr) == 0) return status;
  out << program << ": write error on standard error";
  // A pipe nobody reads any more says so when polled; the reason of any other
  // failure is gone by now.
  pollfd watched{STDERR_FILENO, POLLOUT, 0};
  if (poll(&watched, 1, 0) == 1 && (watched.revents & POLLERR) != 0) {
    out << ": " << std::strerror(EPIPE);
  }
  out << "\n";
  out.Flush();
  return status == 0 ? kWriteErrorStatus : status;
}

}  // namespace tintdeck
