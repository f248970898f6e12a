// The pace of a key poll that finds nothing: one millisecond on every host. A
// program that looks at an empty keyboard in a loop (the closing scene's fast
// circles) therefore goes at the same speed in the window, in the page and in
// the recorder, and a person sees the same countdown on each.
#pragma once

#include "machine/timer.hpp"

namespace tintdeck {

class EmptyPollPace {
 public:
  // When the empty poll made at `now` is over. A poll that follows the last
  // one with no other wait between carries on from where that one ended, so
  // a host that woke late or drew for a while catches up instead of falling
  // behind: a thousand polls in a row end one second after the first began,
  // on every host. A host more than a tick behind (a page in the background)
  // starts afresh rather than rushing through what it missed.
  TimerPeriods PollOver(TimerPeriods now);

  // The program waited for something else: its next empty poll starts from
  // its own moment.
  void OtherWait() { following_ = false; }

 private:
  bool following_ = false;
  TimerPeriods lastOver_ = 0;
  TimerPeriods owed_ = 0;  // thousandths of a timer period the polls have not yet taken
};

}  // namespace tintdeck
