#include "hosts/sdl/clipboard.hpp"

#include <string>

#include "machine/color_text.hpp"

namespace tintdeck {

bool IsCopyKey(const SDL_Keysym& key) {
  return key.sym == SDLK_c && (key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0;
}

void CopyColor(const std::optional<LoadedColor>& color) {
  if (!color) return;
  const std::string line = DeclarationLine(*color);
  // A desktop without a clipboard (the offscreen driver) only refuses.
  SDL_SetClipboardText(line.c_str());
#if SDL_VERSION_ATLEAST(2, 26, 0)
  SDL_SetPrimarySelectionText(line.c_str());
#endif
}

}  // namespace tintdeck
