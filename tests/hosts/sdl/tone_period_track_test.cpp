#include <gtest/gtest.h>

#include <vector>

#include "hosts/sdl/audio.hpp"
#include "hosts/sdl/clock.hpp"
#include "hosts/sdl/display.hpp"
#include "hosts/sdl/sweep_lengths.hpp"

namespace tintdeck {
namespace {

using testing::FindClosingSweeps;
using testing::PeriodsAsSamples;
using testing::SoundStretches;

constexpr int kRate = 48000;

// The closing scene as the tone clock plays it: 61 one-period tones rising,
// 165 periods beyond hearing, 51 one-period tones falling.
void PlayClosingSweeps(TonePeriodListener& track, SteadyTime start) {
  track.ToneClockStarted(start);
  for (int f = 1000; f <= 2500; f += 25) track.TonePeriod(true, static_cast<uint16_t>(1193180 / f));
  for (int k = 0; k < 165; ++k) track.TonePeriod(true, 39);
  for (int f = 1500; f >= 1000; f -= 10) track.TonePeriod(true, static_cast<uint16_t>(1193180 / f));
  track.ToneClockStopped(start);
}

std::vector<int16_t> Drain(TonePeriodTrack& track, SteadyTime now, std::size_t buffer,
                           std::size_t total) {
  std::vector<int16_t> out(total);
  for (std::size_t at = 0; at < total; at += buffer) {
    track.Fill(std::span<int16_t>(out).subspan(at, std::min(buffer, total - at)), now);
  }
  return out;
}

TEST(TonePeriodTrack, PeriodsLieAtTheirSamplesWhateverTheBufferSize) {
  const SteadyTime start{};
  std::vector<int16_t> first;
  for (const std::size_t buffer : {1, 64, 512, 1024, 4096, 30000}) {
    TonePeriodTrack track(kRate, 0);
    PlayClosingSweeps(track, start);
    const auto out = Drain(track, start, buffer, 30000);
    const auto sweeps = FindClosingSweeps(SoundStretches(out));
    ASSERT_TRUE(sweeps.has_value()) << buffer;
    EXPECT_NEAR(sweeps->rising, PeriodsAsSamples(61, kRate), 1.0) << buffer;
    EXPECT_NEAR(sweeps->pause, PeriodsAsSamples(165, kRate), 1.0) << buffer;
    EXPECT_NEAR(sweeps->falling, PeriodsAsSamples(51, kRate), 1.0) << buffer;
    if (first.empty()) first = out;
    EXPECT_EQ(out, first) << buffer;
  }
}

TEST(TonePeriodTrack, ARunStartsThePadLaterThanItBegan) {
  const SteadyTime start{};
  TonePeriodTrack track(kRate, 960);
  track.ToneClockStarted(start);
  for (int k = 0; k < 16; ++k) track.TonePeriod(true, 795);
  track.ToneClockStopped(start);
  // Seen 5 ms after it began: 240 samples of the 960 are already gone (and
  // the output runs one sample late).
  const auto out = Drain(track, start + std::chrono::milliseconds(5), 4096, 4096);
  const auto stretches = SoundStretches(out);
  ASSERT_GE(stretches.size(), 2u);
  EXPECT_FALSE(stretches[0].sounding);
  EXPECT_EQ(stretches[0].length, 721);
  EXPECT_NEAR(stretches[1].length, PeriodsAsSamples(16, kRate), 1.0);
}

TEST(TonePeriodTrack, ALateToneClockPausesTheRunInsteadOfCuttingIt) {
  const SteadyTime start{};
  TonePeriodTrack track(kRate, 0);
  track.ToneClockStarted(start);
  for (int k = 0; k < 3; ++k) track.TonePeriod(true, 1193);
  // The callback needs the fourth period before the tone clock gives it.
  std::vector<int16_t> out(600);
  track.Fill(out, start);
  for (int k = 0; k < 3; ++k) track.TonePeriod(true, 1193);
  track.ToneClockStopped(start);
  std::vector<int16_t> rest(1000);
  track.Fill(rest, start);
  out.insert(out.end(), rest.begin(), rest.end());
  int64_t sounding = 0;
  for (const auto& stretch : SoundStretches(out)) sounding += stretch.sounding ? stretch.length : 0;
  EXPECT_NEAR(sounding, PeriodsAsSamples(6, kRate), 2.0);
}

TEST(SystemTimer, DeadlinesAreExactInTimerPeriods) {
  const SteadyTime origin{};
  EXPECT_EQ(AfterTimerPeriods(origin, 1193182) - origin, std::chrono::seconds(1));
  EXPECT_EQ(AfterTimerPeriods(origin, 65536) - origin, std::chrono::nanoseconds(54925401));
  // A day of ticks later, still to the nanosecond.
  EXPECT_EQ(AfterTimerPeriods(origin, int64_t{1193182} * 86400 + 2048) - origin,
            std::chrono::seconds(86400) + std::chrono::nanoseconds(1716418));
}

TEST(DisplayGeometry, WindowScaleAndLetterbox) {
  EXPECT_EQ(WindowScale(1920, 1080), 4);  // 1280 x 960 leaves room for panels
  EXPECT_EQ(WindowScale(1366, 768), 2);
  EXPECT_EQ(WindowScale(3840, 2160), 8);
  EXPECT_EQ(WindowScale(320, 240), 1);  // never below one
  struct Case {
    int w, h;
    SDL_Rect rect;
  };
  for (const Case c : {Case{1280, 960, {0, 0, 1280, 960}}, Case{1920, 1080, {240, 0, 1440, 1080}},
                       Case{800, 1000, {0, 200, 800, 600}}, Case{641, 480, {0, 0, 640, 480}}}) {
    const SDL_Rect rect = LetterboxRect(c.w, c.h);
    EXPECT_EQ(rect.w * 3, rect.h * 4) << c.w << "x" << c.h;
    EXPECT_EQ(rect.x, c.rect.x) << c.w << "x" << c.h;
    EXPECT_EQ(rect.y, c.rect.y) << c.w << "x" << c.h;
    EXPECT_EQ(rect.w, c.rect.w) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace tintdeck
