// Typed text shown in a message: one line whatever it holds, every byte seen.
#include "services/text_file/typed_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tintdeck {
namespace {

TEST(QuotedAsTyped, EveryByteShowsOnOneLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"--colour", "'--colour'"},
      {"", "''"},
      {"--x\n\x1b[2J", "'--x\\n\\033[2J'"},
      {"a\rb\tc", "'a\\rb\\tc'"},
      {std::string("\0\x01\x7f", 3), "'\\000\\001\\177'"},
      {"--tr\xC3\xA8s", "'--tr\xC3\xA8s'"},  // UTF-8 characters stay
      {"\xE2\x80\x94 \xF0\x9F\x8E\xA8", "'\xE2\x80\x94 \xF0\x9F\x8E\xA8'"},
      {"\xC2\x9B"
       "2J",
       "'\\302\\2332J'"},  // C1's CSI, as UTF-8
      {"\x9B"
       "2J",
       "'\\2332J'"},                   // and as a byte alone
      {"\xE9t\xE9", "'\\351t\\351'"},  // Latin-1, no UTF-8
      {"\xC0\xAF \xED\xA0\x80 \xE2\x82", "'\\300\\257 \\355\\240\\200 \\342\\202'"},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(QuotedAsTyped(text), quoted) << quoted;
}

TEST(OnOneLine, IsTheQuotedTextWithoutItsQuotes) {
  EXPECT_EQ(OnOneLine("my\nfile.inc"), "my\\nfile.inc");
  EXPECT_EQ(OnOneLine("C:\\WORK\\COLORS.INC"), "C:\\WORK\\COLORS.INC");
}

}  // namespace
}  // namespace tintdeck
