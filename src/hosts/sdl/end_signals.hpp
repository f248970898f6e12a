// SIGINT and SIGTERM as a request to end: the handler only writes a byte to a
// pipe, and a watcher thread turns it into the host's end request.
#pragma once

#include <functional>
#include <thread>

namespace tintdeck {

class EndSignals {
 public:
  // onSignal runs on the watcher thread, once per signal.
  explicit EndSignals(std::function<void()> onSignal);
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

 private:
  void Watch();

  std::function<void()> onSignal_;
  std::thread watcher_;
  bool installed_ = false;
};

}  // namespace tintdeck
