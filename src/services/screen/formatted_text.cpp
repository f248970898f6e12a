#include "services/screen/formatted_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/text_file/failures.hpp"

namespace tintdeck {
namespace {

// A number field wider than this, the point counted, is refused.
constexpr int kMaxNumberPositions = 24;
// Overflowing a field by up to this many positions still prints the number in
// full behind a "%"; more overflow switches to the exponential form.
constexpr int kMaxFullOverflow = 4;
// A single is widened to a double and expanded to this many digits, which
// hides the binary noise below them (0.0005 is 0.000500000023748...).
constexpr int kExpansionDigits = 16;

struct Field {
  enum class Kind { None, String, Number };
  Kind kind = Kind::None;
  size_t end = 0;      // one past the field's last template byte
  int width = 0;       // string field: the characters it shows
  int before = 0;      // number field: positions before the point
  bool point = false;  // number field: whether it has a point
  int decimals = 0;    // number field: digits after the point
};

// The field that begins at pos, or Kind::None when pos is literal text.
Field FieldAt(std::string_view format, size_t pos) {
  Field field;
  if (format[pos] == '\\') {
    size_t close = pos + 1;
    while (close < format.size() && format[close] == ' ') ++close;
    if (close < format.size() && format[close] == '\\') {
      field.kind = Field::Kind::String;
      field.end = close + 1;
      field.width = static_cast<int>(field.end - pos);
    }
  } else if (format[pos] == '#') {
    size_t at = pos;
    while (at < format.size() && format[at] == '#') ++at;
    field.kind = Field::Kind::Number;
    field.before = static_cast<int>(at - pos);
    if (at < format.size() && format[at] == '.') {
      field.point = true;
      for (++at; at < format.size() && format[at] == '#'; ++at) ++field.decimals;
    }
    field.end = at;
  }
  return field;
}

int Positions(const Field& field) {
  return field.before + (field.point ? 1 + field.decimals : 0);
}

// A magnitude as 0.digits x 10^exponent; no leading or trailing zeros in
// digits, which is empty for zero.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

Decimal ExpandInteger(int16_t value) {
  Decimal d;
  if (value == 0) return d;
  d.digits = std::to_string(std::abs(static_cast<int32_t>(value)));
  d.exponent = static_cast<int>(d.digits.size());
  StripTrailingZeros(d);
  return d;
}

Decimal ExpandSingle(float value) {
  Decimal d;
  if (value == 0.0F) return d;
  char text[48];
  // "d.ddddddddddddddde+XX": the first digit, the point, 15 more, the exponent.
  std::snprintf(text, sizeof text, "%.*e", kExpansionDigits - 1,
                std::fabs(static_cast<double>(value)));
  d.digits = std::string(1, text[0]) + std::string(text + 2, kExpansionDigits - 1);
  d.exponent = std::atoi(text + kExpansionDigits + 2) + 1;
  StripTrailingZeros(d);
  return d;
}

// Keeps the first `keep` digits; a dropped first digit of 5 to 9 rounds the
// kept ones up, carrying as far as needed (9.9996 to 10.000).
void RoundToDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d = Decimal{};
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int at = keep - 1;
    while (at >= 0 && d.digits[at] == '9') d.digits[at--] = '0';
    if (at >= 0) {
      ++d.digits[at];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  StripTrailingZeros(d);
}

std::string IntegerDigits(const Decimal& d) {
  if (d.digits.empty() || d.exponent <= 0) return "";
  std::string digits = d.digits.substr(0, d.exponent);
  digits.resize(d.exponent, '0');
  return digits;
}

std::string DecimalDigits(const Decimal& d, int decimals) {
  std::string digits;
  for (int i = 0; i < decimals; ++i) {
    const int at = d.exponent + i;
    digits += (at >= 0 && at < static_cast<int>(d.digits.size())) ? d.digits[at] : '0';
  }
  return digits;
}

// The layout inside the field: blanks, the sign, the integer digits, and a
// "0" in place of the last blank when there is no integer digit.
std::string LayOut(bool negative, const std::string& integer, const std::string& decimals,
                   const Field& field) {
  const int blanks = field.before - static_cast<int>(integer.size()) - (negative ? 1 : 0);
  std::string out;
  if (integer.empty() && blanks >= 1) {
    out = std::string(blanks - 1, ' ') + (negative ? "-" : "") + "0";
  } else {
    out = std::string(std::max(blanks, 0), ' ') + (negative ? "-" : "") + integer;
  }
  if (field.point) out += "." + decimals;
  return out;
}

// "%" and the mantissa with one position before the point kept for the sign,
// then the exponent that makes mantissa x 10^exponent the value.
std::string Exponential(bool negative, Decimal d, const Field& field) {
  const int significant = std::max(1, field.before - 1 + field.decimals);
  RoundToDigits(d, significant);
  const int integerCount = std::max(field.before - 1, significant - field.decimals);
  std::string mantissa = d.digits;
  mantissa.resize(significant, '0');
  const int exponent = d.exponent - integerCount;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return "%" +
         LayOut(negative, mantissa.substr(0, integerCount), mantissa.substr(integerCount), field) +
         tail;
}

std::string FormatNumber(const Field& field, bool negative, const Decimal& exact) {
  Decimal rounded = exact;
  RoundToDigits(rounded, rounded.exponent + field.decimals);
  const std::string integer = IntegerDigits(rounded);
  const std::string decimals = DecimalDigits(rounded, field.decimals);
  const int over = static_cast<int>(integer.size()) + (negative ? 1 : 0) - field.before;
  if (over <= 0) return LayOut(negative, integer, decimals, field);
  if (over <= kMaxFullOverflow) {
    return "%" + std::string(negative ? "-" : "") + integer + (field.point ? "." + decimals : "");
  }
  return Exponential(negative, exact, field);
}

std::string FormatString(const Field& field, const std::string& text) {
  std::string out = text.substr(0, field.width);
  out.resize(field.width, ' ');
  return out;
}

// Fills one field with its item; 0, or the failure number.
int16_t FillField(const Field& field, const FormatItem& item, std::string& out) {
  if (field.kind == Field::Kind::String) {
    const auto* text = std::get_if<std::string>(&item);
    if (text == nullptr) return kTypeMismatch;
    out += FormatString(field, *text);
    return 0;
  }
  if (Positions(field) > kMaxNumberPositions) return kIllegalFunctionCall;
  if (const auto* integer = std::get_if<int16_t>(&item)) {
    out += FormatNumber(field, *integer < 0, ExpandInteger(*integer));
  } else if (const auto* single = std::get_if<float>(&item)) {
    if (!std::isfinite(*single)) {
      // No single the program computes is infinite or NaN (storing one fails
      // first); should one come, it shows as an overflowing field, not as digits.
      out += std::string("%") + (*single < 0 ? "-" : "") + (std::isnan(*single) ? "NAN" : "INF");
    } else {
      out += FormatNumber(field, *single < 0.0F, ExpandSingle(*single));
    }
  } else {
    return kTypeMismatch;
  }
  return 0;
}

}  // namespace

FormattedText FormatItems(std::string_view format, std::span<const FormatItem> items) {
  FormattedText result;
  if (format.empty()) {
    result.failure = kIllegalFunctionCall;
    return result;
  }
  size_t pos = 0;
  // Writes literal text up to the next field; false at the template's end.
  auto writeLiteral = [&] {
    for (; pos < format.size(); ++pos) {
      if (FieldAt(format, pos).kind != Field::Kind::None) return true;
      result.bytes += format[pos];
    }
    return false;
  };
  if (!writeLiteral()) {
    result.failure = kIllegalFunctionCall;
    return result;
  }
  for (const FormatItem& item : items) {
    if (pos >= format.size()) {
      pos = 0;
      writeLiteral();  // the template has a field, so this stops at one
    }
    const Field field = FieldAt(format, pos);
    result.failure = FillField(field, item, result.bytes);
    if (result.failure != 0) return result;
    pos = field.end;
    writeLiteral();
  }
  return result;
}

}  // namespace tintdeck
