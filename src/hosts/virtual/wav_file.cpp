// WAV output: the samples are rendered span by span and streamed to the file,
// so an hour of sound never sits in memory at once.
#include "hosts/virtual/wav_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <span>
#include <stdexcept>

#include "machine/speaker_wave.hpp"

namespace tintdeck {

namespace {

constexpr int kHeaderBytes = 44;
constexpr int kBytesPerSample = 2;
// The RIFF size field counts the file less its first 8 bytes in 32 bits.
constexpr int64_t kMostSamples =
    (std::numeric_limits<uint32_t>::max() - (kHeaderBytes - 8)) / kBytesPerSample;

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

class WavStream {
 public:
  WavStream(const std::string& path, int64_t samples) : path_(path), file_(path, std::ios::binary) {
    if (!file_) Fail();
    const std::array<uint8_t, kHeaderBytes> header =
        WavHeader(static_cast<uint32_t>(samples), kRecordingSampleRate);
    Write(header.data(), header.size());
  }

  // Renders the speaker, on at `divisor` or off, up to sample `until`.
  void RenderUntil(int64_t until, bool speakerOn, uint16_t divisor) {
    while (done_ < until) {
      const auto count = static_cast<std::size_t>(
          std::min<int64_t>(until - done_, static_cast<int64_t>(buffer_.size())));
      const std::span<int16_t> span(buffer_.data(), count);
      wave_.Render(speakerOn, divisor, span);
      uint8_t bytes[kBytesPerSample * 4096];
      for (std::size_t i = 0; i < count; ++i) {
        Put16(bytes + kBytesPerSample * i, static_cast<uint16_t>(span[i]));
      }
      Write(bytes, kBytesPerSample * count);
      done_ += static_cast<int64_t>(count);
    }
  }

  int64_t Done() const { return done_; }

  void Close() {
    file_.close();
    if (!file_) Fail();
  }

 private:
  void Write(const uint8_t* bytes, std::size_t count) {
    file_.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    if (!file_) Fail();
  }

  [[noreturn]] void Fail() const {
    throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
  }

  std::string path_;
  std::ofstream file_;
  SpeakerWave wave_{kRecordingSampleRate};
  std::array<int16_t, 4096> buffer_{};
  int64_t done_ = 0;
};

}  // namespace

int64_t SampleAt(TimerPeriods time) {
  return time * kRecordingSampleRate / kTimerHz;
}

std::array<uint8_t, 44> WavHeader(uint32_t samples, int sampleRate) {
  std::array<uint8_t, kHeaderBytes> header{};
  uint8_t* h = header.data();
  const uint32_t dataBytes = samples * kBytesPerSample;
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, dataBytes + (kHeaderBytes - 8));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);  // the size of a plain PCM format block
  Put16(h + 20, 1);   // PCM
  Put16(h + 22, 1);   // mono
  Put32(h + 24, static_cast<uint32_t>(sampleRate));
  Put32(h + 28, static_cast<uint32_t>(sampleRate) * kBytesPerSample);
  Put16(h + 32, kBytesPerSample);
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
  return header;
}

void WriteSpeakerWav(const std::string& path, const std::vector<SoundedTone>& tones,
                     TimerPeriods end) {
  const int64_t samples = SampleAt(std::max<TimerPeriods>(end, 0));
  if (samples > kMostSamples) {
    throw std::runtime_error("cannot write " + path + ": the run is too long for a WAV file");
  }
  WavStream wav(path, samples);
  for (const SoundedTone& tone : tones) {
    // Tones follow one another in time; one still sounding at the end is cut there.
    const int64_t from = std::min(SampleAt(tone.start), samples);
    const int64_t until = std::min(SampleAt(std::min(tone.end, end)), samples);
    wav.RenderUntil(from, false, 0);
    wav.RenderUntil(until, true, tone.divisor);
  }
  wav.RenderUntil(samples, false, 0);
  wav.Close();
}

}  // namespace tintdeck
