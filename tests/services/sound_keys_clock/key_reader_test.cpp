// Keys as the program reads them: the delivered-code table, keys that give
// nothing, waiting for a key, and standard input in place of the keyboard.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstdio>
#include <string>

#include "hosts/virtual/virtual_run.hpp"
#include "services/text_file/program_end.hpp"

namespace tintdeck {
namespace {

using namespace std::string_literals;

class KeyReaderTest : public VirtualRun {
 protected:
  std::string Read(PcKey key) {
    host.TypeNow(key);
    return services.keys.PollKey();
  }
};

TEST_F(KeyReaderTest, MapsBufferedKeysToKeyTexts) {
  struct Case {
    const char* what;
    PcKey key;
    std::string text;
  };
  const Case cases[] = {
      {"Enter", {13, 0x1C}, "\r"},
      {"keypad Enter", {13, 0xE0}, "\r"},
      {"Esc", {27, 0x01}, "\x1b"},
      {"Backspace", {8, 0x0E}, "\b"},
      {"Tab", {9, 0x0F}, "\t"},
      {"Ctrl+C", {3, 0x2E}, "\x03"},
      {"a", {'a', 0x1E}, "a"},
      {"Alt+numpad 225", {225, 0}, "\xe1"},
      {"Up", {0, 72}, "\0\x48"s},
      {"grey Up", {0xE0, 72}, "\0\x48"s},
      {"Home", {0, 71}, "\0\x47"s},
      {"grey End", {0xE0, 79}, "\0\x4f"s},
      {"Left", {0, 75}, "\0\x4b"s},
      {"Right", {0, 77}, "\0\x4d"s},
      {"Down", {0, 80}, "\0\x50"s},
      {"F1", {0, 59}, "\0\x3b"s},
      {"F10", {0, 68}, "\0\x44"s},
      {"F11", {0, 133}, "\0\x85"s},
      {"Alt+F12", {0, 140}, "\0\x8c"s},
      {"Ctrl+2", {0, 3}, "\0\x03"s},
      {"Shift+Tab", {0, 15}, "\0\x0f"s},
      {"Alt+Q", {0, 16}, "\0\x10"s},
      {"Alt+M", {0, 50}, "\0\x32"s},
      {"Del", {0, 83}, "\0\x53"s},
      {"Alt+=", {0, 131}, "\0\x83"s},
      // Keys the runtime swallows.
      {"Ctrl+Break", {0, 0}, ""},
      {"Ctrl+Up", {0, 0x8D}, ""},
      {"grey Ctrl+Up", {0xE0, 0x8D}, ""},
      {"keypad 5", {0, 76}, ""},
      {"Alt+[", {0, 26}, ""},
      {"Alt+Enter", {0, 28}, ""},
      {"F1 neighbour 69", {0, 69}, ""},
      {"Alt+Backspace", {0, 14}, ""},
      {"code 253", {253, 0}, ""},
      {"code 224 typed alone", {224, 0}, ""},
      {"code 240", {240, 0x0C}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.key), c.text) << c.what;
  }
}

TEST_F(KeyReaderTest, AStandardKeyboardKeepsTheEnhancedCodesAsCharacters) {
  host.machine.keyboard.enhanced = false;
  EXPECT_EQ(Read({224, 0}), "\xe0");
  EXPECT_EQ(Read({240, 0}), "\xf0");
  EXPECT_EQ(Read({253, 0}), "");
}

TEST_F(KeyReaderTest, SwallowedKeyIsGoneAndTheNextComesInOrder) {
  host.TypeNow(PcKey{0, 0x8D});  // Ctrl+Up
  host.TypeNow(PcKey{27, 0x01});
  host.TypeNow(PcKey{0, 72});
  EXPECT_EQ(services.keys.PollKey(), "");
  EXPECT_EQ(services.keys.PollKey(), "\x1b");
  EXPECT_EQ(services.keys.PollKey(), "\0\x48"s);
  EXPECT_EQ(trace.events, (std::vector<std::string>{"key 27", "key 0 72"}));
}

TEST_F(KeyReaderTest, EmptyPollReturnsAtOnceAndAThousandTakeOneSecond) {
  EXPECT_EQ(services.keys.PollKey(), "");
  EXPECT_GT(host.Now(), 0);
  for (int i = 1; i < 1000; ++i) services.keys.PollKey();
  EXPECT_EQ(host.Now(), kTimerHz);
  EXPECT_TRUE(trace.events.empty());
}

TEST_F(KeyReaderTest, KeysTypedDuringASweepComeBackInOrder) {
  host.TypeAt(TonePeriods(3), PcKey{'x', 0x2D});
  host.TypeAt(TonePeriods(7), PcKey{0, 75});
  for (int16_t frequency = 100; frequency <= 1000; frequency += 50) {
    services.speaker.PlayTone(frequency, 0.025f);
  }
  EXPECT_EQ(services.keys.PollKey(), "x");
  EXPECT_EQ(services.keys.PollKey(), "\0\x4b"s);
  EXPECT_EQ(services.keys.PollKey(), "");
}

TEST_F(KeyReaderTest, WaitForKeySkipsSwallowedKeysAndWaitsForTheNext) {
  host.TypeAt(Seconds(2), PcKey{0, 0x8D});
  host.TypeAt(Seconds(3), PcKey{13, 0x1C});
  EXPECT_EQ(services.keys.WaitForKey(), "\r");
  EXPECT_EQ(host.Now(), Seconds(3));
}

TEST_F(KeyReaderTest, RedirectedInputGivesOneByteAKeyAndItsEndEndsTheProgram) {
  host.SetStandardInput("\0\x48"s);
  host.TypeNow(PcKey{27, 0x01});  // the keyboard is not looked at
  std::vector<std::string> keys;
  const int status = RunToEnd(services, [&] {
    for (;;) keys.push_back(services.keys.PollKey());
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, (std::vector<std::string>{"\0"s, "H"}));
  EXPECT_EQ(trace.events, (std::vector<std::string>{"key 0", "key 72", "end input-exhausted 0"}));
}

TEST_F(KeyReaderTest, WaitForKeyReadsRedirectedInputToo) {
  host.SetStandardInput("q");
  EXPECT_EQ(services.keys.WaitForKey(), "q");
  const int status = RunToEnd(services, [&] { services.keys.WaitForKey(); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trace.events.back(), "end input-exhausted 0");
}

TEST(StandardInputReplacesKeyboard, ForFilesPipesAndSocketsOnly) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(StandardInputReplacesKeyboard(fileno(file)));
  std::fclose(file);

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  EXPECT_TRUE(StandardInputReplacesKeyboard(pipeEnds[0]));
  close(pipeEnds[0]);
  close(pipeEnds[1]);

  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  EXPECT_TRUE(StandardInputReplacesKeyboard(sockets[0]));
  close(sockets[0]);
  close(sockets[1]);

  const int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  EXPECT_FALSE(StandardInputReplacesKeyboard(null));  // a character device: the keyboard
  close(null);
  EXPECT_FALSE(StandardInputReplacesKeyboard(-1));
}

}  // namespace
}  // namespace tintdeck
