// When the page's audio output plays a sample of the speaker's track, on the
// Worker's clock. The output asks for samples ahead of playing them and says
// how far ahead it is as it asks; a Worker kept off the processor takes the
// request up later, while the output goes on playing. So each request only
// bounds the moment its first sample is heard from above, and the earliest
// reckoning of the last little while is the truest. Being early is the safe
// side: a tone run placed by it starts no sooner than its pad allows, and
// the periods it needs have been served.
#pragma once

#include <cstdint>
#include <deque>

namespace tintdeck {

class HeardClock {
 public:
  // Moments are the host's units, momentsPerSecond of them; a reckoning is
  // kept for `window` moments after it was made, long enough that some
  // request in it was taken up at once, short enough that a pause of the
  // output (asleep, or starved) is forgotten soon after.
  HeardClock(int sampleRate, int64_t momentsPerSecond, int64_t window);

  // A request taken up at `now`, whose first sample, the track's sample
  // `position`, the output said it would play `ahead` after asking. Returns
  // the moment that sample is heard, by the earliest reckoning in the window.
  int64_t Heard(int64_t position, int64_t now, int64_t ahead);

 private:
  struct Reckoning {
    int64_t madeAt;
    int64_t firstHeard;  // the moment the track's sample 0 would be heard
  };
  int64_t MomentsOf(int64_t samples) const;

  int sampleRate_;
  int64_t momentsPerSecond_;
  int64_t window_;
  // Each reckoning earlier than all made after it: the front is the earliest.
  std::deque<Reckoning> earliest_;
};

}  // namespace tintdeck
