// The real binary, as a user would run it, on SDL's offscreen video driver and
// its disk audio driver: what it showed cannot be seen here, but how it ended
// and what it played can.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/sdl/sweep_lengths.hpp"
#include "support/exec_program.hpp"

namespace tintdeck {
namespace {

namespace fs = std::filesystem;
using testing::FindClosingSweeps;
using testing::PeriodsAsSamples;
using testing::ReadRawSamples;
using testing::SoundStretches;

struct Launch {
  std::vector<std::string> arguments{};
  std::string videoDriver = "offscreen";
  std::string audioDriver = "disk";
  // No desktop at all: no X or Wayland display, no runtime folder, and SDL
  // left to find a video driver by itself.
  bool noDesktop = false;
  std::vector<std::pair<std::string, std::string>> environment{};
  // Keys written to a pipe on standard input; without them standard input is
  // /dev/null, a character device, and the (silent) keyboard is used.
  std::optional<std::string> pipedKeys{};
  bool keepPipeOpen = false;
  std::optional<std::chrono::milliseconds> terminateAfter{};
};

struct Outcome {
  bool exited = false;
  int status = -1;
  std::string errors;
  std::vector<int16_t> audio;
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() /
                 ("tintdeck-e2e-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(directory_ / name, std::ios::binary) << text;
  }

  Outcome Start(const Launch& run) {
    const std::string audioFile = (directory_ / "audio.raw").string();
    const std::string errorFile = (directory_ / "errors.txt").string();
    int keys[2] = {-1, -1};
    if (run.pipedKeys) {
      EXPECT_EQ(pipe(keys), 0);
    }
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(directory_.c_str()) != 0) _exit(120);
      if (run.pipedKeys.has_value()) {
        dup2(keys[0], 0);
        close(keys[0]);
        close(keys[1]);
      } else {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
      }
      const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(errors, 2);
      // Under the sanitizers the video drivers' own libraries report leaks we
      // cannot mend; everything else is still checked.
      // Later options win, so this holds whatever the caller's options say.
      const char* asan = getenv("ASAN_OPTIONS");
      const std::string options = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
      setenv("ASAN_OPTIONS", options.c_str(), 1);
      setenv("SDL_VIDEODRIVER", run.videoDriver.c_str(), 1);
      setenv("SDL_AUDIODRIVER", run.audioDriver.c_str(), 1);
      if (run.noDesktop) {
        for (const char* name :
             {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
          unsetenv(name);
      }
      for (const auto& [name, value] : run.environment) setenv(name.c_str(), value.c_str(), 1);
      setenv("SDL_DISKAUDIOFILE", audioFile.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(TINTDECK_BINARY)};
      for (const std::string& argument : run.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      tintdeck::testing::ExecProgram(std::move(argv));
      _exit(121);
    }
    if (run.pipedKeys) {
      close(keys[0]);
      const std::string& text = *run.pipedKeys;
      EXPECT_EQ(write(keys[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
      if (!run.keepPipeOpen) close(keys[1]);
    }
    if (run.terminateAfter) {
      std::this_thread::sleep_for(*run.terminateAfter);
      kill(child, SIGTERM);
    }
    Outcome outcome = Wait(child, std::chrono::seconds(30));
    if (run.pipedKeys && run.keepPipeOpen) close(keys[1]);
    std::ifstream errors(errorFile);
    outcome.errors.assign(std::istreambuf_iterator<char>(errors), {});
    if (auto audio = ReadRawSamples(audioFile)) outcome.audio = std::move(*audio);
    return outcome;
  }

  static Outcome Wait(pid_t child, std::chrono::seconds limit) {
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the program did not end";
        return outcome;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    outcome.exited = WIFEXITED(status);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return outcome;
  }

  fs::path directory_;
};

TEST_F(EndToEnd, TheSampleLibraryBrowsedWithEscFromAPipe) {
  fs::copy_file(fs::path(TINTDECK_SAMPLES) / "COLORS.INC", directory_ / "COLORS.INC");
  // Esc for each browser; the closing scene's first key check then ends the
  // program with a key or with the end of the input.
  const Outcome outcome = Start({.pipedKeys = std::string("\x1b\x1b\x1b")});
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_FALSE(outcome.audio.empty());
}

TEST_F(EndToEnd, TheClosingSweepsLastTheirTonePeriodsInTheWrittenSamples) {
  // One colour: no browser, straight to the closing scene, which runs its whole
  // countdown with the sweeps since no key is pressed.
  WriteFile("ONE.INC", "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n");
  const Outcome outcome = Start({.arguments = {"ONE.INC"}});
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, 0);
  const auto sweeps = FindClosingSweeps(SoundStretches(outcome.audio));
  ASSERT_TRUE(sweeps.has_value());
  // The disk driver writes 48000 samples a second, mono. Each period's edges
  // lie at whole samples rounded down from their exact places, so a stretch
  // is within one sample of its exact length, on a busy machine too: the tone
  // clock waits for a program the host keeps off the processor, and the sound
  // waits for the tone clock.
  EXPECT_NEAR(sweeps->rising, PeriodsAsSamples(61, 48000), 1.0);
  EXPECT_NEAR(sweeps->pause, PeriodsAsSamples(165, 48000), 1.0);
  EXPECT_NEAR(sweeps->falling, PeriodsAsSamples(51, 48000), 1.0);
}

TEST_F(EndToEnd, WithoutADisplayTheProgramTakesItsFailurePath) {
  fs::copy_file(fs::path(TINTDECK_SAMPLES) / "COLORS.INC", directory_ / "COLORS.INC");
  const Outcome outcome = Start({.videoDriver = "no-such-driver", .pipedKeys = std::string("x")});
  EXPECT_TRUE(outcome.exited);
  // The error exit ends the program after its key; how it reports the failure
  // in the status is the program's own affair.
  EXPECT_TRUE(outcome.status == 0 || outcome.status == 5) << outcome.status;
  const auto first = outcome.errors.find("tintdeck: no display: ");
  ASSERT_NE(first, std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.errors.find("tintdeck: no display: ", first + 1), std::string::npos);
}

// Every line on standard error is the program's own: its notices and its
// error report, never a line of a library it uses.
std::vector<std::string> LinesNotOurs(const std::string& errors) {
  std::vector<std::string> strays;
  std::size_t from = 0;
  while (from < errors.size()) {
    const std::size_t end = std::min(errors.find('\n', from), errors.size());
    std::string line = errors.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // the report's DOS line ends
    if (!line.empty() && line.rfind("tintdeck: ", 0) != 0 &&
        line.rfind("Illegal function call in module TINTDECK", 0) != 0) {
      strays.push_back(line);
    }
    from = end + 1;
  }
  return strays;
}

TEST_F(EndToEnd, WithoutADesktopOrASoundCardOnlyTheProgramsOwnLinesAreShown) {
  fs::copy_file(fs::path(TINTDECK_SAMPLES) / "COLORS.INC", directory_ / "COLORS.INC");
  // Wayland's library complains of the missing runtime folder; ALSA's of a
  // configuration that names a card there is none of.
  WriteFile("asound.conf", "pcm.!default { type hw card 7 }\n");
  struct Case {
    const char* what;
    Launch run;
    const char* notice;
  };
  const Case cases[] = {
      {"no display", {.noDesktop = true, .pipedKeys = std::string("x")}, "tintdeck: no display: "},
      {"no sound card",
       {.audioDriver = "alsa",
        .environment = {{"ALSA_CONFIG_PATH", (directory_ / "asound.conf").string()}},
        .pipedKeys = std::string("\x1b\x1b\x1b")},
       "tintdeck: no sound: "},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Start(c.run);
    EXPECT_TRUE(outcome.exited) << c.what;
    EXPECT_EQ(LinesNotOurs(outcome.errors), std::vector<std::string>{}) << c.what << ":\n"
                                                                        << outcome.errors;
    const std::size_t notice = outcome.errors.find(c.notice);
    EXPECT_NE(notice, std::string::npos) << c.what << ":\n" << outcome.errors;
    EXPECT_EQ(outcome.errors.find(c.notice, notice + 1), std::string::npos) << c.what;
  }
}

TEST_F(EndToEnd, SigtermEndsAReadThatNeverEnds) {
  fs::copy_file(fs::path(TINTDECK_SAMPLES) / "COLORS.INC", directory_ / "COLORS.INC");
  // The pipe stays open and empty: the browser's read would wait forever.
  const Outcome outcome = Start({.pipedKeys = std::string(),
                                 .keepPipeOpen = true,
                                 .terminateAfter = std::chrono::milliseconds(800)});
  // It ends as SIGTERM's death, which a shell shows as 143.
  EXPECT_FALSE(outcome.exited);
  EXPECT_EQ(outcome.status, -SIGTERM);
}

TEST_F(EndToEnd, SigtermEndsTheClosingSweep) {
  WriteFile("ONE.INC", "#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n");
  const Outcome outcome =
      Start({.arguments = {"ONE.INC"}, .terminateAfter = std::chrono::milliseconds(300)});
  EXPECT_FALSE(outcome.exited);
  EXPECT_EQ(outcome.status, -SIGTERM);
}

}  // namespace
}  // namespace tintdeck
