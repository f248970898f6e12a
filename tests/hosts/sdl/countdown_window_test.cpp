// The closing countdown in the real window, on an X server of the test's own
// (Xvfb) with the dummy sound driver: read back from the X server as fast as
// it hands the window's pixels over, the window passes through several of
// the recorder's pictures between the last page and the red screen, in their
// order. The recorder's pictures come from the same run on the virtual host,
// every picture it passes through, scaled to the window as the window scales.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machine/frame_scaler.hpp"
#include "program/program_run.hpp"
#include "services/screen/screen_image.hpp"
#include "support/exec_program.hpp"

// After the others: Xlib defines names such as None and Bool as macros.
#include "hosts/sdl/x_test_server.hpp"

namespace tintdeck {
namespace {

using Clock = std::chrono::steady_clock;
using testing::CloseDisplay;
using testing::Property;
using testing::ViewerWindow;
using testing::XServer;

// The countdown shows at least this many of its circles' pictures: at one
// poll a millisecond its 185 steps span eleven refreshes of 60 Hz (the
// release build shows ten to twelve; the sanitized debug build, whose every
// frame takes tens of milliseconds to scale, five to eight on two cores),
// where a host that let no time pass showed one at most.
constexpr int kFewestStages = 3;

// One picture the recorder's host passed through, by its window pixels.
struct Stage {
  uint64_t pixels = 0;  // a hash of the frame as the window shows it
  TimerPeriods at = 0;  // virtual time
  bool circles = false;
};

uint64_t Fnv(uint64_t hash, uint32_t value) {
  for (int byte = 0; byte < 3; ++byte) {
    hash = (hash ^ ((value >> (8 * byte)) & 0xFF)) * 0x100000001b3ULL;
  }
  return hash;
}

uint64_t PixelsHash(const std::vector<uint32_t>& pixels) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const uint32_t pixel : pixels) hash = Fnv(hash, pixel);
  return hash;
}

uint64_t FrameHash(const RgbImage& image, const FramePlan& plan) {
  FrameScaler scaler;
  std::vector<uint32_t> frame(static_cast<std::size_t>(plan.frame.width) * plan.frame.height);
  scaler.Scale(image.rgb, image.width, image.height, plan, kXrgbPixels, frame.data(),
               plan.frame.width);
  for (uint32_t& pixel : frame) pixel &= 0xFFFFFF;
  return PixelsHash(frame);
}

// The recorder's run: Esc, Esc, and the countdown. Every picture from the
// last page to the one the sweeps begin on, with when it was drawn.
struct RecordedCountdown {
  std::vector<RgbImage> pictures;
  std::vector<TimerPeriods> times;
  std::size_t firstCircles = 0;  // the first picture with a red circle
  RgbImage firstPage;
};

RecordedCountdown RecordCountdown(const std::string& file) {
  ::tintdeck::testing::ProgramRun run;
  RecordedCountdown recorded;
  bool closing = false, swept = false;
  std::optional<std::size_t> tonesBefore;
  run.host.onScreenChanged = [&] {
    if (!closing || swept || run.trace.defaultPaletteAt < 0) return;
    if (!tonesBefore) tonesBefore = run.trace.tones.size();
    if (run.trace.tones.size() > *tonesBefore) {
      swept = true;  // the sweeps hold the last picture
      return;
    }
    recorded.pictures.push_back(ShowScreen(run.host.machine.video));
    recorded.times.push_back(run.host.Now());
  };
  run.host.beforeScriptedKey = [&](const ScriptedKey&) {
    const RgbImage shown = ShowScreen(run.host.machine.video);
    if (recorded.firstPage.width == 0) {
      recorded.firstPage = shown;
      return;
    }
    recorded.pictures.push_back(shown);
    recorded.times.push_back(run.host.Now());
    closing = true;
  };
  run.Type("Esc");
  run.Type("Esc");
  run.Run(file);
  // The palette and the face are drawn the moment the scene begins; every
  // picture after it is one of the circles.
  for (std::size_t i = 0; i < recorded.times.size(); ++i) {
    if (recorded.times[i] > recorded.times.front()) {
      recorded.firstCircles = i;
      break;
    }
  }
  return recorded;
}

// The window's frame as the X server holds it now, 0x00RRGGBB pixels. Only
// copied here, and hashed once it differs from the last: the copies keep
// pace with the window's frames, on a slow (sanitized) build too.
std::optional<std::vector<uint32_t>> WindowPixels(::Display* display, ::Window window,
                                                  const FramePlan& plan) {
  XImage* image = XGetImage(display, window, plan.frame.x, plan.frame.y, plan.frame.width,
                            plan.frame.height, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  std::vector<uint32_t> pixels(static_cast<std::size_t>(plan.frame.width) * plan.frame.height);
  for (int y = 0; y < plan.frame.height; ++y) {
    uint32_t* row = &pixels[static_cast<std::size_t>(y) * plan.frame.width];
    if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst) {
      std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                  static_cast<std::size_t>(plan.frame.width) * 4);
    } else {
      for (int x = 0; x < plan.frame.width; ++x) {
        row[x] = static_cast<uint32_t>(XGetPixel(image, x, y));
      }
    }
    for (int x = 0; x < plan.frame.width; ++x) row[x] &= 0xFFFFFF;
  }
  XDestroyImage(image);
  return pixels;
}

void PressEsc(::Display* display, ::Window window) {
  testing::SendKey(display, window, XK_Escape, 0, true);
  testing::SendKey(display, window, XK_Escape, 0, false);
  XFlush(display);
}

pid_t StartViewer(const std::string& displayName, const std::string& file) {
  const pid_t child = fork();
  if (child != 0) return child;
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);  // a character device: the keys come from the window
  dup2(null, 1);
  dup2(null, 2);
  const char* asan = getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
  setenv("DISPLAY", displayName.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string binary = TINTDECK_BINARY;
  std::string tail = file;
  ::tintdeck::testing::ExecProgram({binary.data(), tail.data(), nullptr});
  _exit(121);
}

struct Capture {
  uint64_t pixels;
  Clock::time_point at;
};

TEST(CountdownWindow, ShowsSeveralOfTheRecordersCirclePicturesInOrder) {
  const std::string file = std::string(TINTDECK_SAMPLES) + "/COLORS.INC";
  const RecordedCountdown recorded = RecordCountdown(file);
  ASSERT_GT(recorded.firstCircles, 0u);
  ASSERT_GT(recorded.pictures.size(), recorded.firstCircles + 100);

  const XServer server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  const std::unique_ptr<::Display, CloseDisplay> connection(XOpenDisplay(server.Name().c_str()));
  ::Display* display = connection.get();
  ASSERT_NE(display, nullptr);
  const pid_t child = StartViewer(server.Name(), file);
  struct EndViewer {
    pid_t pid;
    ~EndViewer() {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  } endViewer{child};
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
  std::optional<::Window> window;
  while (!window && Clock::now() < deadline) {
    window = ViewerWindow(display, child);
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(window) << "no window of the viewer's appeared";
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, *window, &attributes);
  const FramePlan plan = PlanFrame(320, 200, attributes.width, attributes.height);

  std::vector<Stage> stages;
  for (std::size_t i = 0; i < recorded.pictures.size(); ++i) {
    stages.push_back(
        {FrameHash(recorded.pictures[i], plan), recorded.times[i], i >= recorded.firstCircles});
  }
  std::multimap<uint64_t, std::size_t> stageOf;
  for (std::size_t i = 0; i < stages.size(); ++i) stageOf.emplace(stages[i].pixels, i);
  const uint64_t firstPage = FrameHash(recorded.firstPage, plan);
  const std::size_t last = stages.size() - 1;  // the red screen the sweeps begin on

  // Until the window shows a picture, then Esc as each page is complete.
  auto waitFor = [&](uint64_t pixels) {
    while (Clock::now() < deadline) {
      const auto shown = WindowPixels(display, *window, plan);
      if (shown && PixelsHash(*shown) == pixels) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  };
  ASSERT_TRUE(waitFor(firstPage)) << "the first page never showed";
  PressEsc(display, *window);
  ASSERT_TRUE(waitFor(stages.front().pixels)) << "the last page never showed";
  PressEsc(display, *window);
  std::vector<Capture> captures;
  std::vector<uint32_t> previous;
  while (Clock::now() < deadline) {
    // A few copies a frame, and the rest of the processor for the viewer and
    // the X server.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::optional<std::vector<uint32_t>> pixels = WindowPixels(display, *window, plan);
    if (!pixels || *pixels == previous) continue;
    const Clock::time_point at = Clock::now();
    previous = std::move(*pixels);
    captures.push_back({PixelsHash(previous), at});
    if (captures.back().pixels == stages[last].pixels) break;
  }

  // Each capture is one of the recorder's pictures, each no earlier than the one before.
  std::vector<std::optional<std::size_t>> stageShown;
  std::optional<std::size_t> latest;
  for (const Capture& capture : captures) {
    std::optional<std::size_t> stage;
    for (auto [at, end] = stageOf.equal_range(capture.pixels); at != end; ++at) {
      if (!latest || at->second >= *latest) {
        stage = stage ? std::min(*stage, at->second) : at->second;
      }
    }
    if (stage) latest = stage;
    stageShown.push_back(stage);
  }
  EXPECT_EQ(latest, last) << "the window never showed the red screen";
  std::vector<std::size_t> circles;  // capture indices, one per picture seen
  std::size_t unmatched = 0;
  for (std::size_t i = 0; i < captures.size(); ++i) {
    if (!stageShown[i]) {
      ++unmatched;
      continue;
    }
    const std::size_t stage = *stageShown[i];
    if (stages[stage].circles && stage < last &&
        (circles.empty() || *stageShown[circles.back()] != stage)) {
      circles.push_back(i);
    }
  }
  EXPECT_GE(static_cast<int>(circles.size()), kFewestStages)
      << "the window showed " << circles.size() << " of the countdown's pictures";
  // A capture may fall between two parts of one frame's painting.
  EXPECT_LE(unmatched, 1u) << "captures unlike any of the recorder's pictures, of "
                           << captures.size();

  // How the window's moments compare with the recorder's, for the log.
  if (!circles.empty() && latest == last) {
    const std::size_t first = circles.front();
    const auto sinceFirst = [&](std::size_t i) {
      return std::chrono::duration<double, std::milli>(captures[i].at - captures[first].at).count();
    };
    const auto recorderSinceFirst = [&](std::size_t stage) {
      return 1000.0 * static_cast<double>(stages[stage].at - stages[*stageShown[first]].at) /
             kTimerHz;
    };
    std::size_t red = first;
    while (stageShown[red] != last) ++red;
    double furthest = 0;
    for (const std::size_t i : circles) {
      furthest = std::max(furthest, std::abs(sinceFirst(i) - recorderSinceFirst(*stageShown[i])));
    }
    std::printf(
        "countdown: %zu of its pictures seen in %zu captures; from the first of them to the red "
        "screen %.1f ms in the window, %.1f ms in the recorder; at most %.1f ms apart\n",
        circles.size(), captures.size(), sinceFirst(red), recorderSinceFirst(last), furthest);
  }
}

}  // namespace
}  // namespace tintdeck
