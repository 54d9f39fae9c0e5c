#pragma once
// The three ways the upgrade panels write an item's value or price:
//   whole  – the double truncated toward zero to a 32-bit integer ("37");
//   double – general form with at most 15 significant digits ("0.1", "2.5", "1e+20");
//   float  – narrowed to single precision first, then general form with at most
//            7 significant digits ("0.1", "5.5"): the default text form of a float, the one
//            formatter for it wherever the game shows a float that way (the statistics, the
//            game-over thunder line, the tower's health maximum).
// General form is the shorter of fixed and exponent notation by the usual rule:
// exponent notation only when the decimal exponent is below -4 or reaches the
// digit count; trailing zeros and a trailing point are dropped.
#include <string>

namespace th {

struct UpgradeNumberFormat {
  static std::string Whole(double v);
  static std::string Double(double v);
  static std::string Float(double v);
  // General form with a given number of significant digits.
  static std::string General(double v, int significantDigits);
};

}  // namespace th
