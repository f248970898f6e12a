// Text operations on byte strings of 0..32767 bytes, positions from 1,
// case-sensitive. None changes its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tintdeck {

inline constexpr int kMaxTextLength = 32767;

int16_t TextLength(std::string_view t);
std::string JoinText(std::string_view a, std::string_view b);  // 5 beyond 32767 bytes
int CompareText(std::string_view a, std::string_view b);       // <0, 0, >0
int16_t FindText(std::string_view t, std::string_view p, int16_t start = 1);
std::string SliceText(std::string_view t, int16_t start, int16_t n);
std::string TrimLeading(std::string_view t);
std::string TrimTrailing(std::string_view t);
std::string CharText(int16_t code);
uint8_t FirstCode(std::string_view t);

}  // namespace tintdeck
