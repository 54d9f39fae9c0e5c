/*
 * Converts values to text and back so that finite numbers survive the round trip. Writing a float
 * or double finds its digits by trial in Shortest, then Layout places the point or the exponent;
 * reading goes through ParseInteger or ParseFloating, which must use up the whole text. Colours
 * are built from the float functions in both directions. A reader that returns false leaves its
 * output argument as it was.
 */
#include "platform/ValueFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace th {
namespace {

// Reads at T's own precision. Were a float compared as a double, 0.1f would not match "1e-01" and
// would need many more digits.
template <class T>
T ReadBack(const char* text);
template <>
float ReadBack<float>(const char* text) { return std::strtof(text, nullptr); }
template <>
double ReadBack<double>(const char* text) { return std::strtod(text, nullptr); }

// Lays out significant digits and a decimal exponent (value = d.ddd × 10^exp)
// in fixed notation for ordinary magnitudes, exponent notation otherwise.
std::string Layout(bool negative, const std::string& digits, int exp) {
  std::string out = negative ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // Fixed notation covers exponents -6 to 20: 1e-6 is written 0.000001, while 1e-7 becomes 1e-07.
  if (exp >= -6 && exp < 21) {
    // No fraction is left, so zeros fill up to the units: digits "15" with exponent 3 get two and
    // give 1500.
    if (exp >= n - 1) {
      out += digits;
      out.append(static_cast<size_t>(exp - (n - 1)), '0');
    } else if (exp >= 0) {
      // The point falls inside the digits: "2115" with exponent 2 splits into 211 and 5, giving
      // 211.5.
      out += digits.substr(0, static_cast<size_t>(exp) + 1);
      out += '.';
      out += digits.substr(static_cast<size_t>(exp) + 1);
    } else {
      out += "0.";
      // Zeros between the point and the first digit: "5" with exponent -3 gets two, giving 0.005.
      out.append(static_cast<size_t>(-exp - 1), '0');
      out += digits;
    }
    return out;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out += digits.substr(1);
  }
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  return out + e;
}

// The fewest significant digits (1..maxDigits) whose decimal reads back to v.
template <class T>
std::string Shortest(T v, int maxDigits) {
  // NaN never equals itself, so the loop below could not match it, and neither NaN nor infinity
  // prints as digits.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[64];
  for (int p = 1; p <= maxDigits; ++p) {
    // Scientific format prints one digit before the point, so p - 1 decimals make p significant
    // digits. 211.5 fails with 2e+02, 2.1e+02 and 2.12e+02 and stops at 2.115e+02.
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
    if (ReadBack<T>(buf) == v) break;
  }
  // buf is "[-]d[.ddd]e±XX".
  const char* s = buf;
  // The sign is taken from the text, not from a comparison with 0, so negative zero is written
  // "-0".
  bool negative = *s == '-';
  if (negative) ++s;
  std::string digits;
  for (; *s && *s != 'e'; ++s) {
    if (*s != '.') digits += *s;
  }
  int exp = *s == 'e' ? std::atoi(s + 1) : 0;
  // Drop trailing zeros the precision left (only possible for the value zero).
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return Layout(negative, digits, exp);
}

template <class T>
bool ParseInteger(std::string_view text, T& out) {
  bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // from_chars takes a minus but no plus, hence the plus stripped above; this check keeps "+-5"
  // from then passing as -5.
  if (text.empty() || (plus && text.front() == '-')) return false;
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Overflow sets ec, and a leftover character as in "12a" or "1.5" leaves end short of the text's
  // end.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

// A decimal number that its type holds: hexadecimal ("0x10"), "inf", "nan" and numbers beyond
// the type's range (1e40 for a float) are refused rather than read as 16, infinity or NaN.
template <class T>
bool ParseFloating(std::string_view text, T& out) {
  // Empty text must be refused here: strtof would consume nothing, end would equal the text's end,
  // and 0 would be accepted.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  for (char c : text) {
    const bool decimal = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    if (!decimal) return false;
  }
  // strtof and strtod need a terminating zero, which a string_view does not promise.
  std::string copy(text);
  char* end = nullptr;
  T v;
  if constexpr (sizeof(T) == sizeof(float)) {
    v = std::strtof(copy.c_str(), &end);
  } else {
    v = std::strtod(copy.c_str(), &end);
  }
  // The filter above checks characters, not their order, so "1e" or "1.2.3" is caught here by
  // parsing that stops early. Overflow yields infinity and is refused; a number too small for the
  // type is still finite and passes.
  if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Returns a narrower view of the same characters, empty when all are blank. The casts are needed
// because isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string FormatBool(bool v) { return v ? "true" : "false"; }
std::string FormatInt(int64_t v) { return std::to_string(v); }
// Nine significant digits always identify a float and 17 a double, so the search in Shortest ends
// on a match.
std::string FormatFloat(float v) { return Shortest(v, 9); }
std::string FormatDouble(double v) { return Shortest(v, 17); }

std::string FormatColor(const Color& c) {
  return FormatFloat(c.r) + ", " + FormatFloat(c.g) + ", " + FormatFloat(c.b) + ", " + FormatFloat(c.a);
}

bool ParseBool(std::string_view text, bool& out) {
  if (text == "true") {
    out = true;
    return true;
  }
  if (text == "false") {
    out = false;
    return true;
  }
  return false;
}

bool ParseInt32(std::string_view text, int32_t& out) { return ParseInteger(text, out); }
bool ParseInt64(std::string_view text, int64_t& out) { return ParseInteger(text, out); }
bool ParseFloat(std::string_view text, float& out) { return ParseFloating(text, out); }
bool ParseDouble(std::string_view text, double& out) { return ParseFloating(text, out); }

bool ParseColor(std::string_view text, Color& out) {
  // Alpha starts at 1 and keeps that when only three numbers are given.
  float parts[4] = {0, 0, 0, 1};
  int count = 0;
  while (true) {
    size_t comma = text.find(',');
    std::string_view part = Trim(text.substr(0, comma));
    // The count is tested before parts is indexed, so a fifth number is refused without writing
    // past the array. A trailing comma leaves an empty part, which ParseFloat refuses.
    if (count == 4 || !ParseFloat(part, parts[count])) return false;
    ++count;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (count < 3) return false;
  out = Color(parts[0], parts[1], parts[2], parts[3]);
  return true;
}

}  // namespace th
