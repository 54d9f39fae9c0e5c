#pragma once
// How an item's value label reads: a text before the number, the number in one of the three
// forms of UpgradeNumberFormat, a text after it. Written in the data files as a pattern with one
// placeholder: "{whole}", "{double}%", "x{float}", "{float}/秒".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace th {

struct ValueLabel {
  enum class Form : uint8_t { Whole, Double, Float };
  Form form = Form::Double;
  std::string before, after;

  std::string Written(double v) const;
  // The pattern of the data files; nothing when it holds no placeholder, or more than one.
  static std::optional<ValueLabel> Parse(std::string_view pattern);
  std::string Pattern() const;
  bool operator==(const ValueLabel&) const = default;
};

}  // namespace th
