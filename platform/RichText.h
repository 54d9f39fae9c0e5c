#pragma once
// The colour mark-up of labels: "<color=yellow>" … "</color>", with the names
// green, red, yellow and white or a hex value "#rrggbb" ("#rrggbbaa" too).
// Colour tags nest; a closing tag returns to the colour around it. Anything
// that is not a well-formed colour tag (another tag, an unknown colour name, a
// closing tag with nothing open) is shown as written, so a typo in a text is
// visible rather than silently eaten. A colour left open runs to the end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace th {

// A run of text in one colour, as the browser draws it.
struct RichTextSpan {
  std::string text;
  Color color;
  bool operator==(const RichTextSpan& o) const { return text == o.text && color == o.color; }
};

class RichText {
 public:
  // The runs of a marked-up text. Text outside any tag has `baseColor`; a tag's
  // colour keeps its own red, green and blue, and its alpha is multiplied by
  // the base alpha so that fading a label fades its coloured words too.
  // Neighbouring runs of the same colour are merged; empty runs are dropped.
  static std::vector<RichTextSpan> Parse(std::string_view markup, Color baseColor = Color::White());
  // The text without its colour tags.
  static std::string PlainText(std::string_view markup);
  // A colour name or hex value as written inside a tag; nullopt when unknown.
  static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace th
