// Tones on virtual time: lengths, pitches, refusals, and the pacing that keeps
// a caller about two tones ahead of what is heard.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hosts/virtual/virtual_run.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck {
namespace {

class SpeakerTest : public VirtualRun {
 protected:
  // Expects the call to fail with 5, leaving the queue as it was.
  void ExpectRefused(int16_t frequency, float duration) {
    const int queuedBefore = host.machine.sound.queueCount;
    try {
      services.speaker.PlayTone(frequency, duration);
      ADD_FAILURE() << "PlayTone(" << frequency << ", " << duration << ") was accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.number, kIllegalFunctionCall) << frequency << ", " << duration;
    }
    EXPECT_EQ(host.machine.sound.queueCount, queuedBefore) << frequency << ", " << duration;
  }
  ToneEntry LastQueued() const {
    const SoundState& sound = host.machine.sound;
    return sound.queue[(sound.queueHead + sound.queueCount - 1) % SoundState::kQueueCapacity];
  }
};

TEST_F(SpeakerTest, WarningToneReturnsAtOnceAndSoundsSixteenPeriods) {
  services.speaker.PlayTone(1500, 0.5f);
  EXPECT_EQ(host.Now(), 0);
  EXPECT_TRUE(host.machine.sound.speakerOn);
  WaitForSilence();
  const std::vector<SoundedTone>& tones = host.Tones();
  ASSERT_EQ(tones.size(), 1u);
  // The first queued tone sounds from the next tone period.
  EXPECT_EQ(tones[0].start, TonePeriods(1));
  EXPECT_EQ(tones[0].divisor, 795);
  EXPECT_EQ(tones[0].periods, 16);
  EXPECT_EQ(tones[0].end, TonePeriods(17));
  EXPECT_FALSE(host.machine.sound.speakerOn);
  EXPECT_EQ(trace.events,
            (std::vector<std::string>{"queued 1500 795 16", "sounding 795 16", "silent"}));
}

TEST(SpeakerLengthsAndPitches, FollowTheUnitsAndTheDivisorRule) {
  struct Case {
    int16_t frequency;
    float duration;
    uint16_t divisor;
    uint16_t periods;
  };
  const Case cases[] = {
      {1500, 0.5f, 795, 16},         {1000, 0.5f, 1193, 16},
      {100, 0.025f, 11931, 1},       {0, 1.0f, 18, 33},
      {30000, 5.0f, 39, 165},        {37, 1.0f, 32248, 33},
      {32767, 1.0f, 36, 33},         {1000, 65535.4f, 1193, 65535},
      {1000, 0.0228f, 1193, 1},       // 0.5016 units round up to one
      {1000, 1.0f / 44, 1193, 1},     // just above half a unit
      {1000, 0.0681818f, 1193, 1},    // 1.4999 units: one, whose half is dropped
      {1000, 0.13636f, 1193, 4},      // 3 units: half of 3 rounds down
      {1000, 0.25f, 1193, 9},         // 5.5 units: ties go to the even 6
      {1000, 0.75f, 1193, 24},        // 16.5 units: ties go to the even 16
      {1000, 65534.5f, 1193, 65535},  // the whole ticks tie to 65534, in range
      {1000, 2978.9f, 1193, 65535},   // 65535.8 units are capped first, 1.5 times that again
  };
  for (const Case& c : cases) {
    VirtualHost host;
    Services services(host.machine, "");
    services.speaker.PlayTone(c.frequency, c.duration);
    const SoundState& sound = host.machine.sound;
    ASSERT_EQ(sound.queueCount, 1) << c.frequency << ", " << c.duration;
    EXPECT_EQ(sound.queue[sound.queueHead].divisor, c.divisor) << c.frequency;
    EXPECT_EQ(sound.queue[sound.queueHead].periods, c.periods) << c.duration;
  }
}

TEST_F(SpeakerTest, TooShortToneDoesNothingAtAllEvenWithABadFrequency) {
  for (int16_t frequency : {1500, 20, -1, 1}) {
    services.speaker.PlayTone(frequency, 0.02f);
  }
  services.speaker.PlayTone(1000, std::nextafter(1.0f / 44, 0.0f));
  EXPECT_EQ(host.machine.sound.queueCount, 0);
  EXPECT_FALSE(host.machine.sound.clockRunning);
  EXPECT_EQ(host.Now(), 0);
  EXPECT_TRUE(trace.events.empty());
}

TEST_F(SpeakerTest, RefusesBadDurationsAndFrequenciesButEarlierTonesPlayOn) {
  services.speaker.PlayTone(1000, 1.0f);
  ExpectRefused(20, 1.0f);
  ExpectRefused(36, 1.0f);
  ExpectRefused(1, 1.0f);
  ExpectRefused(-1, 1.0f);
  ExpectRefused(-32768, 1.0f);
  ExpectRefused(1000, -0.5f);
  ExpectRefused(1000, -std::numeric_limits<float>::denorm_min());
  ExpectRefused(1000, 65535.5f);  // rounds to 65536, ties to even
  ExpectRefused(1000, 65536.0f);
  ExpectRefused(1000, std::numeric_limits<float>::infinity());
  ExpectRefused(1000, std::numeric_limits<float>::quiet_NaN());
  WaitForSilence();
  ASSERT_EQ(host.Tones().size(), 1u);
  EXPECT_EQ(host.Tones()[0].periods, 33);
}

TEST_F(SpeakerTest, ZeroDurationSilencesWithoutLookingAtTheFrequency) {
  services.speaker.PlayTone(30000, 5.0f);
  host.Advance(TonePeriods(10));
  services.speaker.PlayTone(20, 0.0f);
  EXPECT_FALSE(host.machine.sound.speakerOn);
  EXPECT_FALSE(host.machine.sound.clockRunning);
  ASSERT_EQ(host.Tones().size(), 1u);
  EXPECT_EQ(host.Tones()[0].end, TonePeriods(10));
  EXPECT_FALSE(host.Tones()[0].sounding);
}

TEST_F(SpeakerTest, StopTonesCutsOffAtOnceAndTheNextToneStartsAfresh) {
  services.speaker.PlayTone(1000, 1.0f);
  services.speaker.PlayTone(1500, 1.0f);
  host.Advance(TonePeriods(5) + 100);
  services.speaker.StopTones();
  const SoundState& sound = host.machine.sound;
  EXPECT_EQ(sound.queueCount, 0);
  EXPECT_EQ(sound.tonesWaiting, 0);
  EXPECT_EQ(sound.periodsLeft, 0);
  EXPECT_FALSE(sound.speakerOn);
  const TimerPeriods stoppedAt = host.Now();
  services.speaker.PlayTone(500, 0.5f);
  WaitForSilence();
  const std::vector<SoundedTone>& tones = host.Tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].divisor, 1193);
  EXPECT_EQ(tones[0].end, stoppedAt);  // in the middle of a tone period
  EXPECT_EQ(tones[1].divisor, 2386);
  EXPECT_EQ(tones[1].start, stoppedAt + TonePeriods(1));
  EXPECT_EQ(tones[1].periods, 16);
}

// The closing scene's sweeps, the long inaudible tone between them, and how
// far the caller runs ahead of what is heard.
TEST_F(SpeakerTest, SweepsPlayWithoutGapsAndKeepTheCallerClose) {
  for (int16_t frequency = 1000; frequency <= 2500; frequency += 25) {
    services.speaker.PlayTone(frequency, 0.025f);
  }
  // 61 tones of one period each: the calls take about as long as the sweep is heard.
  EXPECT_EQ(host.Now(), TonePeriods(59));
  EXPECT_LE(PeriodsStillToSound(), 3);

  services.speaker.PlayTone(30000, 5.0f);
  services.speaker.PlayTone(1500, 0.025f);  // queued before the long tone starts
  services.speaker.PlayTone(1490, 0.025f);
  // The call made while the long tone sounds waits until it has one period left.
  EXPECT_EQ(host.machine.sound.periodsLeft, 1);
  EXPECT_EQ(host.machine.sound.divisor, 39);
  ASSERT_EQ(host.Tones().size(), 62u);
  EXPECT_EQ(host.Now(), host.Tones()[61].start + TonePeriods(164));
  for (int16_t frequency = 1480; frequency >= 1000; frequency -= 10) {
    services.speaker.PlayTone(frequency, 0.025f);
  }
  // After the falling sweep's last call, at most three tone periods remain.
  EXPECT_LE(PeriodsStillToSound(), 3);
  const TimerPeriods lastCallReturned = host.Now();
  WaitForSilence();
  EXPECT_LE(host.Now() - lastCallReturned, TonePeriods(3));

  const std::vector<SoundedTone>& tones = host.Tones();
  ASSERT_EQ(tones.size(), 61u + 1u + 51u);
  EXPECT_EQ(tones.front().start, TonePeriods(1));
  for (std::size_t i = 1; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].start, tones[i - 1].end) << "gap before tone " << i;
    EXPECT_EQ(tones[i - 1].end - tones[i - 1].start, TonePeriods(tones[i - 1].periods));
  }
  EXPECT_EQ(tones[60].end - tones[0].start, TonePeriods(61));  // 104.7 ms
  EXPECT_EQ(tones[61].divisor, 39);
  EXPECT_EQ(tones[61].periods, 165);
  EXPECT_EQ(tones.back().end - tones[62].start, TonePeriods(51));
}

TEST_F(SpeakerTest, QueuedTonesKeepTheTimeOfDayGoing) {
  const uint64_t ticksBefore = host.machine.clock.ticks;
  services.speaker.PlayTone(1000, 10.0f);  // 330 tone periods
  WaitForSilence();
  // Every 32nd tone period is handed on as a system tick.
  EXPECT_EQ(host.machine.clock.ticks - ticksBefore, 331u / 32u);
}

}  // namespace
}  // namespace tintdeck
