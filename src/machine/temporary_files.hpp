// Files written beside their final names and renamed into place once whole.
// Whatever ends the program before the rename takes them away: an exception
// unwinding through the writer, and SIGINT, SIGTERM or SIGHUP, after which the
// program dies of the signal as it would have.
#pragma once

#include <string>

namespace tintdeck {

class TemporaryFile {
 public:
  // The file at path exists and is the program's until Renamed().
  explicit TemporaryFile(std::string path);
  // Removes the file unless it was renamed into place.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& Path() const { return path_; }
  // The file has its final name now: nothing is left to remove.
  void Renamed();

 private:
  void Forget();

  std::string path_;
  int slot_ = -1;  // where a signal finds it; -1 when the table was full
  bool renamed_ = false;
};

// SIGINT, SIGTERM and SIGHUP remove every temporary file held and then end
// the process as that signal's death. A signal ignored when the program
// started (nohup) stays ignored.
void RemoveTemporaryFilesOnEndSignals();

}  // namespace tintdeck
