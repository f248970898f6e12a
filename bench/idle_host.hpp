// A host for benchmarks of services that never wait: nothing to show, no keys.
// Each benchmark program gets its own copy, as when it was written in place:
// the loading figure moved from 120 to 96 MB/s with nothing but code placement.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "machine/host.hpp"

namespace tintdeck {
namespace {

class IdleHost : public Host {
 public:
  void WaitUntil(const std::function<bool()>&) override {}
  void NoteEmptyPoll() override {}
  void CheckEndRequest() override {}
  bool KeysFromStandardInput() const override { return false; }
  std::optional<uint8_t> ReadStandardInputByte() override { return std::nullopt; }
};

}  // namespace
}  // namespace tintdeck
