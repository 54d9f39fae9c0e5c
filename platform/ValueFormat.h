#pragma once
// How values are written for people and scripts, and read back from them: the
// one format of every scenario query, so that outputs are stable and diffable.
// Booleans are true/false, integers decimal, floats and doubles in the shortest
// form that reads back to exactly the same value (211.5, 1.875, 0.1), colours
// as "r, g, b, a". Written without the standard library's floating to_chars,
// which the WebAssembly toolchain lacks.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace th {

std::string FormatBool(bool v);
std::string FormatInt(int64_t v);
// Shortest decimal that reads back to v as a float (or double): fixed notation
// from 1e-7 up to below 1e21, exponent notation ("1.5e+21", "1e-08") outside.
std::string FormatFloat(float v);
std::string FormatDouble(double v);
std::string FormatColor(const Color& c);

// Readers: true only when the whole text is one value of the type (no sign for
// bools, no fraction for ints, no trailing characters). Surrounding blanks are
// not accepted; callers trim. Numbers are decimal and finite: "0x10", "inf", "nan" and numbers
// beyond the type's range are refused.
bool ParseBool(std::string_view text, bool& out);
bool ParseInt32(std::string_view text, int32_t& out);
bool ParseInt64(std::string_view text, int64_t& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);
// "r, g, b, a" or "r, g, b" (alpha 1); blanks after the commas optional.
bool ParseColor(std::string_view text, Color& out);

}  // namespace th
