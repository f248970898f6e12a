// The time of day in ticks, and sleeps that a key cuts short, on virtual time.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "hosts/virtual/virtual_run.hpp"

namespace tintdeck {
namespace {

using namespace std::string_literals;

class TickClockTest : public VirtualRun {
 protected:
  // Virtual time a sleep took.
  TimerPeriods TimeSlept(int32_t seconds) {
    const TimerPeriods start = host.Now();
    services.clock.SleepSeconds(seconds);
    return host.Now() - start;
  }
};

TEST(SecondsFromTimeOfDay, RoundsOnceToSinglePrecision) {
  EXPECT_EQ(SecondsFromTimeOfDay(12, 0, 0, 50), 43200.5f);
  EXPECT_EQ(SecondsFromTimeOfDay(0, 0, 0, 0), 0.0f);
  EXPECT_EQ(SecondsFromTimeOfDay(0, 0, 0, 5), 0.05f);
  EXPECT_EQ(SecondsFromTimeOfDay(1, 2, 3, 4), 3723.04f);
  // From 65536 s on a single holds the value to 1/128 s.
  EXPECT_EQ(SecondsFromTimeOfDay(23, 59, 59, 99), 86399.9921875f);
  EXPECT_EQ(SecondsFromTimeOfDay(18, 12, 16, 0), 65536.0f);
  EXPECT_EQ(SecondsFromTimeOfDay(18, 12, 16, 1), 65536.0078125f);
}

TEST(TicksAtTimeOfDay, GivesTheFirstTickThatReadsThatTimeOrLater) {
  EXPECT_EQ(TicksAtTimeOfDay(0, 0, 0, 0), 0u);
  EXPECT_EQ(TicksAtTimeOfDay(12, 0, 0, 0), kTicksPerDay / 2);
  EXPECT_EQ(TicksAtTimeOfDay(24, 0, 0, 0), 0u);
  EXPECT_EQ(TicksAtTimeOfDay(0, 0, 1, 0), 19u);  // 18.2 ticks a second
}

TEST_F(TickClockTest, ReadsTheTimeOfDayAndMovesOnOncePerTick) {
  EXPECT_EQ(services.clock.SecondsSinceMidnight(), 43200.0f);
  host.Advance(kSystemTick - 1);
  EXPECT_EQ(services.clock.SecondsSinceMidnight(), 43200.0f);
  float previous = 43200.0f;
  for (int tick = 1; tick <= 40; ++tick) {
    services.clock.WaitForNextTick();
    EXPECT_EQ(host.Now(), tick * kSystemTick);
    const float now = services.clock.SecondsSinceMidnight();
    const int hundredths = static_cast<int>(std::lround((now - previous) * 100));
    EXPECT_TRUE(hundredths == 5 || hundredths == 6) << tick << ": " << hundredths;
    previous = now;
  }
}

TEST_F(TickClockTest, ReadingAtAHalfSecondIsTheFirstOnTheTickGrid) {
  host.SetTimeOfDay(12, 0, 0, 50);
  const float reading = services.clock.SecondsSinceMidnight();
  // .50 itself falls between two ticks (.49 and .54); the clock shows the later.
  EXPECT_GE(reading, 43200.5f);
  EXPECT_LT(reading, 43200.56f);
  host.SetTimeOfDay(12, 0, 0, 49);
  EXPECT_EQ(services.clock.SecondsSinceMidnight(), 43200.49f);
}

TEST_F(TickClockTest, AReadingJustAfterMidnightLiesBelowEveryEarlierOne) {
  host.SetTimeOfDay(23, 59, 59, 80);
  const float beforeMidnight = services.clock.SecondsSinceMidnight();
  EXPECT_GE(beforeMidnight, 86399.75f);
  float reading = beforeMidnight;
  int ticks = 0;
  while (reading >= beforeMidnight && ticks < 10) {
    EXPECT_LE(reading, 86399.99f + 0.01f);
    services.clock.WaitForNextTick();
    reading = services.clock.SecondsSinceMidnight();
    ++ticks;
  }
  EXPECT_LE(ticks, 5);
  EXPECT_LT(reading, 0.06f);
  EXPECT_EQ(host.machine.clock.ticksSinceMidnight, 0u);
}

TEST_F(TickClockTest, SleepCountsEighteenPointTwoTicksASecond) {
  const struct {
    int32_t seconds;
    uint64_t ticks;
  } cases[] = {{1, 18}, {2, 36}, {3, 55}, {5, 91}, {7, 127}, {13, 237}};
  for (const auto& c : cases) {
    const uint64_t before = host.machine.clock.ticks;
    services.clock.SleepSeconds(c.seconds);
    EXPECT_EQ(host.machine.clock.ticks - before, c.ticks) << c.seconds;
  }
}

TEST_F(TickClockTest, OneSecondEndsAfterSeventeenToEighteenTickLengths) {
  for (TimerPeriods phase : {TimerPeriods{0}, TimerPeriods{1}, kSystemTick / 2, kSystemTick - 1}) {
    host.Advance(phase);
    const TimerPeriods slept = TimeSlept(1);
    EXPECT_GT(slept, 17 * kSystemTick) << phase;
    EXPECT_LE(slept, 18 * kSystemTick) << phase;
  }
}

TEST_F(TickClockTest, TonesStillSoundingNeitherShortenNorLengthenASleep) {
  for (int16_t frequency = 1500; frequency >= 1000; frequency -= 10) {
    services.speaker.PlayTone(frequency, 0.025f);
  }
  const TimerPeriods slept = TimeSlept(1);
  EXPECT_GT(slept, 17 * kSystemTick);
  EXPECT_LE(slept, 18 * kSystemTick);
}

TEST_F(TickClockTest, KeyPressEndsTheSleepAtOnceAndStaysReadable) {
  host.TypeAt(Seconds(0.25), PcKey{27, 0x01});
  EXPECT_EQ(TimeSlept(1), Seconds(0.25));
  EXPECT_EQ(services.keys.PollKey(), "\x1b");
}

TEST_F(TickClockTest, ShiftAloneEndsTheSleepAndLeavesNothing) {
  host.TypeAt(Seconds(0.5), std::nullopt);
  EXPECT_EQ(TimeSlept(1), Seconds(0.5));
  EXPECT_EQ(services.keys.PollKey(), "");
}

TEST_F(TickClockTest, KeyTypedBeforeTheCallDoesNotEndIt) {
  host.TypeNow(PcKey{'a', 0x1E});
  EXPECT_GT(TimeSlept(1), 17 * kSystemTick);
  EXPECT_EQ(services.keys.PollKey(), "a");
}

TEST_F(TickClockTest, KeysTypedDuringASleepComeBackInOrder) {
  host.TypeAt(Seconds(0.1), PcKey{'1', 0x02});
  host.TypeAt(Seconds(0.2), PcKey{'2', 0x03});
  services.clock.SleepSeconds(1);
  EXPECT_EQ(host.Now(), Seconds(0.1));
  services.clock.SleepSeconds(1);
  EXPECT_EQ(host.Now(), Seconds(0.2));
  EXPECT_EQ(services.keys.PollKey(), "1");
  EXPECT_EQ(services.keys.PollKey(), "2");
}

TEST_F(TickClockTest, WithoutACountdownOnlyAKeyEndsTheSleep) {
  for (int32_t seconds : {0, -1, 131072, INT32_MIN}) {
    const TimerPeriods start = host.Now();
    host.TypeAt(start + Seconds(100), PcKey{' ', 0x39});
    services.clock.SleepSeconds(seconds);
    EXPECT_EQ(host.Now() - start, Seconds(100)) << seconds;
    EXPECT_EQ(services.keys.PollKey(), " ");
  }
}

TEST_F(TickClockTest, WaitForALaterReadingEndsAtTheNextTick) {
  host.Advance(12345);
  const float first = services.clock.SecondsSinceMidnight();
  while (services.clock.SecondsSinceMidnight() < first + 0.02f) services.clock.WaitForNextTick();
  EXPECT_EQ(host.Now(), kSystemTick);
}

}  // namespace
}  // namespace tintdeck
