// --as-rendered: the assumed_gamma a file's colours are shown through, as
// POV-Ray 3.7 decides it for a scene, and the levels a colour then shows.
#pragma once

#include <optional>
#include <string>

#include "loading/declaration_parser.hpp"
#include "loading/povray_reader/povray_reader.hpp"

namespace tintdeck {

struct RenderedGamma {
  float assumedGamma = 0;  // kNoGamma: the numbers reach the render unconverted
  // What had to be assumed because the file sets no assumed_gamma; empty when it sets one.
  std::string assumed;
};

// The file's own assumed_gamma; else the one given (0 for none); else
// POV-Ray 3.7's rule for the #version in force at the end of the reading:
// 1.0 from 3.7 on, no gamma before 3.7 or without any #version.
RenderedGamma ChooseGamma(const povray::SceneGamma& scene, float given);

// The colour's levels made the nearest to its 8-bit values through that
// gamma, unless its declared levels are ones the palette refuses, which stay
// so that it fails as it would without the option.
void ShowAsRendered(ParseResult& result, float assumedGamma);

}  // namespace tintdeck
