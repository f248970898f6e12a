// A program's services over a virtual host, with the service-level events
// written down, for tests that drive them on virtual time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "hosts/virtual/virtual_host.hpp"
#include "machine/timer.hpp"
#include "machine/trace_sink.hpp"
#include "services/services.hpp"

namespace tintdeck {

struct RecordingTrace : TraceSink {
  std::vector<std::string> events;
  void ToneQueued(int frequency, uint16_t divisor, uint16_t periods) override {
    events.push_back("queued " + std::to_string(frequency) + " " + std::to_string(divisor) + " " +
                     std::to_string(periods));
  }
  void ToneSounding(uint16_t divisor, uint16_t periods) override {
    events.push_back("sounding " + std::to_string(divisor) + " " + std::to_string(periods));
  }
  void SpeakerSilent() override { events.push_back("silent"); }
  void KeyRead(std::string_view codes) override {
    std::string event = "key";
    for (unsigned char code : codes) event += " " + std::to_string(code);
    events.push_back(event);
  }
  void ProgramEnded(std::string_view reason, int status) override {
    events.push_back("end " + std::string(reason) + " " + std::to_string(status));
  }
};

class VirtualRun : public ::testing::Test {
 protected:
  VirtualRun() { host.machine.trace = &trace; }

  static constexpr TimerPeriods TonePeriods(int64_t n) { return n * kTonePeriod; }
  static constexpr TimerPeriods Ticks(int64_t n) { return n * kSystemTick; }
  static TimerPeriods Seconds(double s) { return VirtualHost::PeriodsFromSeconds(s); }

  void WaitForSilence() {
    host.WaitUntil([&] { return !host.machine.sound.clockRunning; });
  }
  // Tone periods still to be heard: the sounding tone's and every queued one's.
  int PeriodsStillToSound() {
    const SoundState& sound = host.machine.sound;
    int periods = sound.periodsLeft;
    for (int i = 0; i < sound.queueCount; ++i) {
      periods += sound.queue[(sound.queueHead + i) % SoundState::kQueueCapacity].periods;
    }
    return periods;
  }

  VirtualHost host;
  RecordingTrace trace;
  Services services{host.machine, ""};
};

}  // namespace tintdeck
