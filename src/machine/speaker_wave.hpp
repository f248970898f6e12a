// The PC speaker as a sound card hears it: a band-limited square wave at the
// pitch of timer channel 2, rendered span by span as the tone clock sets it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tintdeck {

class SpeakerWave {
 public:
  // About a fifth of full scale: loud enough to hear, with room for the
  // band-limiting's small overshoot at every edge.
  static constexpr int16_t kDefaultLevel = 6000;
  // Tones above this are beyond hearing and come out as silence, not as an alias.
  static constexpr double kHighestAudibleHz = 20000.0;

  explicit SpeakerWave(int sampleRate, int16_t level = kDefaultLevel);

  // The next out.size() samples, with the speaker on at 1193182 / divisor Hz,
  // or off. The wave's phase carries over from one call to the next, so a
  // change of pitch joins without a jump. Output runs one sample behind the
  // input (each edge is smoothed into the sample before it).
  void Render(bool speakerOn, uint16_t divisor, std::span<int16_t> out);

  int SampleRate() const { return sampleRate_; }
  // The pitch a divisor gives, or 0 when it is silent at this sample rate.
  double AudibleHz(uint16_t divisor) const;

 private:
  void AddStep(double height, double fraction);
  int16_t EmitSample(double value);

  int sampleRate_;
  double level_;
  double phase_ = 0;       // cycles of the square wave, 0 .. 1
  double naive_ = 0;       // the wave's unsmoothed value at the current sample
  double held_ = 0;        // the previous sample, waiting for its correction
  double correction_ = 0;  // what an edge adds to the current sample
};

}  // namespace tintdeck
