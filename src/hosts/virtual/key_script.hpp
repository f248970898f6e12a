// The keys a recorded run types, as the --keys option spells them.
#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

#include "hosts/virtual/virtual_host.hpp"

namespace tintdeck {

// A token the script cannot stand for; what() is a one-line message.
struct KeyScriptError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// All the waits of a script together may ask for an hour of virtual time: the
// run's sound stays far below what a WAV file can hold.
inline constexpr double kLongestScriptWaitSeconds = 3600.0;

// Tokens separated by blanks: a key name (see PcKeyNamed), a single printable
// character, Shift (a key-down that leaves nothing in the buffer) or +S. A key
// is typed when the program next looks at an empty keyboard; a key after +S
// (several add up) S seconds after the previous key was typed, or after the
// start of the run. A wait must be followed by a key. Throws KeyScriptError.
std::vector<ScriptedKey> ParseKeyScript(std::string_view script);

// The virtual time all the script's waits add up to.
TimerPeriods ScriptWaits(const std::vector<ScriptedKey>& script);

}  // namespace tintdeck
