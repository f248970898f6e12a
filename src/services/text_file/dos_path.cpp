// Resolving and opening a DOS-style file name on this file system.
#include "services/text_file/dos_path.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "services/text_file/failures.hpp"

namespace tintdeck {
namespace {

// The longest full name, drive and separators included, that the system takes.
constexpr std::size_t kMaxPathLength = 129;
constexpr std::string_view kRefusedCharacters = "\"+,:;<=>[]|*?";

char Capital(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Capitals(std::string_view s) {
  std::string upper(s);
  for (char& c : upper) c = Capital(c);
  return upper;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void CheckCharacters(std::string_view rest) {
  for (char c : rest) {
    if (static_cast<uint8_t>(c) < 32 || kRefusedCharacters.find(c) != std::string_view::npos) {
      Fail(kBadFileName);
    }
  }
}

void AddWorkingDirectory(DosPath& path, const std::string& directory) {
  std::size_t i = 0;
  while (i < directory.size()) {
    while (i < directory.size() && directory[i] == '/') ++i;
    const std::size_t end = directory.find('/', i);
    const std::size_t stop = end == std::string::npos ? directory.size() : end;
    if (stop > i) path.components.push_back({directory.substr(i, stop - i), true});
    i = stop;
  }
}

void AddTypedComponents(DosPath& path, std::string_view rest) {
  std::size_t i = 0;
  path.namesDirectory = true;
  while (i <= rest.size()) {
    std::size_t stop = i;
    while (stop < rest.size() && !IsSeparator(rest[stop])) ++stop;
    const std::string_view piece = rest.substr(i, stop - i);
    path.namesDirectory = piece.empty() || piece == "." || piece == "..";
    if (piece == "..") {
      if (path.components.empty()) Fail(kBadFileName);  // would climb above the root
      path.components.pop_back();
    } else if (!piece.empty() && piece != ".") {
      if (piece.front() == '.') Fail(kBadFileName);
      path.components.push_back({Capitals(piece), false});
    }
    i = stop + 1;
  }
}

int OpenErrorNumber(int error, bool directory) {
  switch (error) {
    case ENOENT:
      return directory ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kPathFileAccessError;
    case EBUSY:
    case ETXTBSY:
    // Another holder leases the file (a file server's lock), and the open does not wait.
    case EAGAIN:
      return kPermissionDenied;
    default:
      return kFileNotFound;  // no free descriptor and everything else
  }
}

bool IsAccessRefusal(int error) {
  return error == EACCES || error == EPERM;
}

// The entry of directory dir that the capitalised name stands for: the name
// itself when it exists, else the first entry in byte order that differs from
// it only in letter case; nothing when there is none. A directory that may
// not be searched or listed hides what it holds, which is a refused access
// (75), not a missing file or path.
std::optional<std::string> MatchEntry(int dir, const std::string& name) {
  struct stat info;
  if (fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return name;
  if (IsAccessRefusal(errno)) Fail(kPathFileAccessError);
  const int listing = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0 && IsAccessRefusal(errno)) Fail(kPathFileAccessError);
  if (listing < 0) return std::nullopt;
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return std::nullopt;
  }
  std::optional<std::string> best;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view candidate = entry->d_name;
    if (candidate.size() != name.size() || Capitals(candidate) != name) continue;
    if (!best || candidate < *best) best = std::string(candidate);
  }
  closedir(entries);
  return best;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

DosPath ResolveDosPath(std::string_view name, const std::optional<std::string>& workingDirectory) {
  DosPath path;
  char drive = 'C';
  std::string_view rest = name;
  if (name.size() >= 2 && IsLetter(name[0]) && name[1] == ':') {
    drive = Capital(name[0]);
    rest = name.substr(2);
  }
  const bool absolute = !rest.empty() && IsSeparator(rest.front());
  if (!absolute && drive != 'C') Fail(kDeviceUnavailable);
  CheckCharacters(rest);
  if (!absolute) {
    // A working directory that is gone leaves a path that cannot be found.
    if (workingDirectory) {
      AddWorkingDirectory(path, *workingDirectory);
    } else {
      path.driveMissing = true;
    }
  }
  AddTypedComponents(path, rest);
  path.driveMissing = path.driveMissing || drive != 'C';
  path.dosForm = std::string(1, drive) + ":\\";
  for (std::size_t i = 0; i < path.components.size(); ++i) {
    if (i > 0) path.dosForm += '\\';
    path.dosForm += Capitals(path.components[i].name);
  }
  if (path.dosForm.size() > kMaxPathLength) Fail(kBadFileName);
  return path;
}

int OpenDosPath(const DosPath& path) {
  if (path.driveMissing) Fail(kPathNotFound);
  Descriptor dir(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) Fail(OpenErrorNumber(errno, true));
  const std::size_t directories = path.components.size() - (path.namesDirectory ? 0 : 1);
  for (std::size_t i = 0; i < directories; ++i) {
    const DosPath::Component& component = path.components[i];
    const std::optional<std::string> entry =
        component.exact ? component.name : MatchEntry(dir.Get(), component.name);
    if (!entry) Fail(kPathNotFound);
    const int next = openat(dir.Get(), entry->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (next < 0) Fail(OpenErrorNumber(errno, true));
    dir.Reset(next);
  }
  if (path.namesDirectory) Fail(kPathFileAccessError);  // a directory is no file to read

  const DosPath::Component& last = path.components.back();
  const std::optional<std::string> entry =
      last.exact ? last.name : MatchEntry(dir.Get(), last.name);
  if (!entry) Fail(kFileNotFound);
  Descriptor file(openat(dir.Get(), entry->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) Fail(OpenErrorNumber(errno, false));
  struct stat info;
  if (fstat(file.Get(), &info) != 0) Fail(kPathFileAccessError);
  if (S_ISDIR(info.st_mode)) Fail(kPathFileAccessError);
  return file.Release();
}

}  // namespace tintdeck
