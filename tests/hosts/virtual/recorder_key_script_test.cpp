// Key scripts, clock times and the trace's number and text forms: what the
// user writes on the command line and what other tools read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/virtual/key_script.hpp"
#include "hosts/virtual/recorder.hpp"
#include "hosts/virtual/trace_writer.hpp"

namespace tintdeck {
namespace {

using When = ScriptedKey::When;

struct GoodScript {
  std::string script;
  std::vector<ScriptedKey> keys;
};

constexpr PcKey kEnter{13, 0x1C};
constexpr PcKey kEsc{27, 0x01};
constexpr PcKey kRight{0, 77};
constexpr PcKey kPlus{'+', 0x0D};
constexpr PcKey kSmallA{'a', 0x1E};
constexpr PcKey kDot{'.', 0x34};

TEST(RecorderKeyScript, TokensBecomeKeysInOrder) {
  const std::vector<GoodScript> cases = {
      {"", {}},
      {"   ", {}},
      {"Right Enter Esc",
       {{kRight, When::Polled, 0}, {kEnter, When::Polled, 0}, {kEsc, When::Polled, 0}}},
      {"  Enter\tEsc  ", {{kEnter, When::Polled, 0}, {kEsc, When::Polled, 0}}},
      // Shift alone is a key of the script that leaves nothing in the buffer.
      {"Shift Esc", {{std::nullopt, When::Polled, 0}, {kEsc, When::Polled, 0}}},
      // A wait makes the next key a timed one; waits in a row add up.
      {"+0.5 Enter", {{kEnter, When::After, 596591}}},
      {"Esc +1 +.25 Shift", {{kEsc, When::Polled, 0}, {std::nullopt, When::After, 1491478}}},
      {"+2 Esc Esc", {{kEsc, When::After, 2 * kTimerHz}, {kEsc, When::Polled, 0}}},
      {"+0 Esc", {{kEsc, When::After, 0}}},
      {"+3600 Esc", {{kEsc, When::After, 3600 * kTimerHz}}},
      // Single characters are their own keys; "+" alone is the plus key.
      {"+ a .", {{kPlus, When::Polled, 0}, {kSmallA, When::Polled, 0}, {kDot, When::Polled, 0}}},
  };
  for (const GoodScript& c : cases) {
    SCOPED_TRACE(c.script);
    const std::vector<ScriptedKey> keys = ParseKeyScript(c.script);
    ASSERT_EQ(keys.size(), c.keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].key, c.keys[i].key) << "token " << i;
      EXPECT_EQ(keys[i].when, c.keys[i].when) << "token " << i;
      EXPECT_EQ(keys[i].time, c.keys[i].time) << "token " << i;
    }
  }
  EXPECT_EQ(ScriptWaits(ParseKeyScript("+1 Esc Esc +0.5 Enter")), kTimerHz + 596591);
}

TEST(RecorderKeyScript, BadTokensAreRefusedWithTheirName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Enter Escape", "'Escape'"},      // not a key name
      {"enter", "'enter'"},              // names are spelt as listed
      {"F13", "'F13'"},                  // no such function key
      {"shift", "'shift'"},              // nor such a Shift
      {"\x01", "'\\001'"},               // not printable, and shown as its code
      {"\xE9", "'\\351'"},               // not on a US keyboard, nor a UTF-8 character
      {"a\nb Esc", "'a\\nb'"},           // a line end in a token stays out of the message
      {"+x Esc", "'+x'"},                // a wait needs seconds
      {"+-1 Esc", "'+-1'"},              // no negative waits
      {"+1e3 Esc", "'+1e3'"},            // plain decimals only
      {"+1.2.3 Esc", "'+1.2.3'"},        // one decimal point
      {"+. Esc", "'+.'"},                // a point alone is no number
      {"+3600.5 Esc", "'+3600.5'"},      // longer than an hour
      {"+1800 a +1800 b +1 c", "'+1'"},  // all waits together too
      {"Esc +1", "'+1'"},                // a wait must lead to a key
      {"Esc +1 +2", "'+2'"},             // however many there are
  };
  for (const auto& [script, named] : cases) {
    SCOPED_TRACE(script);
    try {
      ParseKeyScript(script);
      ADD_FAILURE() << "accepted";
    } catch (const KeyScriptError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(named), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

TEST(RecorderKeyScript, WaitsBeyondWhatADoubleHoldsRoundOrAreTooLong) {
  // Far below one timer period: no wait at all.
  const std::vector<ScriptedKey> keys = ParseKeyScript("+0." + std::string(400, '0') + "1 Esc");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].when, When::After);
  EXPECT_EQ(keys[0].time, 0);
  for (const std::string& wait : {"+1" + std::string(400, '0'), "+00" + std::string(400, '9')}) {
    try {
      ParseKeyScript(wait + " Esc");
      ADD_FAILURE() << "accepted";
    } catch (const KeyScriptError& error) {
      EXPECT_NE(std::string(error.what()).find("waits longer than an hour"), std::string::npos)
          << error.what();
    }
  }
}

TEST(RecorderClockTime, HoursMinutesSecondsHundredths) {
  struct Case {
    std::string text;
    std::optional<ClockTime> time;
  };
  const std::vector<Case> cases = {
      {"12:00:00.00", ClockTime{12, 0, 0, 0}},
      {"23:59:59.99", ClockTime{23, 59, 59, 99}},
      {"00:00:00.00", ClockTime{0, 0, 0, 0}},
      {"7:05:09.01", ClockTime{7, 5, 9, 1}},
      {"24:00:00.00", std::nullopt},
      {"12:60:00.00", std::nullopt},
      {"12:00:60.00", std::nullopt},
      {"12:00:00", std::nullopt},
      {"12:00:00.0", std::nullopt},
      {"12:00:00.000", std::nullopt},
      {"12-00-00.00", std::nullopt},
      {"+1:00:00.00", std::nullopt},
      {"12:0a:00.00", std::nullopt},
      {"", std::nullopt},
      {"123:00:00.00", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ClockTime> time = ParseClockTime(c.text);
    ASSERT_EQ(time.has_value(), c.time.has_value());
    if (!time) continue;
    EXPECT_EQ(time->hours, c.time->hours);
    EXPECT_EQ(time->minutes, c.time->minutes);
    EXPECT_EQ(time->seconds, c.time->seconds);
    EXPECT_EQ(time->hundredths, c.time->hundredths);
  }
}

TEST(RecorderTraceForms, TimesHaveSixDecimalsRoundedToTheMicrosecond) {
  EXPECT_EQ(TraceTime(0), "0.000000");
  EXPECT_EQ(TraceTime(kTimerHz), "1.000000");
  EXPECT_EQ(TraceTime(2048), "0.001716");  // one tone period: 1716.4 us
  EXPECT_EQ(TraceTime(kTimerHz - 1), "0.999999");
  EXPECT_EQ(TraceTime(1), "0.000001");  // 0.84 us rounds up
  EXPECT_EQ(TraceTime(596591), "0.500000");
  EXPECT_EQ(TraceTime(3600 * kTimerHz + 1), "3600.000001");
}

TEST(RecorderTraceForms, BytesStandForLatin1CharactersInValidJson) {
  EXPECT_EQ(JsonBytes("TINTDECK"), "\"TINTDECK\"");
  EXPECT_EQ(JsonBytes("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonBytes("\xFA Press \xFA"), "\"\\u00fa Press \\u00fa\"");
  EXPECT_EQ(JsonBytes(std::string("\0\r\n\x7F\x80", 5)), "\"\\u0000\\u000d\\u000a\\u007f\\u0080\"");
  EXPECT_EQ(JsonBytes(""), "\"\"");
}

}  // namespace
}  // namespace tintdeck
