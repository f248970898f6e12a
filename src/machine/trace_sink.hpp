// Service-level events, for the recorder's trace. Every method does nothing
// unless a host overrides it.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/loaded_color.hpp"
#include "machine/video_state.hpp"

namespace tintdeck {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void ScreenSelected(ScreenMode /*mode*/, int /*columns*/) {}
  virtual void PaletteSet(int /*slot*/, int32_t /*value*/) {}
  virtual void PaletteDefault() {}
  // A colour was loaded into its slot and cell.
  virtual void ColorLoaded(const LoadedColor& /*color*/) {}
  // The cursor before writing, the text colour (the attribute on the text
  // screen) and the bytes as written after formatting.
  virtual void Printed(int /*row*/, int /*column*/, int /*color*/, std::string_view /*bytes*/) {}
  virtual void ToneQueued(int /*frequency*/, uint16_t /*divisor*/, uint16_t /*periods*/) {}
  virtual void ToneSounding(uint16_t /*divisor*/, uint16_t /*periods*/) {}
  virtual void SpeakerSilent() {}
  virtual void KeyRead(std::string_view /*codes*/) {}
  virtual void FailureRaised(int /*number*/) {}
  virtual void ProgramEnded(std::string_view /*reason*/, int /*status*/) {}
};

}  // namespace tintdeck
