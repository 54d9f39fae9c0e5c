/*
 * Turns a label pattern into its parts and back. Parse cuts the pattern at its placeholder into a
 * form and the texts around it, Written puts a formatted number between those texts, and Pattern
 * puts the placeholder back.
 */
#include "upgrades/ValueLabel.h"

#include "upgrades/UpgradeNumberFormat.h"

namespace th {
namespace {

struct Placeholder {
  std::string_view text;
  ValueLabel::Form form;
};
constexpr Placeholder kPlaceholders[] = {
    {"{whole}", ValueLabel::Form::Whole},
    {"{double}", ValueLabel::Form::Double},
    {"{float}", ValueLabel::Form::Float},
};

}  // namespace

std::string ValueLabel::Written(double v) const {
  std::string number;
  switch (form) {
    case Form::Whole: number = UpgradeNumberFormat::Whole(v); break;
    case Form::Double: number = UpgradeNumberFormat::Double(v); break;
    case Form::Float: number = UpgradeNumberFormat::Float(v); break;
  }
  return before + number + after;
}

std::optional<ValueLabel> ValueLabel::Parse(std::string_view pattern) {
  std::optional<ValueLabel> found;
  for (const Placeholder& p : kPlaceholders) {
    size_t at = pattern.find(p.text);
    if (at == std::string_view::npos) continue;
    // An earlier find means two different placeholders; the second search, starting one character
    // on, catches the same one twice.
    if (found || pattern.find(p.text, at + 1) != std::string_view::npos) return std::nullopt;
    found = ValueLabel{p.form, std::string(pattern.substr(0, at)), std::string(pattern.substr(at + p.text.size()))};
  }
  // A brace left over marks an unknown or broken placeholder, as in "{double}{", where the text
  // after is "{".
  if (found && (found->before.find('{') != std::string::npos || found->after.find('{') != std::string::npos)) {
    return std::nullopt;
  }
  return found;
}

std::string ValueLabel::Pattern() const {
  for (const Placeholder& p : kPlaceholders) {
    if (p.form == form) return before + std::string(p.text) + after;
  }
  return before + after;
}

}  // namespace th
