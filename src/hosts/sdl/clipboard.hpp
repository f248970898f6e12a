// Copying the colour under the cursor: Ctrl+C puts it on the desktop's
// clipboard and in X11's primary selection, as one line of today's POV-Ray
// syntax. The key reaches the program all the same.
#pragma once

#include <SDL.h>

#include <optional>

#include "machine/loaded_color.hpp"

namespace tintdeck {

// C with Ctrl, on whichever key the keyboard layout puts C; not with Alt,
// so that Ctrl+Alt+C (AltGr on some layouts) stays a character.
bool IsCopyKey(const SDL_Keysym& key);

// Nothing is copied while the cursor is on no colour.
void CopyColor(const std::optional<LoadedColor>& color);

}  // namespace tintdeck
