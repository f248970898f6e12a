// The colours a run loaded, kept as the program tells them, for the palette
// files written when the run ends.
#pragma once

#include <vector>

#include "machine/loaded_color.hpp"
#include "machine/trace_sink.hpp"

namespace tintdeck {

class ColorsLoaded final : public TraceSink {
 public:
  void ColorLoaded(const LoadedColor& color) override { colors.push_back(color); }

  // Read only once the program has ended.
  std::vector<LoadedColor> colors;
};

}  // namespace tintdeck
