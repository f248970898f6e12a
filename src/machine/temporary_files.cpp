// The files a signal must remove sit in a small fixed table of atomic
// pointers: a signal handler may neither allocate nor take a lock, and
// unlink() is one of the calls it may make.
#include "machine/temporary_files.hpp"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <utility>

namespace tintdeck {
namespace {

// A program writes one palette file at a time; the rest of the table is spare.
constexpr std::size_t kSlots = 16;
std::array<std::atomic<const char*>, kSlots> held{};

extern "C" void RemoveAndDie(int signal) {
  for (std::atomic<const char*>& slot : held) {
    if (const char* path = slot.load()) unlink(path);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // The signal is blocked while its handler runs: raised now, it is
  // delivered as the handler returns.
  raise(signal);
}

}  // namespace

TemporaryFile::TemporaryFile(std::string path) : path_(std::move(path)) {
  for (std::size_t i = 0; i < kSlots; ++i) {
    const char* empty = nullptr;
    if (held[i].compare_exchange_strong(empty, path_.c_str())) {
      slot_ = static_cast<int>(i);
      return;
    }
  }
}

TemporaryFile::~TemporaryFile() {
  Forget();
  if (!renamed_) unlink(path_.c_str());
}

void TemporaryFile::Renamed() {
  Forget();
  renamed_ = true;
}

void TemporaryFile::Forget() {
  if (slot_ >= 0) held[static_cast<std::size_t>(slot_)].store(nullptr);
  slot_ = -1;
}

void RemoveTemporaryFilesOnEndSignals() {
  static_assert(std::atomic<const char*>::is_always_lock_free);
  struct sigaction action {};
  action.sa_handler = &RemoveAndDie;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

}  // namespace tintdeck
