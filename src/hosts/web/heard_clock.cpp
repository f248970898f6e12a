// The earliest of the recent reckonings, kept as a queue whose front is the
// smallest: a new reckoning drops every later one behind it, and the front
// goes once it is older than the window.

#include "hosts/web/heard_clock.hpp"

namespace tintdeck {

HeardClock::HeardClock(int sampleRate, int64_t momentsPerSecond, int64_t window)
    : sampleRate_(sampleRate), momentsPerSecond_(momentsPerSecond), window_(window) {}

int64_t HeardClock::MomentsOf(int64_t samples) const {
  return samples * momentsPerSecond_ / sampleRate_;
}

int64_t HeardClock::Heard(int64_t position, int64_t now, int64_t ahead) {
  const Reckoning reckoning{now, now + ahead - MomentsOf(position)};
  while (!earliest_.empty() && earliest_.back().firstHeard >= reckoning.firstHeard) {
    earliest_.pop_back();
  }
  earliest_.push_back(reckoning);
  while (earliest_.front().madeAt < now - window_) earliest_.pop_front();
  return earliest_.front().firstHeard + MomentsOf(position);
}

}  // namespace tintdeck
