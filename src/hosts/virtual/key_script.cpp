// Key scripts: names and characters become PC keys, +S becomes the delay of
// the key that follows it.
#include "hosts/virtual/key_script.hpp"

#include <charconv>
#include <optional>
#include <string>

#include "hosts/virtual/key_names.hpp"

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

std::string Quoted(std::string_view token) {
  return "'" + std::string(token) + "'";
}

TimerPeriods WaitOf(std::string_view token) {
  const std::string_view number = token.substr(1);
  double seconds = 0;
  if (!IsDecimal(number) ||
      std::from_chars(number.data(), number.data() + number.size(), seconds).ec != std::errc{}) {
    throw KeyScriptError("--keys: " + Quoted(token) + " is not a wait in seconds such as +0.5");
  }
  if (seconds > kLongestScriptWaitSeconds) {
    throw KeyScriptError("--keys: " + Quoted(token) + " waits longer than an hour");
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
  std::optional<TimerPeriods> wait;
  std::string_view waitToken;
  TimerPeriods allWaits = 0;
  for (const std::string_view token : Tokens(script)) {
    if (IsWait(token)) {
      const TimerPeriods periods = WaitOf(token);
      allWaits += periods;
      if (allWaits > VirtualHost::PeriodsFromSeconds(kLongestScriptWaitSeconds)) {
        throw KeyScriptError("--keys: the waits up to " + Quoted(token) +
                             " add up to more than an hour");
      }
      wait = wait.value_or(0) + periods;
      waitToken = token;
      continue;
    }
    ScriptedKey entry;
    if (token != "Shift") {
      entry.key = PcKeyNamed(token);
      if (!entry.key) throw KeyScriptError("--keys: unknown key " + Quoted(token));
    }
    if (wait) {
      entry.when = ScriptedKey::When::After;
      entry.time = *wait;
      wait.reset();
    }
    keys.push_back(entry);
  }
  if (wait) {
    throw KeyScriptError("--keys: the wait " + Quoted(waitToken) + " is not followed by a key");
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
