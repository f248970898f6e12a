// A square wave smoothed at every edge with a two-sample polynomial step
// (PolyBLEP): the steps that would fold back as audible aliases are rounded
// off, while the wave stays where the tone clock put it to the sample.

#include "machine/speaker_wave.hpp"

#include <algorithm>
#include <cmath>

#include "machine/timer.hpp"

namespace tintdeck {

namespace {

// A count of 0 in timer channel 2 means the full 65536.
double PitchHz(uint16_t divisor) {
  const double count = divisor == 0 ? 65536.0 : static_cast<double>(divisor);
  return static_cast<double>(kTimerHz) / count;
}

}  // namespace

SpeakerWave::SpeakerWave(int sampleRate, int16_t level)
    : sampleRate_(std::max(sampleRate, 1)), level_(level) {}

double SpeakerWave::AudibleHz(uint16_t divisor) const {
  // Above 0.45 of the sample rate even a smoothed edge would alias; a slow
  // output device plays those tones as silence too.
  const double limit = std::min(kHighestAudibleHz, 0.45 * sampleRate_);
  const double hz = PitchHz(divisor);
  return hz > limit ? 0.0 : hz;
}

// An edge of the given height, fraction of the way from the previous sample
// to the current one. The polynomial spreads it over those two samples.
void SpeakerWave::AddStep(double height, double fraction) {
  const double toCurrent = 1.0 - fraction;  // how far the edge lies before the current sample
  held_ += height / 2 * toCurrent * toCurrent;
  correction_ += height / 2 * (2 * toCurrent - toCurrent * toCurrent - 1.0);
}

int16_t SpeakerWave::EmitSample(double value) {
  const double ready = held_;
  held_ = value + correction_;
  correction_ = 0;
  const double rounded = std::nearbyint(std::clamp(ready, -32768.0, 32767.0));
  return static_cast<int16_t>(rounded);
}

void SpeakerWave::Render(bool speakerOn, uint16_t divisor, std::span<int16_t> out) {
  const double hz = speakerOn ? AudibleHz(divisor) : 0.0;
  const double step = hz / sampleRate_;  // cycles per sample, below 0.45
  for (int16_t& sample : out) {
    if (hz == 0.0) {
      // Off, or beyond hearing: fall to the rest level, smoothed like an edge.
      if (naive_ != 0.0) AddStep(-naive_, 1.0);
      naive_ = 0.0;
    } else if (naive_ == 0.0) {
      // The cone starts at the top of its swing; the half step is smoothed
      // like any other edge, so starting does not click.
      phase_ = 0.0;
      AddStep(level_, 1.0);
      naive_ = level_;
    } else {
      const double from = phase_;
      double to = from + step;
      if (from < 0.5 && to >= 0.5) AddStep(-2 * level_, (0.5 - from) / step);
      if (to >= 1.0) {
        AddStep(2 * level_, (1.0 - from) / step);
        to -= 1.0;
      }
      phase_ = to;
      naive_ = phase_ < 0.5 ? level_ : -level_;
    }
    sample = EmitSample(naive_);
  }
}

}  // namespace tintdeck
