#include "upgrades/UpgradeNumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace th {

std::string UpgradeNumberFormat::Whole(double v) {
  // Out-of-range values (only a damaged asset gives them) stop at the ends of the
  // 32-bit range instead of wrapping.
  int32_t whole = 0;
  if (std::isnan(v)) {
    whole = 0;
  } else if (v >= 2147483647.0) {
    whole = std::numeric_limits<int32_t>::max();
  } else if (v <= -2147483648.0) {
    whole = std::numeric_limits<int32_t>::min();
  } else {
    whole = static_cast<int32_t>(v);  // truncates toward zero
  }
  return std::to_string(whole);
}

std::string UpgradeNumberFormat::General(double v, int significantDigits) {
  if (v == 0) return "0";  // also -0, which a label should not show as "-0"
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", significantDigits, v);
  return buf;
}

std::string UpgradeNumberFormat::Double(double v) { return General(v, 15); }

std::string UpgradeNumberFormat::Float(double v) { return General(static_cast<double>(static_cast<float>(v)), 7); }

}  // namespace th
