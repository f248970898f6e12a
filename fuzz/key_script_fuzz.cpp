// The recorder's key script: keys and waits, or a message naming what is wrong.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "hosts/virtual/key_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tintdeck;
  try {
    const auto keys = ParseKeyScript(fuzzing::AsText(data, size));
    // Every wait was checked on the way in: together they stay within an hour.
    if (ScriptWaits(keys) > VirtualHost::PeriodsFromSeconds(kLongestScriptWaitSeconds)) {
      __builtin_trap();
    }
  } catch (const KeyScriptError& error) {
    // One line of printable characters, whatever the script held.
    for (const char c : std::string(error.what())) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7f) __builtin_trap();
    }
  }
  return 0;
}
