// Trace lines are written as the events happen, so a run that is cut short
// still leaves everything up to that moment.
#include "hosts/virtual/trace_writer.hpp"

#include <cstdio>

#include "machine/color_text.hpp"

namespace tintdeck {

namespace {

std::string Field(std::string_view name, long long value) {
  return ",\"" + std::string(name) + "\":" + std::to_string(value);
}

}  // namespace

std::string TraceTime(TimerPeriods time) {
  constexpr TimerPeriods kMicros = 1000000;
  const bool negative = time < 0;
  const TimerPeriods magnitude = negative ? -time : time;
  // Rounded to the nearest microsecond, which never reaches the next second
  // (a period is 0.84 us); 1193182 * 10^6 leaves room for centuries in 64 bits.
  const TimerPeriods seconds = magnitude / kTimerHz;
  const TimerPeriods micros = ((magnitude % kTimerHz) * kMicros + kTimerHz / 2) / kTimerHz;
  char text[40];
  std::snprintf(text, sizeof text, "%s%lld.%06lld", negative ? "-" : "",
                static_cast<long long>(seconds), static_cast<long long>(micros));
  return text;
}

std::string JsonBytes(std::string_view bytes) {
  std::string json = "\"";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '"' || b == '\\') {
      json += '\\';
      json += c;
    } else if (b >= 0x20 && b < 0x7F) {
      json += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      json += escape;
    }
  }
  json += '"';
  return json;
}

std::string ColorFields(const LoadedColor& color) {
  const auto number = [](std::string_view name, float value) {
    return ",\"" + std::string(name) + "\":" + ShortestDecimal(value);
  };
  return "\"name\":" + JsonBytes(color.name) + ",\"file\":" + JsonBytes(color.file) +
         Field("line", color.line) + number("red", color.red) + number("green", color.green) +
         number("blue", color.blue) + number("alpha", color.alpha) +
         number("transmit", color.transmit) + ",\"valid\":" + (color.valid ? "true" : "false") +
         Field("slot", color.slot) + Field("cell", color.cell) + Field("page", color.page);
}

TraceWriter::TraceWriter(std::ostream& out, std::function<TimerPeriods()> now)
    : out_(out), now_(std::move(now)) {}

void TraceWriter::Line(std::string_view event, const std::string& fields) {
  out_ << "{\"t\":" << TraceTime(now_()) << ",\"ev\":\"" << event << '"' << fields << "}\n";
}

void TraceWriter::ScreenSelected(ScreenMode mode, int columns) {
  switch (mode) {
    case ScreenMode::Graphics:
      Line("mode", ",\"screen\":\"graphics\"");
      return;
    case ScreenMode::Text:
      Line("mode", ",\"screen\":\"text\"" + Field("columns", columns));
      return;
    case ScreenMode::Startup:
      Line("mode", ",\"screen\":\"startup\"");
      return;
  }
}

void TraceWriter::PaletteSet(int slot, int32_t value) {
  Line("palette", Field("slot", slot) + Field("value", value));
}

void TraceWriter::PaletteDefault() {
  Line("palette-default");
}

void TraceWriter::ColorLoaded(const LoadedColor& color) {
  Line("colour", "," + ColorFields(color));
}

void TraceWriter::Printed(int row, int column, int color, std::string_view bytes) {
  Line("print", Field("row", row) + Field("col", column) + Field("color", color) +
                    ",\"text\":" + JsonBytes(bytes));
}

void TraceWriter::ToneQueued(int frequency, uint16_t divisor, uint16_t periods) {
  Line("tone", Field("freq", frequency) + Field("divisor", divisor) + Field("periods", periods));
}

void TraceWriter::ToneSounding(uint16_t divisor, uint16_t periods) {
  Line("sound", Field("divisor", divisor) + Field("periods", periods));
}

void TraceWriter::SpeakerSilent() {
  Line("silence");
}

void TraceWriter::KeyRead(std::string_view codes) {
  std::string list = ",\"codes\":[";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) list += ',';
    list += std::to_string(static_cast<unsigned char>(codes[i]));
  }
  list += ']';
  Line("key", list);
}

void TraceWriter::FailureRaised(int number) {
  Line("failure", Field("number", number));
}

void TraceWriter::ProgramEnded(std::string_view reason, int status) {
  Line("end", ",\"reason\":" + JsonBytes(reason) + Field("status", status));
}

}  // namespace tintdeck
