// Include files are read whole through POSIX calls, a regular file only, and
// never more than the reader may hold.
#include "loading/povray_reader/file_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "loading/povray_reader/tokens.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck::povray {
namespace {

std::string Unreadable(int error) {
  return std::string("cannot be read: ") + std::strerror(error);
}

}  // namespace

// Asked of the system without opening the file, so that nothing about it
// changes (a device is never opened).
bool DiskFileSource::CanOpen(const std::string& name) {
  return !name.empty() && ::access(name.c_str(), R_OK) == 0;
}

// A FIFO is opened without waiting for a writer, and then refused.
std::optional<std::string> DiskFileSource::Read(const std::string& name) {
  refusal_.clear();
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) refusal_ = Unreadable(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    refusal_ = S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  char block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) {
      refusal_ = Unreadable(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    if (text.size() + static_cast<std::size_t>(got) > kMostTextBytes) {
      ::close(fd);
      Fail(kOutOfMemory);
    }
    text.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return WithLineFeeds(std::move(text));
}

std::string WithLineFeeds(std::string text) {
  if (text.find('\r') == std::string::npos) return text;
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      text[out++] = '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      text[out++] = text[i];
    }
  }
  text.resize(out);
  return text;
}

}  // namespace tintdeck::povray
