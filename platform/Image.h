#pragma once
// A picture on a widget: a sprite by name, a tint colour, and a fill amount for
// bars (0..1, filled from the left unless the fill origin says otherwise).
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace th {

class Image final : public Component {
 public:
  std::string sprite;
  Color color = Color::White();
  float fillAmount = 1.0f;
  bool filled = false;        // a bar: the fill amount is drawn
  bool preserveAspect = false;

  const char* ClassName() const override { return "Image"; }
};

}  // namespace th
