/*
 * Reads a number through SaveStore, corrects it for use and logs the correction. The store is only
 * read, so a bad record is corrected and logged again on each read until its key is replaced.
 */
#include "platform/StoredRange.h"

#include <cmath>
#include <cstdio>

#include "platform/Log.h"
#include "platform/SaveStore.h"

namespace th {
namespace {

void Report(const std::string& key, const std::string& held, const std::string& used) {
  Log::Write("save: " + key + " held " + held + ", out of range: using " + used);
}

std::string Text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

int32_t ReadStoredInt(const SaveStore& save, const std::string& key, int32_t def, int32_t low, int32_t high) {
  const int32_t held = save.GetInt(key, def);
  const int32_t used = NearestInRange(held, low, high);
  if (used != held) Report(key, std::to_string(held), std::to_string(used));
  return used;
}

int32_t ReadStoredFlag(const SaveStore& save, const std::string& key, int32_t def) {
  const int32_t held = save.GetInt(key, def);
  // No nearest end here: 2 reads as def, not as 1.
  if (held == 0 || held == 1) return held;
  Report(key, std::to_string(held), std::to_string(def));
  return def;
}

float ReadStoredFloat(const SaveStore& save, const std::string& key, float def, float low, float high) {
  const float held = save.GetFloat(key, def);
  // Infinity takes the default rather than the nearest end; with a range of 0 to 1, 1.5 reads as
  // 1.
  const float used = !std::isfinite(held) ? def : NearestInRange(held, low, high);
  if (used != held || std::isnan(held)) Report(key, Text(held), Text(used));
  return used;
}

}  // namespace th
