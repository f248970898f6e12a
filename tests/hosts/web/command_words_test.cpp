#include "hosts/web/command_words.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tintdeck {
namespace {

std::vector<std::string> Started(std::vector<std::string> words) {
  words.insert(words.begin(), "tintdeck");
  return words;
}

TEST(CommandWords, SplitAtBlanksOutsideQuotes) {
  struct Case {
    const char* line;
    std::vector<std::string> words;  // after the program's name
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"COLORS.INC", {"COLORS.INC"}},
      {"  --unix-text\tmy colors.inc ", {"--unix-text", "my", "colors.inc"}},
      {"'a  b.inc'", {"a  b.inc"}},
      {"\"it's.inc\"", {"it's.inc"}},
      {"'it'\"'\"'s.inc'", {"it's.inc"}},
      {"-- '-dash.inc'", {"--", "-dash.inc"}},
      {"x'' ''", {"x", ""}},
      {"très.inc", {"très.inc"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandWords("tintdeck", c.line), Started(c.words)) << c.line;
}

// The backslash as sh (dash) takes it, expansions aside: these are also the
// cases where Python's shlex differs from the shell.
TEST(CommandWords, ABackslashKeepsWhatFollowsAsTheShellDoes) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"my\\ file.inc", {"my file.inc"}},
      {"\"a\\\"b.inc\"", {"a\"b.inc"}},
      {"\\'a\\'", {"'a'"}},
      {"\\\\server\\\\share", {"\\server\\share"}},
      {"'a\\'", {"a\\"}},      // plain inside single quotes
      {"\"a\\b\"", {"a\\b"}},  // kept before a plain character
      {"\"\\\\\"", {"\\"}},
      {"\"\\$x\" \\$y", {"$x", "$y"}},  // $ ` " \ and the line end are escaped
      {"\"\\`\"", {"`"}},
      {"a\\\nb", {"ab"}},  // a backslash and a line end join lines
      {"\"a\\\nb\"", {"ab"}},
      {"\\\n", {}},
      {"a\\", {"a\\"}},  // a backslash at the end stays
      {"\\ ", {" "}},
      {"\\\t\\\r", {"\t\r"}},
      {"a\nb", {"a", "b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandWords("tintdeck", c.line), Started(c.words)) << c.line;
}

TEST(CommandWords, AQuoteLeftOpenGivesNoWords) {
  for (const char* line : {"'a.inc", "a.inc\"", "'it'\"'s.inc", "\"a\\\"", "\"a\\", "'\\''"}) {
    EXPECT_EQ(CommandWords("tintdeck", line), std::nullopt) << line;
  }
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

// Python's shlex.split splits as the shell does on lines without a line end,
// $ or `, except that a backslash that ends the line is an error there; the
// shell keeps it, as shlex does the line with one more backslash.
constexpr const char* kShlexSplit = R"(import shlex, sys
for hexline in sys.stdin:
    line = bytes.fromhex(hexline.strip()).decode('latin-1')
    try:
        try:
            words = shlex.split(line)
        except ValueError as error:
            if str(error) != 'No escaped character':
                raise
            words = shlex.split(line + '\\')
        print(' '.join('x' + word.encode('latin-1').hex() for word in words))
    except ValueError:
        print('open')
)";

// Random lines of blanks, quotes, backslashes and letters, each split here and
// by Python's shlex; the same seed gives the same lines on every run.
TEST(CommandWords, RandomLinesSplitAsPythonsShlexSplits) {
  const std::string alphabet = " \t\r'\"\\\\\\ab.\xE9";
  std::mt19937 random(27);
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const int length = static_cast<int>(random() % 16);
    for (int j = 0; j < length; ++j) line += alphabet[random() % alphabet.size()];
    lines.push_back(line);
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tintdeck-shlex-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  {
    std::ofstream(folder / "split.py") << kShlexSplit;
    std::ofstream input(folder / "lines");
    for (const std::string& line : lines) input << Hex(line) << '\n';
  }
  const std::string command = std::string(TINTDECK_PYTHON3) + " " + (folder / "split.py").string() +
                              " < " + (folder / "lines").string();
  FILE* python = popen(command.c_str(), "r");
  ASSERT_NE(python, nullptr);
  std::string output;
  char block[4096];
  for (std::size_t got; (got = fread(block, 1, sizeof block, python)) > 0;)
    output.append(block, got);
  EXPECT_EQ(pclose(python), 0);
  std::filesystem::remove_all(folder);

  std::istringstream answers(output);
  std::size_t differences = 0, checked = 0;
  for (const std::string& line : lines) {
    std::string answer;
    ASSERT_TRUE(std::getline(answers, answer)) << "python gave " << checked << " answers";
    const auto words = CommandWords("tintdeck", line);
    std::string mine = "open";
    if (words) {
      mine.clear();
      for (std::size_t w = 1; w < words->size(); ++w)
        mine += (w > 1 ? " x" : "x") + Hex((*words)[w]);
    }
    ++checked;
    if (mine != answer && ++differences <= 10) {
      ADD_FAILURE() << "line " << Hex(line) << ": here " << mine << ", shlex " << answer;
    }
  }
  EXPECT_EQ(differences, 0u) << "of " << checked;
}

}  // namespace
}  // namespace tintdeck
