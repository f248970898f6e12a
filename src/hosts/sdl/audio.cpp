// The sound card side of the speaker. The tone clock runs in real time on the
// system timer; the callback plays its periods a little later, each exactly as
// many samples long as its place in the run says.

#include "hosts/sdl/audio.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "hosts/sdl/quiet_standard_error.hpp"
#include "machine/timer.hpp"

namespace tintdeck {

namespace {

constexpr int kWantedRate = 48000;
constexpr int64_t kNanosecondsPerSecond = 1000000000;
// About 10 ms per callback: small enough to follow the tone clock closely.
constexpr Uint16 kWantedSamples = 512;
// How far behind the tone clock's counts the sound plays: beyond a callback's
// buffer and the few milliseconds a served period is usually late.
constexpr auto kPlayBehind = std::chrono::milliseconds(50);
// The longest the callback waits for a tone period the tone clock has not
// served yet before the run pauses in silence (every period still whole). The
// tone clock falls behind its counts only while the host keeps the program or
// the timer off the processor, and never by more than its own bound; a device
// fed from a file (SDL's disk driver) then waits as long as that takes.
constexpr auto kLongestWait = std::chrono::milliseconds(300);
static_assert(kLongestWait > SystemTimer::kLongestLag);

// The steady clock's moments as the queue counts them.
int64_t Nanoseconds(SteadyTime when) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
}

}  // namespace

TonePeriodTrack::TonePeriodTrack(int sampleRate, int64_t padSamples)
    : queue_(sampleRate, kNanosecondsPerSecond, padSamples) {}

void TonePeriodTrack::ToneClockStarted(SteadyTime when) {
  std::lock_guard guard(mutex_);
  queue_.RunStarted(Nanoseconds(when));
  arrived_.notify_all();
}

void TonePeriodTrack::TonePeriod(bool speakerOn, uint16_t divisor) {
  std::lock_guard guard(mutex_);
  queue_.Period(speakerOn, divisor);
  arrived_.notify_all();
}

void TonePeriodTrack::ToneClockStopped(SteadyTime when) {
  std::lock_guard guard(mutex_);
  queue_.RunStopped(Nanoseconds(when));
  arrived_.notify_all();
}

void TonePeriodTrack::Shutdown() {
  std::lock_guard guard(mutex_);
  shutdown_ = true;
  arrived_.notify_all();
}

void TonePeriodTrack::Fill(std::span<int16_t> out, SteadyTime now) {
  std::unique_lock lock(mutex_);
  ++fills_;
  // A period not served yet is waited for, briefly, rather than cut.
  queue_.Fill(out, Nanoseconds(now), [&] {
    arrived_.wait_for(lock, kLongestWait, [&] { return !queue_.Empty() || shutdown_; });
    return !queue_.Empty();
  });
  played_.notify_all();
}

void TonePeriodTrack::WaitPlayedOut(std::chrono::milliseconds stall) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const uint64_t fills = fills_;
    const bool over = played_.wait_for(
        lock, stall, [&] { return queue_.Idle() || shutdown_ || fills_ != fills; });
    if (!over || queue_.Idle() || shutdown_) return;
  }
}

AudioOutput::~AudioOutput() {
  Close();
}

bool AudioOutput::Open() {
  std::optional<QuietStandardError> quiet(std::in_place);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.reset();
    std::fprintf(stderr, "tintdeck: no sound: %s; the tones are silent\n", SDL_GetError());
    return false;
  }
  subsystem_ = true;
  // The dummy driver plays to nowhere: the tone clock then runs silently, and
  // opening a device only to close it again would hold the start back.
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver != nullptr && std::string_view(driver) == "dummy") {
    Close();
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kWantedSamples;
  wanted.callback = &AudioOutput::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  quiet.reset();
  if (device_ == 0) {
    std::fprintf(stderr, "tintdeck: no sound: %s; the tones are silent\n", SDL_GetError());
    Close();
    return false;
  }
  // Two device buffers cover a sound server that asks for several at a time.
  const int64_t pad =
      std::max<int64_t>(2 * obtained.samples, obtained.freq * kPlayBehind.count() / 1000);
  track_ = std::make_unique<TonePeriodTrack>(obtained.freq, pad);
  bufferTime_ = std::chrono::milliseconds(1 + obtained.samples * 1000 / std::max(obtained.freq, 1));
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Close() {
  if (device_ != 0) {
    if (track_) {
      // What the tone clock counted before it stopped is heard to its end.
      // It lies the play-behind ahead of the callback, and more where a busy
      // machine kept the callback off the processor; after the stop every
      // callback plays on without waiting, so the end takes the sound still
      // to play and the device's buffers, and is given up only when the
      // device stops asking for samples.
      track_->WaitPlayedOut(std::max<std::chrono::milliseconds>(kLongestWait, 2 * bufferTime_));
      track_->Shutdown();
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  track_.reset();
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }
}

void AudioOutput::Callback(void* self, Uint8* stream, int length) {
  auto* output = static_cast<AudioOutput*>(self);
  std::span<int16_t> samples(reinterpret_cast<int16_t*>(stream),
                             static_cast<std::size_t>(length) / sizeof(int16_t));
  output->track_->Fill(samples, std::chrono::steady_clock::now());
}

}  // namespace tintdeck
