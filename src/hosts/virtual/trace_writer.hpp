// The recorder's trace: one JSON object a line for every service-level event,
// stamped with the virtual time it happened at.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "machine/timer.hpp"
#include "machine/trace_sink.hpp"

namespace tintdeck {

// Virtual seconds with 6 decimals, worked out in integers so that every run
// and every platform writes the same digits: 1193182 periods is "1.000000".
std::string TraceTime(TimerPeriods time);

// A JSON string of program bytes, each byte b standing for the character
// U+00bb: printable ASCII as it is, the rest as \u00bb (valid JSON and UTF-8).
std::string JsonBytes(std::string_view bytes);

// The fields of a colour event, from "name" to "page", without braces.
std::string ColorFields(const LoadedColor& color);

class TraceWriter : public TraceSink {
 public:
  // now() tells the virtual time of each event.
  TraceWriter(std::ostream& out, std::function<TimerPeriods()> now);

  void ScreenSelected(ScreenMode mode, int columns) override;
  void PaletteSet(int slot, int32_t value) override;
  void PaletteDefault() override;
  void ColorLoaded(const LoadedColor& color) override;
  void Printed(int row, int column, int color, std::string_view bytes) override;
  void ToneQueued(int frequency, uint16_t divisor, uint16_t periods) override;
  void ToneSounding(uint16_t divisor, uint16_t periods) override;
  void SpeakerSilent() override;
  void KeyRead(std::string_view codes) override;
  void FailureRaised(int number) override;
  void ProgramEnded(std::string_view reason, int status) override;

 private:
  // Writes {"t":...,"ev":"<event>"<fields>} and a line end.
  void Line(std::string_view event, const std::string& fields = {});

  std::ostream& out_;
  std::function<TimerPeriods()> now_;
};

}  // namespace tintdeck
