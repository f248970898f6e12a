// One run of a built program as a user starts it: its arguments, standard
// input from a pipe, its own folder and environment; what it wrote on
// standard output and standard error and how it ended.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/exec_program.hpp"

namespace tintdeck::testing {

struct ProcessRun {
  std::string binary;
  std::vector<std::string> arguments{};
  std::filesystem::path directory{};
  std::vector<std::pair<std::string, std::string>> environment{};
  // Bytes on standard input; the pipe closes after them unless it is kept open.
  std::string input{};
  bool keepInputOpen = false;
  // Signals sent one after the other once the program has said this much on
  // standard error.
  std::vector<int> signals{};
  std::string signalAfter{};
  // Bytes written on standard input after the signals.
  std::string inputAfterSignals{};
  // A signal the program finds ignored when it starts (as nohup leaves SIGHUP).
  std::optional<int> ignoredAtStart{};
  // Standard output and error closed, as a launcher may leave them (>&- 2>&-).
  bool outputsClosed = false;
  // A file or device standard output goes to instead (/dev/full), when not empty.
  std::string outputTo{};
  // Standard output (1) or error (2) a pipe whose reader has gone (head -1).
  std::optional<int> brokenPipeOn{};
};

struct ProcessOutcome {
  bool exited = false;  // ended by exit; otherwise by a signal
  int status = -1;      // the exit status, or the signal's number
  std::string out;
  std::string errors;
};

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

inline ProcessOutcome RunProcess(const ProcessRun& run) {
  const std::filesystem::path outFile = run.directory / ".stdout";
  const std::filesystem::path errorFile = run.directory / ".stderr";
  int input[2];
  EXPECT_EQ(pipe(input), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(run.directory.c_str()) != 0) _exit(120);
    dup2(input[0], 0);
    close(input[0]);
    close(input[1]);
    const std::string outPath = run.outputTo.empty() ? outFile.string() : run.outputTo;
    dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    if (run.outputsClosed) {
      close(1);
      close(2);
    }
    if (int broken[2]; run.brokenPipeOn && pipe(broken) == 0) {
      close(broken[0]);
      dup2(broken[1], *run.brokenPipeOn);
      close(broken[1]);
    }
    // SDL's drivers keep memory the leak checker would report; the rest is checked.
    const char* asan = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(),
           1);
    for (const auto& [name, value] : run.environment) setenv(name.c_str(), value.c_str(), 1);
    // Whatever this test was started under, the program starts as from a terminal.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int end : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(end, SIG_DFL);
    if (run.ignoredAtStart) signal(*run.ignoredAtStart, SIG_IGN);
    std::vector<char*> argv{const_cast<char*>(run.binary.c_str())};
    for (const std::string& argument : run.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ExecProgram(std::move(argv));
    _exit(121);
  }
  close(input[0]);
  if (!run.input.empty()) {
    EXPECT_EQ(write(input[1], run.input.data(), run.input.size()),
              static_cast<ssize_t>(run.input.size()));
  }
  if (!run.keepInputOpen) close(input[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool signalled = false;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << run.binary << " did not end";
      break;
    }
    if (!run.signals.empty() && !signalled &&
        ReadWhole(errorFile).find(run.signalAfter) != std::string::npos) {
      for (const int sent : run.signals) kill(child, sent);
      signalled = true;
      if (!run.inputAfterSignals.empty()) {
        EXPECT_EQ(write(input[1], run.inputAfterSignals.data(), run.inputAfterSignals.size()),
                  static_cast<ssize_t>(run.inputAfterSignals.size()));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (run.keepInputOpen) close(input[1]);
  ProcessOutcome outcome;
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  outcome.out = ReadWhole(outFile);
  outcome.errors = ReadWhole(errorFile);
  return outcome;
}

// A folder of its own for one test's runs, removed at the end.
class ProcessFolder {
 public:
  ProcessFolder() {
    static int made = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tintdeck-apps-" + std::to_string(getpid()) + "-" + std::to_string(++made));
    std::filesystem::create_directories(path_);
  }
  ~ProcessFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tintdeck::testing
