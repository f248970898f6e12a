// The scene's own word on how it is rendered: global_settings' assumed_gamma,
// the gamma its colours are written in. The rest of the block is passed over.
#include <cmath>

#include "loading/povray_reader/interpreter.hpp"

namespace tintdeck::povray {

void Interpreter::GlobalSettings() {
  if (!Peek().IsSymbol('{')) return;
  Next();
  for (int depth = 1; depth > 0;) {
    const Tok tok = Next();
    if (tok.Is(TokenKind::End)) return;
    if (tok.IsSymbol('{')) {
      ++depth;
    } else if (tok.IsSymbol('}')) {
      --depth;
    } else if (depth == 1 && tok.Is(TokenKind::Name, "assumed_gamma")) {
      // POV-Ray refuses a gamma that is not positive; the scene keeps the one it had.
      const double assumed = Float("assumed_gamma");
      if (assumed > 0 && std::isfinite(static_cast<float>(assumed))) {
        gamma.assumedGamma = static_cast<float>(assumed);
      } else {
        Note(Where(tok) + ": assumed_gamma must be a positive number");
      }
    }
  }
}

}  // namespace tintdeck::povray
