// Keys from the BIOS type-ahead buffer as short texts: one character for a key
// with a character code, code 0 and the extended code for the keys the runtime
// knows, nothing for the rest.

#include "services/sound_keys_clock/key_reader.hpp"

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <optional>

#include "machine/machine.hpp"
#include "services/services.hpp"
#include "services/text_file/program_end.hpp"

namespace tintdeck {

namespace {

// The grey keys of an enhanced keyboard carry this character code.
constexpr uint8_t kGreyKeyCode = 0xE0;

// The extended codes the runtime hands on; any other is swallowed.
constexpr std::array<bool, 256> DeliveredExtendedCodes() {
  std::array<bool, 256> delivered{};
  auto mark = [&delivered](int first, int last) {
    for (int code = first; code <= last; ++code) delivered[code] = true;
  };
  mark(3, 3);     // Ctrl+2, the character of code 0
  mark(15, 25);   // Shift+Tab, Alt+Q..P
  mark(30, 38);   // Alt+A..L
  mark(44, 50);   // Alt+Z..M
  mark(59, 68);   // F1..F10
  mark(71, 73);   // Home, Up, PgUp
  mark(75, 75);   // Left
  mark(77, 77);   // Right
  mark(79, 140);  // End .. Del, shifted function keys, Ctrl and Alt combinations, F11, F12
  return delivered;
}

constexpr std::array<bool, 256> kDelivered = DeliveredExtendedCodes();

// The text one buffered key comes to; empty for a key that gives nothing.
std::string KeyText(PcKey key, bool enhanced) {
  const bool greyKey = enhanced && key.charCode == kGreyKeyCode && key.scanCode != 0;
  if (key.charCode == 0 || greyKey) {
    if (!kDelivered[key.scanCode]) return {};  // Ctrl+Break (0, 0) and unknown combinations
    return std::string{'\0', static_cast<char>(key.scanCode)};
  }
  // Characters the runtime keeps for itself.
  if (key.charCode == 253) return {};
  if (enhanced && (key.charCode == 224 || key.charCode == 240)) return {};
  return std::string(1, static_cast<char>(key.charCode));
}

}  // namespace

bool StandardInputReplacesKeyboard(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  // A terminal or another character device (such as /dev/null) means the keyboard.
  return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
}

std::string KeyReader::PollKey() {
  Machine& machine = services_.machine;
  Host& host = *machine.host;
  if (host.KeysFromStandardInput()) {
    const std::optional<uint8_t> byte = host.ReadStandardInputByte();
    if (!byte) EndProgram(services_, EndReason::InputExhausted);
    std::string key(1, static_cast<char>(*byte));
    machine.trace->KeyRead(key);
    return key;
  }
  std::optional<PcKey> taken;
  bool enhanced = true;
  {
    auto lock = machine.Lock();
    KeyboardState& keyboard = machine.keyboard;
    enhanced = keyboard.enhanced;
    if (!keyboard.typeAhead.empty()) {
      taken = keyboard.typeAhead.front();
      keyboard.typeAhead.pop_front();
    }
  }
  if (!taken) {
    try {
      host.NoteEmptyPoll();
    } catch (const KeysExhausted&) {
      EndProgram(services_, EndReason::InputExhausted);
    }
    return {};
  }
  std::string key = KeyText(*taken, enhanced);
  if (!key.empty()) machine.trace->KeyRead(key);
  return key;
}

std::string KeyReader::WaitForKey() {
  Machine& machine = services_.machine;
  Host& host = *machine.host;
  // Redirected standard input never gives the empty text.
  if (host.KeysFromStandardInput()) return PollKey();
  for (;;) {
    try {
      host.WaitForKeyPress([&] { return !machine.keyboard.typeAhead.empty(); });
    } catch (const KeysExhausted&) {
      EndProgram(services_, EndReason::InputExhausted);
    }
    // A key that gives nothing (Ctrl+Break, Ctrl+Up) is gone; wait for the next.
    std::string key = PollKey();
    if (!key.empty()) return key;
  }
}

}  // namespace tintdeck
