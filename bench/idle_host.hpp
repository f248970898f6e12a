// A host for benchmarks of services that never wait: nothing to show, no keys.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "machine/host.hpp"

namespace tintdeck {

class IdleHost : public Host {
 public:
  void WaitUntil(const std::function<bool()>&) override {}
  void NoteEmptyPoll() override {}
  void CheckEndRequest() override {}
  bool KeysFromStandardInput() const override { return false; }
  std::optional<uint8_t> ReadStandardInputByte() override { return std::nullopt; }
};

}  // namespace tintdeck
