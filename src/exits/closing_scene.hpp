#pragma once

namespace tintdeck {

struct Services;

// The face and the countdown of red circles; any key ends it. Ends the program.
[[noreturn]] void ClosingScene(Services& services);

}  // namespace tintdeck
