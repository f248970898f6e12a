// Key scripts: names and characters become PC keys, +S becomes the delay of
// the key that follows it.
#include "hosts/virtual/key_script.hpp"

#include <charconv>
#include <optional>
#include <string>

#include "hosts/virtual/key_names.hpp"
#include "services/text_file/typed_text.hpp"

namespace tintdeck {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::vector<std::string_view> Tokens(std::string_view script) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < script.size()) {
    while (i < script.size() && IsBlank(script[i])) ++i;
    const std::size_t start = i;
    while (i < script.size() && !IsBlank(script[i])) ++i;
    if (i > start) tokens.push_back(script.substr(start, i - start));
  }
  return tokens;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Plain decimal seconds ("2", "0.5", ".25"): no sign, exponent or hex, so
// that what the user reads is what the run waits.
bool IsDecimal(std::string_view text) {
  std::size_t digits = 0;
  std::size_t points = 0;
  for (const char c : text) {
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  return digits > 0 && points <= 1;
}

// Whether a plain decimal has a non-zero digit before its point: a number too
// far out of range to convert is then huge, else tiny.
bool HasWholePart(std::string_view decimal) {
  for (const char c : decimal) {
    if (c == '.') return false;
    if (c != '0') return true;
  }
  return false;
}

TimerPeriods WaitOf(std::string_view token) {
  const std::string_view number = token.substr(1);
  double seconds = 0;
  if (!IsDecimal(number)) {
    throw KeyScriptError("--keys: " + QuotedAsTyped(token) +
                         " is not a wait in seconds such as +0.5");
  }
  const std::errc converted =
      std::from_chars(number.data(), number.data() + number.size(), seconds).ec;
  if (converted == std::errc::result_out_of_range) {
    // Beyond what a double holds: far longer than an hour, or far below a
    // timer period, which rounds to no wait at all.
    seconds = HasWholePart(number) ? kLongestScriptWaitSeconds * 2 : 0.0;
  } else if (converted != std::errc{}) {
    throw KeyScriptError("--keys: " + QuotedAsTyped(token) +
                         " is not a wait in seconds such as +0.5");
  }
  if (seconds > kLongestScriptWaitSeconds) {
    throw KeyScriptError("--keys: " + QuotedAsTyped(token) + " waits longer than an hour");
  }
  return VirtualHost::PeriodsFromSeconds(seconds);
}

bool IsWait(std::string_view token) {
  // "+" alone is the plus key.
  return token.size() > 1 && token.front() == '+';
}

}  // namespace

std::vector<ScriptedKey> ParseKeyScript(std::string_view script) {
  std::vector<ScriptedKey> keys;
  // The waits since the last key, once there is one.
  TimerPeriods wait = 0;
  bool waiting = false;
  std::string_view waitToken;
  TimerPeriods allWaits = 0;
  for (const std::string_view token : Tokens(script)) {
    if (IsWait(token)) {
      const TimerPeriods periods = WaitOf(token);
      allWaits += periods;
      if (allWaits > VirtualHost::PeriodsFromSeconds(kLongestScriptWaitSeconds)) {
        throw KeyScriptError("--keys: the waits up to " + QuotedAsTyped(token) +
                             " add up to more than an hour");
      }
      wait += periods;
      waiting = true;
      waitToken = token;
      continue;
    }
    ScriptedKey entry;
    if (token != "Shift") {
      entry.key = PcKeyNamed(token);
      if (!entry.key) throw KeyScriptError("--keys: unknown key " + QuotedAsTyped(token));
    }
    if (waiting) {
      entry.when = ScriptedKey::When::After;
      entry.time = wait;
      wait = 0;
      waiting = false;
    }
    keys.push_back(entry);
  }
  if (waiting) {
    throw KeyScriptError("--keys: the wait " + QuotedAsTyped(waitToken) +
                         " is not followed by a key");
  }
  return keys;
}

TimerPeriods ScriptWaits(const std::vector<ScriptedKey>& script) {
  TimerPeriods total = 0;
  for (const ScriptedKey& entry : script) {
    if (entry.when != ScriptedKey::When::Polled) total += entry.time;
  }
  return total;
}

}  // namespace tintdeck
