#pragma once
// A text label. The text may carry the colour mark-up
// "<color=yellow>" … "</color>" (also green and red, or #rrggbb).
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/RichText.h"

namespace th {

class Label final : public Component {
 public:
  std::string text;
  Color color = Color::White();
  float fontSize = 40;
  enum class Align { Left, Center, Right } align = Align::Center;

  const char* ClassName() const override { return "Label"; }
  // The text without the colour mark-up.
  std::string PlainText() const;
  // The text as coloured runs: untagged text in `color`, tagged text in its tag's colour.
  std::vector<RichTextSpan> Spans() const;
};

}  // namespace th
