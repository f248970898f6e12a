// The page's command field, split as a shell splits it: any line gives words
// or none, and words quoted back the way the page quotes a file's name split
// into the same words again. Shown in a message, the line is one line of
// printable characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "hosts/web/command_words.hpp"
#include "services/text_file/typed_text.hpp"

namespace {

std::string SingleQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tintdeck;
  const std::string_view line = fuzzing::AsText(data, size);
  if (const auto words = CommandWords("tintdeck", line)) {
    std::string again;
    for (std::size_t w = 1; w < words->size(); ++w) again += " " + SingleQuoted((*words)[w]);
    if (CommandWords("tintdeck", again) != words) __builtin_trap();
  }
  for (const char c : QuotedAsTyped(line)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) __builtin_trap();
  }
  return 0;
}
