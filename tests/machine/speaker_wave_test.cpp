#include "machine/speaker_wave.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <vector>

namespace tintdeck {
namespace {

constexpr int kRate = 48000;

struct Span {
  bool on;
  uint16_t divisor;
  int samples;
};

std::vector<int16_t> Render(SpeakerWave& wave, const std::vector<Span>& spans) {
  std::vector<int16_t> out;
  for (const Span& span : spans) {
    std::vector<int16_t> piece(span.samples);
    wave.Render(span.on, span.divisor, piece);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return out;
}

int MaxMagnitude(const std::vector<int16_t>& samples, std::size_t from, std::size_t to) {
  int most = 0;
  for (std::size_t i = from; i < to; ++i) most = std::max(most, std::abs(int{samples[i]}));
  return most;
}

// The strength of one frequency in the samples (a single DFT bin, normalised).
double Strength(const std::vector<int16_t>& samples, double hz) {
  std::complex<double> sum = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    sum += std::polar(static_cast<double>(samples[i]), -2 * M_PI * hz * i / kRate);
  }
  return std::abs(sum) / samples.size();
}

TEST(SpeakerWave, ToneAboveHearingIsSilenceOfItsWholeLength) {
  // The closing pause: 30594 Hz between two audible tones.
  SpeakerWave wave(kRate);
  const auto out = Render(wave, {{true, 795, 1000}, {true, 39, 13594}, {true, 1193, 500}});
  // Output runs one sample late; one sample carries the smoothed step down
  // and the rest is exactly silent.
  EXPECT_EQ(std::abs(int{out[1001]}), SpeakerWave::kDefaultLevel / 2);
  EXPECT_EQ(MaxMagnitude(out, 1002, 1001 + 13594), 0);
  EXPECT_GT(MaxMagnitude(out, 1000 + 13594, out.size()), SpeakerWave::kDefaultLevel / 2);
  EXPECT_EQ(wave.AudibleHz(39), 0.0);
  EXPECT_EQ(wave.AudibleHz(18), 0.0);  // the frequency 0 of the tone call
  EXPECT_NEAR(wave.AudibleHz(795), 1500.86, 0.01);
}

TEST(SpeakerWave, PitchIsTheTimerDivisorsAndTheLevelModerate) {
  struct Case {
    uint16_t divisor;
    double hz;
  };
  for (const Case c :
       {Case{1193, 1000.15}, Case{795, 1500.86}, Case{477, 2501.43}, Case{32248, 37.0}}) {
    SpeakerWave wave(kRate);
    const auto out = Render(wave, {{true, c.divisor, kRate}});
    int crossings = 0;
    for (int i = 1; i < kRate; ++i) crossings += (out[i - 1] >= 0) != (out[i] >= 0);
    EXPECT_NEAR(crossings, 2 * c.hz, 3) << c.divisor;
    EXPECT_LE(MaxMagnitude(out, 0, out.size()), SpeakerWave::kDefaultLevel) << c.divisor;
    EXPECT_GT(Strength(out, c.hz), SpeakerWave::kDefaultLevel / 2.0) << c.divisor;
  }
}

TEST(SpeakerWave, StartingAndStoppingStepOnlyHalfAnEdge) {
  SpeakerWave wave(kRate);
  const auto out = Render(wave, {{false, 0, 100}, {true, 1193, 2400}, {false, 1193, 100}});
  int largestInside = 0;
  for (int i = 102; i < 2500; ++i)
    largestInside = std::max(largestInside, std::abs(out[i] - out[i - 1]));
  // From rest to the wave, and back, the jump is never more than the wave's own edges.
  EXPECT_LE(std::abs(out[101] - out[100]), largestInside);
  EXPECT_LE(std::abs(out[2501] - out[2500]), largestInside);
  EXPECT_EQ(MaxMagnitude(out, 0, 101), 0);
  EXPECT_EQ(MaxMagnitude(out, 2502, out.size()), 0);
}

TEST(SpeakerWave, PhaseCarriesAcrossCallsOfAnySize) {
  SpeakerWave whole(kRate);
  SpeakerWave pieces(kRate);
  const auto expected = Render(whole, {{true, 1000, 3000}, {true, 700, 3000}});
  std::vector<int16_t> got;
  for (int k = 0; k < 6000; k += 7) {
    std::vector<int16_t> piece(std::min(7, 6000 - k));
    pieces.Render(true, k < 3000 ? 1000 : 700, piece);
    got.insert(got.end(), piece.begin(), piece.end());
  }
  // The pitch change falls inside a piece here, at sample 3003, not 3000.
  EXPECT_EQ(std::vector<int16_t>(got.begin(), got.begin() + 3000),
            std::vector<int16_t>(expected.begin(), expected.begin() + 3000));
}

TEST(SpeakerWave, EdgesAreBandLimited) {
  // A 9039 Hz tone: its 5th harmonic at 45196 Hz folds back to 2804 Hz. A bare
  // square wave carries it at a fifth of the fundamental.
  SpeakerWave wave(kRate);
  const auto out = Render(wave, {{true, 132, kRate}});
  const double fundamental = Strength(out, 1193182.0 / 132);
  const double alias = Strength(out, kRate - 5 * 1193182.0 / 132);
  EXPECT_LT(alias, fundamental / 5 / 4);
}

}  // namespace
}  // namespace tintdeck
