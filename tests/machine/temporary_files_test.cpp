// A file half-written beside its final name is removed by whatever ends the
// program before the rename, a signal too, and the file already there stays
// as it was.
#include "machine/temporary_files.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tintdeck {
namespace {

class Folder {
 public:
  Folder() {
    static int made = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tintdeck-temporary-" + std::to_string(getpid()) + "-" + std::to_string(++made));
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return (path_ / name).string();
  }

 private:
  std::filesystem::path path_;
};

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A child holds a temporary file beside the old one when the signal comes.
TEST(TemporaryFiles, AnEndSignalRemovesThemAndThenKills) {
  for (const int sent : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sent);
    const Folder folder;
    const std::string old = folder.Write("sheet.png", "old");
    const std::string part = folder.Write("sheet.png.part-1-0", "half");
    const std::string other = folder.Write("other.gpl.part-1-0", "held by nobody");
    const pid_t child = fork();
    if (child == 0) {
      for (const int end : {SIGINT, SIGTERM, SIGHUP}) signal(end, SIG_DFL);
      RemoveTemporaryFilesOnEndSignals();
      const TemporaryFile held(part);
      raise(sent);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sent);
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_EQ(Contents(old), "old");
    EXPECT_EQ(Contents(other), "held by nobody");
  }
}

// Ignored when the program started (nohup), a signal stays ignored.
TEST(TemporaryFiles, AnIgnoredSignalStaysIgnored) {
  const Folder folder;
  const std::string part = folder.Write("sheet.png.part-1-0", "half");
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGHUP, SIG_IGN);
    RemoveTemporaryFilesOnEndSignals();
    TemporaryFile held(part);
    raise(SIGHUP);
    held.Renamed();
    _exit(7);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(std::filesystem::exists(part));
}

// Unwinding removes a file not renamed; a renamed one is left where it went.
TEST(TemporaryFiles, OnlyARenamedFileOutlivesItsHolder) {
  const Folder folder;
  const std::string dropped = folder.Write("a.part", "half");
  const std::string kept = folder.Write("b.part", "whole");
  { const TemporaryFile held(dropped); }
  {
    TemporaryFile held(kept);
    held.Renamed();
  }
  EXPECT_FALSE(std::filesystem::exists(dropped));
  EXPECT_EQ(Contents(kept), "whole");
}

}  // namespace
}  // namespace tintdeck
