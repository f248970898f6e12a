// One millisecond a poll, in whole timer periods: the fraction of a period
// left over is carried to the next poll, so the count never drifts.

#include "machine/empty_poll_pace.hpp"

namespace tintdeck {

TimerPeriods EmptyPollPace::PollOver(TimerPeriods now) {
  owed_ += kTimerHz;
  const TimerPeriods millisecond = owed_ / 1000;
  owed_ %= 1000;
  const bool carriesOn = following_ && now >= lastOver_ && now - lastOver_ <= kSystemTick;
  lastOver_ = (carriesOn ? lastOver_ : now) + millisecond;
  following_ = true;
  return lastOver_;
}

}  // namespace tintdeck
