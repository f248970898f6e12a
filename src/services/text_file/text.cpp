// Text operations over byte strings. Positions count from 1, and every
// comparison is byte for byte on unsigned values, so letter case matters.
#include "services/text_file/text.hpp"

#include "services/text_file/failures.hpp"

namespace tintdeck {

int16_t TextLength(std::string_view t) {
  return static_cast<int16_t>(t.size());
}

std::string JoinText(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > static_cast<std::size_t>(kMaxTextLength)) Fail(kIllegalFunctionCall);
  std::string joined;
  joined.reserve(a.size() + b.size());
  joined.append(a);
  joined.append(b);
  return joined;
}

int CompareText(std::string_view a, std::string_view b) {
  // string_view compares through char_traits<char>, which orders bytes as
  // unsigned char: exactly the order of the PC character set's codes.
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int16_t FindText(std::string_view t, std::string_view p, int16_t start) {
  if (start < 1) Fail(kIllegalFunctionCall);
  if (t.empty()) return 0;
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  if (p.empty()) return from < t.size() ? start : 0;
  if (from >= t.size()) return 0;
  const std::size_t at = t.find(p, from);
  return at == std::string_view::npos ? 0 : static_cast<int16_t>(at + 1);
}

std::string SliceText(std::string_view t, int16_t start, int16_t n) {
  if (n < 0) Fail(kIllegalFunctionCall);
  if (start < 1) Fail(kIllegalFunctionCall);
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  if (from >= t.size()) return {};
  return std::string(t.substr(from, static_cast<std::size_t>(n)));
}

std::string TrimLeading(std::string_view t) {
  const std::size_t first = t.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(t.substr(first));
}

std::string TrimTrailing(std::string_view t) {
  const std::size_t last = t.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(t.substr(0, last + 1));
}

std::string CharText(int16_t code) {
  if (code < 0 || code > 255) Fail(kIllegalFunctionCall);
  return std::string(1, static_cast<char>(static_cast<uint8_t>(code)));
}

uint8_t FirstCode(std::string_view t) {
  if (t.empty()) Fail(kIllegalFunctionCall);
  return static_cast<uint8_t>(t.front());
}

}  // namespace tintdeck
