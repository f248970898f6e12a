// A machine on a host that never waits, a trace that keeps what it is told,
// and a scratch directory: what the tests of the file services and of the
// loading loop run on.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/host.hpp"
#include "machine/machine.hpp"
#include "machine/trace_sink.hpp"

namespace tintdeck::testing {

// Nothing under test here should ever wait; a wait that would block is a fault.
class NeverWaitingHost : public Host {
 public:
  void WaitUntil(const std::function<bool()>& ready) override {
    if (!ready()) throw std::logic_error("the program waited on a host that never moves");
  }
  void NoteEmptyPoll() override {}
  void CheckEndRequest() override {
    if (endRequested) throw EndRequested{};
  }
  bool KeysFromStandardInput() const override { return false; }
  std::optional<uint8_t> ReadStandardInputByte() override { return std::nullopt; }
  void ScreenChanged() override { ++screenChanges; }

  bool endRequested = false;
  int screenChanges = 0;
};

class RecordingTrace : public TraceSink {
 public:
  void FailureRaised(int number) override { failures.push_back(number); }
  void ProgramEnded(std::string_view reason, int status) override {
    ends.emplace_back(std::string(reason), status);
  }
  std::vector<int> failures;
  std::vector<std::pair<std::string, int>> ends;
};

// The host comes first: the machine keeps a reference to it.
struct TestMachine {
  TestMachine() { machine.trace = &trace; }
  NeverWaitingHost host;
  RecordingTrace trace;
  Machine machine{host};
};

// A fresh directory under /tmp, removed with everything in it. Its name has
// digits only, so that no other entry of /tmp differs from it in letter case
// alone: the program looks the capitalised name up case-blind.
class TempDir {
 public:
  TempDir() {
    for (int attempt = 0;; ++attempt) {
      path_ = std::filesystem::path("/tmp") /
              ("tintdeck-" + std::to_string(getpid()) + "-" + std::to_string(attempt));
      if (mkdir(path_.c_str(), 0700) == 0) break;
      if (errno != EEXIST) throw std::runtime_error("cannot make a scratch directory");
    }
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes the bytes exactly as given; returns the file's absolute path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tintdeck::testing
