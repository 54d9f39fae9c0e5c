/*
 * Turns the state of widgets into plain answers for the bot and sends its taps on world objects to
 * the pointer.
 */
#include "app/BotWidgets.h"

#include <cstdlib>
#include <limits>

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Screen.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/PointerInput.h"
#include "platform/Scene.h"
#include "platform/WidgetInput.h"

namespace th {

const char* BotStrategyName(BotStrategy s) {
  switch (s) {
    case BotStrategy::None: return "none";
    case BotStrategy::Greedy: return "greedy";
    case BotStrategy::Balanced: return "balanced";
  }
  return "none";
}

namespace bot {

bool Shown(const GameObject* widget) { return widget && !widget->destroyed() && widget->activeInHierarchy(); }

bool Pressable(const GameObject* widget) {
  if (!Shown(widget)) return false;
  const auto* button = widget->GetComponent<Button>();
  // A shown widget without a Button passes too; callers that need a real button test for one
  // themselves.
  return !button || button->interactable;
}

double NumberOn(const GameObject* label) {
  const auto* l = label ? label->GetComponent<Label>() : nullptr;
  const double none = std::numeric_limits<double>::quiet_NaN();
  if (!l) return none;
  const std::string text = l->PlainText();
  if (text.empty()) return none;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text has to be the number: "1.5" gives 1.5, while "12 / 30" gives NaN rather than
  // 12.
  return end == text.c_str() + text.size() ? v : none;
}

Tap TapObject(Scene& scene, PointerInput& pointer, const GameObject& object) {
  Camera* camera = scene.mainCamera();
  if (!camera) return Tap::OffScreen;
  const Vec3 p = camera->WorldToScreenPoint(object.position());
  // A depth of zero or less means the object is not in front of the camera, where its screen
  // position means nothing.
  if (p.z <= 0 || !Screen::InView(p.x, p.y))
    return Tap::OffScreen;
  const Vec2 at{p.x, p.y};
  // Checked before the pointer goes down, so a covered object causes no press at all.
  if (WidgetInput::WidgetAt(scene, at)) return Tap::Hidden;
  pointer.Down(at);
  pointer.Up(at);
  return Tap::Done;
}

}  // namespace bot
}  // namespace th
