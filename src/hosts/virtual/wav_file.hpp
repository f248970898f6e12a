// The speaker over a recorded run, as a WAV file: 48 kHz, mono, 16-bit PCM,
// each tone exactly as long as the virtual time it sounded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_host.hpp"
#include "machine/timer.hpp"

namespace tintdeck {

inline constexpr int kRecordingSampleRate = 48000;

// The sample that virtual time falls in: floor(time * 48000 / 1193182), in
// integers so that tone lengths never drift over a long run.
int64_t SampleAt(TimerPeriods time);

// The 44-byte header of a mono 16-bit PCM file holding `samples` samples.
std::array<uint8_t, 44> WavHeader(uint32_t samples, int sampleRate);

// The speaker from the start of the run to `end`: silent except while a tone
// sounds, each tone on from the sample its start falls in to the sample its
// end falls in, through the same band-limited wave as the real host plays.
// Throws std::runtime_error naming the path when it cannot be written, or
// when the run is too long for a WAV file.
void WriteSpeakerWav(const std::string& path, const std::vector<SoundedTone>& tones,
                     TimerPeriods end);

}  // namespace tintdeck
