// The functions of strings and of numbers written as strings, as the
// renderer has them: its strings are C strings (a character 0 ends one),
// compared byte by byte; numbers are written by the C library's printf.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"
#include "services/text_file/failures.hpp"
#include "services/text_file/numbers.hpp"

namespace tintdeck::povray {
namespace {

constexpr std::size_t kLongestString = 32767;
// str writes into a buffer of this many bytes, its end included: what does
// not fit is written again as %g, and what does not fit that way either is
// "<invalid>".
constexpr int kStrBuffer = 255;
// No double has more significant digits than this: more changes nothing.
constexpr int kMostDigits = 800;

double F(const std::vector<Value>& arguments, std::size_t i) {
  return AsFloat(arguments[i], "a function's value");
}

const std::string& Text(const Value& value) {
  if (value.kind != ValueKind::String) throw NoValue{"no string where one belongs"};
  return value.text;
}

// printf's %f or %g of one number: width (negative pads with zeros) and
// digits (negative gives printf's own six) as the renderer converts them.
std::string Printed(double value, int width, int digits, char form) {
  if (digits > static_cast<int>(kLongestString)) digits = static_cast<int>(kLongestString);
  if (form == 'g') digits = std::min(digits, kMostDigits);
  if (width < -static_cast<int>(kLongestString) || width > static_cast<int>(kLongestString)) {
    throw NoValue{"a number written wider than 32767 bytes"};
  }
  std::string format = width < 0 ? "%0*" : "%*";
  if (digits >= 0) format += ".*";
  format += form;
  const char* used = format.c_str();
  const int absolute = width < 0 ? -width : width;
  const int length = digits < 0 ? std::snprintf(nullptr, 0, used, absolute, value)
                                : std::snprintf(nullptr, 0, used, absolute, digits, value);
  if (length < 0 || static_cast<std::size_t>(length) > kLongestString) {
    throw NoValue{"a string longer than 32767 bytes"};
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  if (digits < 0) {
    std::snprintf(text.data(), text.size(), used, absolute, value);
  } else {
    std::snprintf(text.data(), text.size(), used, absolute, digits, value);
  }
  text.pop_back();
  return text;
}

Value Str(const std::vector<Value>& a) {
  const int width = RendererInt(F(a, 1));
  const int digits = RendererInt(F(a, 2));
  if (width <= -kStrBuffer || width >= kStrBuffer) return StringValue("<invalid>");
  for (const char form : {'f', 'g'}) {
    if (form == 'f' && digits >= kStrBuffer) continue;
    std::string text = Printed(F(a, 0), width, digits, form);
    if (text.size() < static_cast<std::size_t>(kStrBuffer)) return StringValue(std::move(text));
  }
  return StringValue("<invalid>");
}

// vstr(terms, vector, separator, width, digits): 2 to 5 terms, a float
// being the first term of a vector of zeros.
Value Vstr(const std::vector<Value>& a) {
  const int terms = std::clamp(RendererInt(F(a, 0)), 2, 5);
  Numeric(a[1], "vstr");
  Value vector = a[1];
  if (vector.terms == 1) std::fill(vector.c.begin() + 1, vector.c.end(), 0.0);
  const std::string& separator = Text(a[2]);
  const int width = RendererInt(F(a, 3));
  const int digits = RendererInt(F(a, 4));
  std::string text;
  for (int i = 0; i < terms; ++i) {
    if (i > 0) text += separator;
    text += Printed(i < vector.terms ? vector.c[i] : 0.0, width, digits, 'f');
    if (text.size() > kLongestString) throw NoValue{"a string longer than 32767 bytes"};
  }
  return StringValue(std::move(text));
}

// substr(text, first, length), counted from 1; a first of 0 gives nothing.
Value Substr(const std::vector<Value>& a) {
  const std::string& text = Text(a[0]);
  const int32_t first = RendererInt(F(a, 1));
  const int32_t length = RendererInt(F(a, 2));
  if (first < 0 || length < 0 || int64_t{first} + length - 1 > static_cast<int64_t>(text.size())) {
    throw NoValue{"substr outside its string"};
  }
  if (first == 0) return StringValue("");
  return StringValue(text.substr(static_cast<std::size_t>(first) - 1, length));
}

int Compare(const std::string& p, const std::string& q) {
  for (std::size_t i = 0;; ++i) {
    const int a = i < p.size() ? static_cast<unsigned char>(p[i]) : 0;
    const int b = i < q.size() ? static_cast<unsigned char>(q[i]) : 0;
    if (a != b || a == 0) return a - b;
  }
}

std::string Cased(std::string text, bool upper) {
  for (char& c : text) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The civil date of a day counted from 1970-01-01, by whole 400-year eras.
struct CivilDate {
  int64_t year;
  int month, day, yearDay, weekDay;
};

CivilDate DateOf(int64_t days) {
  const int64_t shifted = days + 719468;  // from 0000-03-01
  const int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const int64_t ofEra = shifted - era * 146097;
  const int64_t yearOfEra = (ofEra - ofEra / 1460 + ofEra / 36524 - ofEra / 146096) / 365;
  const int64_t dayOfYear = ofEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  CivilDate date{};
  date.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
  const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  date.yearDay = kBefore[date.month - 1] + date.day - 1 + (leap && date.month > 2 ? 1 : 0);
  date.weekDay = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return date;
}

std::string Padded(int64_t value, int width, char fill = '0') {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), fill);
  return digits;
}

// strftime's conversions of a time in UTC, in the C locale, as the
// renderer gives them (no zone named; one it does not know kept as written).
std::string Formatted(std::string_view format, int64_t seconds) {
  static constexpr const char* kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
  static constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
  static constexpr std::pair<char, const char*> kComposite[] = {
      {'F', "%Y-%m-%d"}, {'T', "%H:%M:%S"}, {'D', "%m/%d/%y"},    {'R', "%H:%M"},
      {'x', "%m/%d/%y"}, {'X', "%H:%M:%S"}, {'r', "%I:%M:%S %p"}, {'c', "%a %b %e %H:%M:%S %Y"}};
  const int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
  const int64_t inDay = seconds - days * 86400;
  const CivilDate date = DateOf(days);
  const int hour = static_cast<int>(inDay / 3600);
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  const std::string day = kDays[date.weekDay];
  const std::string month = kMonths[date.month - 1];
  // One field for each letter of kFields.
  constexpr std::string_view kFields = "YyCmdejHIMSpPaAbhBuwUWklsZz%nt";
  const std::string fields[] = {std::to_string(date.year),
                                Padded(date.year % 100, 2),
                                Padded(date.year / 100, 2),
                                Padded(date.month, 2),
                                Padded(date.day, 2),
                                Padded(date.day, 2, ' '),
                                Padded(date.yearDay + 1, 3),
                                Padded(hour, 2),
                                Padded(hour12, 2),
                                Padded(inDay / 60 % 60, 2),
                                Padded(inDay % 60, 2),
                                hour < 12 ? "AM" : "PM",
                                hour < 12 ? "am" : "pm",
                                day.substr(0, 3),
                                day,
                                month.substr(0, 3),
                                month.substr(0, 3),
                                month,
                                std::to_string(date.weekDay == 0 ? 7 : date.weekDay),
                                std::to_string(date.weekDay),
                                Padded((date.yearDay + 7 - date.weekDay) / 7, 2),
                                Padded((date.yearDay + 7 - (date.weekDay + 6) % 7) / 7, 2),
                                Padded(hour, 2, ' '),
                                Padded(hour12, 2, ' '),
                                std::to_string(seconds),
                                "",
                                "",
                                "%",
                                "\n",
                                "\t"};
  std::string text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      text += format[i];
      continue;
    }
    const char c = format[++i];
    if (const std::size_t k = kFields.find(c); k != std::string_view::npos) {
      text += fields[k];
    } else {
      const auto composite = std::find_if(std::begin(kComposite), std::end(kComposite),
                                          [c](const auto& entry) { return entry.first == c; });
      text += composite != std::end(kComposite) ? Formatted(composite->second, seconds)
                                                : std::string{'%', c};
    }
    if (text.size() > kLongestString) throw NoValue{"a string longer than 32767 bytes"};
  }
  return text;
}

// datetime(days since 2000-01-01 00:00 UTC, format), to the nearest second,
// in the years the renderer allows.
Value Datetime(const std::vector<Value>& a) {
  const double days = F(a, 0);
  const std::string format = a.size() > 1 ? Text(a[1]) : "%Y-%m-%d %H:%M:%SZ";
  constexpr double kFirst = -219146;  // 1400-01-01
  constexpr double kLast = 2917287;   // 10000-01-01
  if (!(days >= kFirst && days < kLast)) throw NoValue{"datetime outside the years 1400 to 9999"};
  const int64_t seconds = 946684800 + static_cast<int64_t>(std::llround(days * 86400.0));
  return StringValue(Formatted(format, seconds));
}

bool StartsWith(const std::string& text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if ((text[at + i] | 0x20) != word[i]) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

// 0x, then hexadecimal digits with a point, then p and a power of two.
double HexNumber(const std::string& text, std::size_t i) {
  double value = 0;
  int scale = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' && !point) {
      point = true;
    } else if (HexDigit(text[i]) >= 0) {
      value = value * 16 + HexDigit(text[i]);
      scale -= point ? 4 : 0;
    } else {
      break;
    }
  }
  if (i + 1 < text.size() && (text[i] | 0x20) == 'p') {
    std::size_t j = i + 1;
    const bool negative = text[j] == '-';
    if (text[j] == '-' || text[j] == '+') ++j;
    int power = 0;
    bool any = false;
    for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) {
      power = std::min(power * 10 + (text[j] - '0'), 100000);
      any = true;
    }
    if (any) scale += negative ? -power : power;
  }
  return std::ldexp(value, scale);
}

// val(text): the number the text begins with, as the C library's strtod
// finds it (spaces, a sign, then digits with a point and an exponent, a
// hexadecimal number, inf or nan), its digits read as a number of the file
// is; 0 when there is none.
double Val(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  double value = 0;
  if (StartsWith(text, i, "inf")) {
    value = HUGE_VAL;
  } else if (StartsWith(text, i, "nan")) {
    value = NAN;
  } else if (StartsWith(text, i, "0x") && i + 2 < text.size() &&
             (HexDigit(text[i + 2]) >= 0 || text[i + 2] == '.')) {
    value = HexNumber(text, i + 2);
  } else {
    const std::size_t start = i;
    const auto digits = [&] {
      const std::size_t from = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      return i > from;
    };
    bool any = digits();
    if (i < text.size() && text[i] == '.') {
      ++i;
      any = digits() || any;
    }
    if (!any) return 0;
    const std::size_t mantissa = i;
    if (i < text.size() && (text[i] | 0x20) == 'e') {
      ++i;
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
      if (!digits()) i = mantissa;
    }
    try {
      value = ParseNumber(std::string_view(text).substr(start, i - start));
    } catch (const Failure&) {
      value = HUGE_VAL;  // beyond the largest double
    }
  }
  return negative ? -value : value;
}

}  // namespace

// \n, \t and the rest of C's, \\, \" and \', and \u with four hexadecimal
// digits; the renderer refuses any other.
Value StringLiteral(std::string_view written) {
  std::string text;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\\' || i + 1 == written.size()) {
      text += written[i];
      continue;
    }
    const char c = written[++i];
    const std::string_view escapes = "abfnrtv";
    if (const std::size_t k = escapes.find(c); k != std::string_view::npos) {
      text += "\a\b\f\n\r\t\v"[k];
    } else if (c == '\\' || c == '"' || c == '\'') {
      text += c;
    } else if (c == 'u' && i + 4 < written.size()) {
      int code = 0;
      for (std::size_t j = i + 1; j <= i + 4; ++j) {
        const int digit = HexDigit(written[j]);
        if (digit < 0) throw NoValue{"a \\u escape without four hexadecimal digits"};
        code = code * 16 + digit;
      }
      i += 4;
      // The renderer's wide characters beyond 255 these strings of bytes do
      // not hold; a character 0 ends the string.
      if (code > 255) throw NoValue{"a character beyond 255 in a string, not modelled"};
      if (code == 0) break;
      text += static_cast<char>(code);
    } else {
      throw NoValue{"an escape in a string that POV-Ray refuses"};
    }
  }
  return StringValue(std::move(text));
}

Value StringValue(std::string text) {
  if (text.size() > kLongestString) throw NoValue{"a string longer than 32767 bytes"};
  Value value;
  value.kind = ValueKind::String;
  value.text = std::move(text);
  return value;
}

Value CallStringFunction(Function function, std::vector<Value>& a) {
  switch (function) {
    case Function::Concat: {
      std::string text;
      for (const Value& part : a) {
        text += Text(part);
        if (text.size() > kLongestString) throw NoValue{"a string longer than 32767 bytes"};
      }
      return StringValue(std::move(text));
    }
    case Function::Str:
      return Str(a);
    case Function::Vstr:
      return Vstr(a);
    case Function::Chr: {
      // Codes beyond 255 are characters of the renderer's wide strings,
      // which these strings of bytes do not hold.
      const int32_t code = RendererInt(F(a, 0));
      if (code < 0 || code > 255) throw NoValue{"chr of a code outside 0 to 255"};
      return StringValue(code == 0 ? "" : std::string(1, static_cast<char>(code)));
    }
    case Function::Strlen:
      return FloatValue(static_cast<double>(Text(a[0]).size()));
    case Function::Strcmp:
      return FloatValue(Compare(Text(a[0]), Text(a[1])));
    case Function::Substr:
      return Substr(a);
    case Function::Asc:
      return FloatValue(Text(a[0]).empty() ? 0 : static_cast<unsigned char>(Text(a[0])[0]));
    case Function::Val:
      return FloatValue(Val(Text(a[0])));
    case Function::Strupr:
    case Function::Strlwr:
      return StringValue(Cased(Text(a[0]), function == Function::Strupr));
    case Function::Datetime:
      return Datetime(a);
    default:
      break;
  }
  throw NoValue{"a function not modelled"};
}

}  // namespace tintdeck::povray
