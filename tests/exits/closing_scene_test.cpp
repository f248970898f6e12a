// The closing scene: the face drawn over the grid with the default palette,
// the countdown of red circles, the sweeps at radius 15, and the ways it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "program/program_run.hpp"
#include "services/sound_keys_clock/tick_clock.hpp"

namespace tintdeck::testing {
namespace {

constexpr uint8_t kBlack = 0, kRed = 4, kLightRed = 12, kYellow = 14, kWhite = 15;
constexpr std::size_t kAllCircles = 2 * 201;  // two circles for every radius 200..0

// Watches the screen from the default palette on: the finished face, then one
// record per countdown circle with the pixels it changed.
struct ClosingWatch {
  struct Circle {
    TimerPeriods time;
    std::vector<std::pair<int, int>> changed;
  };

  explicit ClosingWatch(ProgramRun& run) : run(run) {
    run.host.onScreenChanged = [this] { OnChange(); };
  }

  void OnChange() {
    const VideoState& video = run.Video();
    if (run.trace.defaultPaletteAt < 0 || video.mode != ScreenMode::Graphics) return;
    if (!face) {
      // The lens fill is the face's last stroke; (160, 109) was frame or yellow before.
      if (video.Pixel(160, 109) == kRed) {
        face = video;
        last = video.pixels;
      }
      return;
    }
    Circle circle{run.host.Now(), {}};
    for (int i = 0; i < VideoState::kWidth * VideoState::kHeight; ++i) {
      if (video.pixels[i] != last[i])
        circle.changed.emplace_back(i % VideoState::kWidth, i / VideoState::kWidth);
    }
    last = video.pixels;
    circles.push_back(std::move(circle));
  }

  // The radius of circle record k: two per step, centres (160, 100) then (160, 99).
  static int RadiusOf(std::size_t k) { return 200 - static_cast<int>(k / 2); }
  TimerPeriods StepTime(int radius) const { return circles.at(2 * (200 - radius)).time; }

  ProgramRun& run;
  std::optional<VideoState> face;
  std::array<uint8_t, VideoState::kWidth * VideoState::kHeight> last{};
  std::vector<Circle> circles;
};

// 192 colours fill the grid down to row 11, under the face's left half.
std::string GridUnderTheFace(const ColorFolder& folder) {
  return folder.Write("COLORS.INC", GeneratedFile(192));
}

struct ClosingRun {
  explicit ClosingRun(const ColorFolder& folder) : watch(run) {
    run.Type("Esc");  // the end-of-file browser
    file = GridUnderTheFace(folder);
  }
  void Go() { run.Run(file); }

  ProgramRun run;
  ClosingWatch watch;
  std::string file;
};

TimerPeriods LastToneQueuedAt(const ProgramRun& run) {
  return run.trace.tones.back().time;
}

class ClosingScene : public ::testing::Test {
 protected:
  void SetUp() override {
    closing.Go();
    ASSERT_TRUE(closing.watch.face.has_value());
    ASSERT_TRUE(closing.run.trace.beforeFace.has_value());
  }
  const VideoState& Face() const { return *closing.watch.face; }
  uint8_t Before(int x, int y) const {
    return (*closing.run.trace.beforeFace)[VideoState::kWidth * y + x];
  }

  ColorFolder folder;
  ClosingRun closing{folder};
};

TEST_F(ClosingScene, RestoresTheDefaultPaletteAndDrawsTheFaceOverTheGrid) {
  const VideoState& face = Face();
  EXPECT_EQ(face.palette, DefaultPalette());
  // Everything the face changed lies in its ellipse's span, which it reaches.
  int left = 320, right = -1, top = 200, bottom = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (face.Pixel(x, y) == Before(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(left, 145);
  EXPECT_EQ(right, 175);
  EXPECT_EQ(top, 88);
  EXPECT_EQ(bottom, 112);
  for (auto [x, y] : {std::pair{145, 100}, {175, 100}, {160, 88}, {160, 112}}) {
    EXPECT_EQ(face.Pixel(x, y), kYellow) << x << "," << y;
  }
  // The yellow fill paints over the swatches, the cell edges and the grid's frame.
  for (auto [x, y] : {std::pair{152, 103}, {146, 104}, {158, 89}, {148, 100}, {160, 95}}) {
    EXPECT_NE(Before(x, y), kYellow) << x << "," << y;
    EXPECT_EQ(face.Pixel(x, y), kYellow) << x << "," << y;
  }
  EXPECT_EQ(Before(152, 103), 176);  // the swatch of cell (15, 10)
}

TEST_F(ClosingScene, EyesAreWhiteInBlackRingsWithBlackPupils) {
  const VideoState& face = Face();
  for (int eye : {154, 166}) {
    EXPECT_EQ(face.Pixel(eye - 5, 95), kBlack) << eye;
    EXPECT_EQ(face.Pixel(eye + 5, 95), kBlack) << eye;
    EXPECT_EQ(face.Pixel(eye, 91), kBlack) << eye;
    EXPECT_EQ(face.Pixel(eye, 99), kBlack) << eye;
    EXPECT_EQ(face.Pixel(eye, 92), kWhite) << eye;
  }
  for (int pupil : {156, 164}) {
    for (int dx = -2; dx <= 2; ++dx) EXPECT_EQ(face.Pixel(pupil + dx, 96), kBlack) << pupil << dx;
  }
  EXPECT_EQ(face.Pixel(151, 95), kWhite);
  EXPECT_EQ(face.Pixel(169, 95), kWhite);
}

TEST_F(ClosingScene, TheMouthIsTwoLightRedArcsAroundAnEighteenPixelRedLens) {
  const VideoState& face = Face();
  std::set<std::pair<int, int>> lens;
  for (int x : {155, 156, 164, 165}) lens.insert({x, 108});
  for (int x = 156; x <= 164; ++x) lens.insert({x, 109});
  for (int x = 158; x <= 162; ++x) lens.insert({x, 110});
  ASSERT_EQ(lens.size(), 18u);
  for (int y = 88; y <= 112; ++y) {
    for (int x = 145; x <= 175; ++x) {
      EXPECT_EQ(face.Pixel(x, y) == kRed, lens.count({x, y}) == 1) << x << "," << y;
    }
  }
  for (auto [x, y] :
       {std::pair{150, 100}, {157, 108}, {163, 108}, {170, 102}, {160, 111}, {152, 104}}) {
    EXPECT_EQ(face.Pixel(x, y), kLightRed) << x << "," << y;
  }
}

TEST_F(ClosingScene, WithoutAKeyEndsAfterTheStepForZero) {
  const auto& circles = closing.watch.circles;
  ASSERT_EQ(circles.size(), kAllCircles);
  EXPECT_EQ(closing.run.status, 0);
  EXPECT_EQ(closing.run.trace.endReason, "closing");
  // Radius 200 shows only a corner pixel of each circle, radius 0 a single pixel.
  using Pixels = std::vector<std::pair<int, int>>;
  EXPECT_EQ(circles[0].changed, (Pixels{{0, 0}}));
  EXPECT_EQ(circles[1].changed, (Pixels{{0, 199}}));
  for (std::size_t k = kAllCircles - 2; k < kAllCircles; ++k) {
    for (auto [x, y] : circles[k].changed) {
      EXPECT_EQ(x, 160);
      EXPECT_EQ(y, k % 2 == 0 ? 100 : 99);
    }
  }
  const VideoState& video = closing.run.Video();
  EXPECT_EQ(video.Pixel(160, 100), kRed);
  EXPECT_EQ(video.Pixel(160, 99), kRed);
  // Each circle reaches its radius to the right of its centre.
  for (int radius = 1; radius < 160; ++radius) {
    const auto& changed = circles[2 * (200 - radius)].changed;
    const bool reaches =
        std::find(changed.begin(), changed.end(), std::pair{160 + radius, 100}) != changed.end();
    EXPECT_TRUE(reaches ||
                (*closing.run.trace.beforeFace)[VideoState::kWidth * 100 + 160 + radius] == kRed)
        << radius;
  }
}

TEST_F(ClosingScene, TheLastSixteenStepsEachWaitOneClockTick) {
  const ClosingWatch& watch = closing.watch;
  ASSERT_EQ(watch.circles.size(), kAllCircles);
  // Both circles of a step are drawn at once.
  for (std::size_t k = 0; k < kAllCircles; k += 2) {
    ASSERT_EQ(watch.circles[k].time, watch.circles[k + 1].time) << k;
  }
  for (int radius = 13; radius >= 0; --radius) {
    EXPECT_NEAR(watch.StepTime(radius) - watch.StepTime(radius + 1), kSystemTick, 2) << radius;
  }
  EXPECT_NEAR(closing.run.trace.endedAt - watch.StepTime(0), kSystemTick, kTimerHz / 1000 + 2);
  // Step 15 waits its tick after the sleep, so steps 15 to 0 take sixteen ticks.
  const double lastSixteen = Seconds(closing.run.trace.endedAt - watch.StepTime(14) + kSystemTick);
  EXPECT_GT(lastSixteen, 0.85);
  EXPECT_LT(lastSixteen, 1.0);
  // The outer steps follow each other without waiting for the clock.
  EXPECT_LT(Seconds(watch.StepTime(16) - watch.StepTime(200)), 0.25);
}

TEST_F(ClosingScene, SoundsTheSweepsAtRadiusFifteenThenSleepsASecond) {
  const ProgramRun& run = closing.run;
  std::vector<RecordingTrace::Tone> tones;
  for (const auto& tone : run.trace.tones) {
    if (tone.time >= run.trace.defaultPaletteAt) tones.push_back(tone);
  }
  ASSERT_EQ(tones.size(), 61u + 1u + 51u);
  for (int i = 0; i < 61; ++i) {
    EXPECT_EQ(tones[i].frequency, 1000 + 25 * i);
    EXPECT_EQ(tones[i].periods, 1);
  }
  EXPECT_EQ(tones[61].frequency, 30000);
  EXPECT_EQ(tones[61].periods, 165);
  for (int i = 0; i < 51; ++i) {
    EXPECT_EQ(tones[62 + i].frequency, 1500 - 10 * i);
    EXPECT_EQ(tones[62 + i].periods, 1);
  }
  const ClosingWatch& watch = closing.watch;
  EXPECT_GE(tones.front().time, watch.StepTime(15));
  // The sleep of 18 ticks, then the tick that step 15 waits for.
  const TimerPeriods sleepAndStep = watch.StepTime(14) - LastToneQueuedAt(run);
  EXPECT_GE(sleepAndStep, 18 * kSystemTick);
  EXPECT_LE(sleepAndStep, 19 * kSystemTick + kTimerHz / 500);
}

// A reference run tells when things happen; the same run with a key typed at
// a chosen moment shows how the key ends it.
class ClosingKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    reference.Go();
    ASSERT_EQ(reference.watch.circles.size(), kAllCircles);
  }
  void RunWithKeyAt(TimerPeriods at) {
    keyed.run.host.TypeAt(at, Key("A"));
    keyed.Go();
  }

  ColorFolder folder;
  ClosingRun reference{folder};
  ClosingRun keyed{folder};
};

TEST_F(ClosingKeys, AKeyDuringTheSleepEndsItAndTheProgramInTheSameStep) {
  const TimerPeriods keyAt = LastToneQueuedAt(reference.run) + VirtualHost::PeriodsFromSeconds(0.3);
  RunWithKeyAt(keyAt);
  const ProgramRun& run = keyed.run;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.trace.endReason, "closing");
  // The browser's Esc, then the key.
  ASSERT_EQ(run.trace.keys.size(), 2u);
  EXPECT_EQ(run.trace.keys[1].codes, "A");
  // Step 15 was the last: its wait takes at most a tick after the sleep broke off.
  EXPECT_EQ(keyed.watch.circles.size(), kAllCircles - 2 * 15);
  EXPECT_LE(run.trace.endedAt - keyAt, kSystemTick + kTimerHz / 500);
}

TEST_F(ClosingKeys, AKeyDuringTheFastCirclesEndsTheProgramAfterTheStepThatNoticesIt) {
  const TimerPeriods keyAt = reference.watch.StepTime(100) + 1;
  RunWithKeyAt(keyAt);
  const ProgramRun& run = keyed.run;
  EXPECT_EQ(run.trace.endReason, "closing");
  ASSERT_EQ(run.trace.keys.size(), 2u);
  const auto& circles = keyed.watch.circles;
  ASSERT_FALSE(circles.empty());
  // Nothing is drawn after the step whose poll found the key.
  EXPECT_LE(circles.back().time, run.trace.keys[1].time);
  EXPECT_EQ(circles.size() % 2, 0u);
  const int lastRadius = ClosingWatch::RadiusOf(circles.size() - 1);
  EXPECT_GE(lastRadius, 99);
  EXPECT_LE(lastRadius, 100);
  EXPECT_TRUE(run.trace.tones.empty());  // the sweeps belong to radius 15
}

struct TimeOfDay {
  int hours, minutes, seconds, hundredths;
};

TimeOfDay FromHundredths(int64_t total) {
  return {static_cast<int>(total / 360000), static_cast<int>(total / 6000 % 60),
          static_cast<int>(total / 100 % 60), static_cast<int>(total % 100)};
}

// The first time of day, in hundredths, whose tick count reaches the one wanted.
TimeOfDay TimeOfDayAtTick(uint32_t wanted) {
  int64_t hundredths = static_cast<int64_t>(wanted * 100.0 * kSystemTick / kTimerHz) - 300;
  for (;; ++hundredths) {
    const TimeOfDay t = FromHundredths(hundredths);
    if (TicksAtTimeOfDay(t.hours, t.minutes, t.seconds, t.hundredths) >= wanted) return t;
  }
}

// The wait for the clock also ends when the reading drops below the one it
// started from, so midnight falling in any of the slow steps cannot hang it.
TEST(ClosingMidnight, EndsWhenTheClockPassesMidnightInAnyStep) {
  ColorFolder folder;
  ClosingRun reference(folder);
  reference.Go();
  ASSERT_EQ(reference.watch.circles.size(), kAllCircles);
  const uint64_t ticksAtEnd = reference.run.host.machine.clock.ticks;
  for (uint64_t beforeEnd = 1; beforeEnd <= 17; ++beforeEnd) {
    // Start the run so that midnight falls this many ticks before the end.
    const TimeOfDay start =
        TimeOfDayAtTick(static_cast<uint32_t>(kTicksPerDay - (ticksAtEnd - beforeEnd)));
    ClosingRun crossing(folder);
    crossing.run.host.SetTimeOfDay(start.hours, start.minutes, start.seconds, start.hundredths);
    crossing.Go();
    SCOPED_TRACE(::testing::Message() << "midnight " << beforeEnd << " ticks before the end");
    EXPECT_EQ(crossing.run.trace.endReason, "closing");
    EXPECT_EQ(crossing.watch.circles.size(), kAllCircles);
    EXPECT_LT(crossing.run.host.machine.clock.ticksSinceMidnight, 40u);
    EXPECT_NEAR(crossing.run.trace.endedAt, reference.run.trace.endedAt, kSystemTick + 2);
  }
}

}  // namespace
}  // namespace tintdeck::testing
