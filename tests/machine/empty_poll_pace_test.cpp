#include "machine/empty_poll_pace.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tintdeck {
namespace {

TEST(EmptyPollPace, AThousandPollsInARowTakeExactlyOneSecondInWholePeriods) {
  EmptyPollPace pace;
  TimerPeriods now = 5000;
  TimerPeriods shortest = kTimerHz, longest = 0;
  for (int poll = 0; poll < 1000; ++poll) {
    const TimerPeriods over = pace.PollOver(now);
    shortest = std::min(shortest, over - now);
    longest = std::max(longest, over - now);
    now = over;
  }
  EXPECT_EQ(now, 5000 + kTimerHz);
  EXPECT_EQ(shortest, kTimerHz / 1000);
  EXPECT_EQ(longest, kTimerHz / 1000 + 1);
}

TEST(EmptyPollPace, APollThatFollowsCatchesUpUnlessAnotherWaitCameOrItFellATickBehind) {
  struct Case {
    const char* what;
    TimerPeriods late;  // the second poll comes this long after the first one's end
    bool otherWait;     // the program waited for something else between them
    TimerPeriods over;  // when the second poll is over, counted from the first one's end
  };
  constexpr TimerPeriods kMs = kTimerHz / 1000;  // the first two polls carry no extra period
  for (const Case c : {
           Case{"on time: its millisecond", 0, false, kMs},
           Case{"woken late: from where the last one ended", 3000, false, kMs},
           Case{"a tick behind: still catching up", kSystemTick, false, kMs},
           Case{"more than a tick behind: afresh", kSystemTick + 1, false, kSystemTick + 1 + kMs},
           Case{"after another wait: afresh", 3000, true, 3000 + kMs},
       }) {
    EmptyPollPace pace;
    const TimerPeriods firstOver = pace.PollOver(100000);
    ASSERT_EQ(firstOver, 100000 + kMs);
    if (c.otherWait) pace.OtherWait();
    EXPECT_EQ(pace.PollOver(firstOver + c.late) - firstOver, c.over) << c.what;
  }
}

}  // namespace
}  // namespace tintdeck
