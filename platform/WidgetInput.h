#pragma once
// Pointer input on widgets, as a finger gives it: down on a widget, up, or
// leaving it. Scenario scripts, the browser bridge and the bot all press
// widgets through this one path, so a script's press does exactly what a
// player's tap does.
//
// A widget takes pointer events only while it is shown (itself and every
// ancestor) and, when it is a button, interactable; otherwise an event does
// nothing and reports false. Down, up and exit reach every enabled
// PointerHandler on the widget's object. Down then up on the same widget is a
// click: the widget's Button runs its listeners. Leaving the widget between
// the two cancels the click. The one exception to the interactable rule: the
// up or exit that ends a press which began while the button was interactable
// still reaches its pointer handlers (without a click), so a hold started on
// a button that has since become unaffordable is always let go.
#include "platform/Entity.h"
#include "platform/Math.h"

namespace th {

class GameObject;
class ListLayout;
class Scene;

class WidgetInput {
 public:
  bool PointerDown(GameObject* widget);
  bool PointerUp(GameObject* widget);
  bool PointerExit(GameObject* widget);
  // Down and up on the widget, which clicks it.
  bool Press(GameObject* widget);

  // A tap at a screen point (reference pixels, origin bottom left). The tap
  // lands on the topmost shown raycast-target widget under the point (later
  // siblings and deeper children are on top; a widget scaled by its object,
  // or under a scaled widget, is hit where it is drawn) and presses the
  // nearest object from there upwards that has a Button or a PointerHandler.
  // True when a widget was under the point, so the tap does not reach the
  // world behind the widgets, whether or not anything reacted.
  bool TapAt(Scene& scene, Vec2 screenPoint);
  // The topmost raycast-target widget object under a screen point; nullptr if none.
  static GameObject* WidgetAt(Scene& scene, Vec2 screenPoint);

  // The widget a tap at the point would press (TapAt's choice), nullptr when
  // none; `covered` tells whether any widget is under the point at all.
  static GameObject* ReactingAt(Scene& scene, Vec2 screenPoint, bool* covered = nullptr);

  // A finger on the widgets by screen point, as the page forwards it: down
  // presses the widget TapAt would press, and up over the same widget clicks
  // it. A finger that goes down inside a list that can scroll and moves up or
  // down by more than kDragSlop drags the list instead: the widget it went
  // down on is let go (no click, no hold) and the list follows the finger
  // until it comes up. FingerDown is true when a widget was under the point
  // (the press is the widgets', not the world's).
  static constexpr float kDragSlop = 30;  // reference pixels
  bool FingerDown(Scene& scene, Vec2 screenPoint);
  void FingerMove(Scene& scene, Vec2 screenPoint);
  void FingerUp(Scene& scene, Vec2 screenPoint, bool cancelled = false);
  bool scrolling() const { return scrolling_; }

  // The list a drag or the wheel at a point moves: the innermost one whose
  // viewport holds the point, unless something drawn over it is there.
  static ListLayout* ListAt(Scene& scene, Vec2 screenPoint);

  // The mouse wheel at a point: over a list it moves the list's content up by
  // dy reference pixels (down when negative). True when a list took it.
  static bool WheelAt(Scene& scene, Vec2 screenPoint, float dy);

  // The widget a pointer went down on and has not yet come up from or left.
  GameObject* pressed() const { return pressed_.get(); }

 private:
  Ref<GameObject> pressed_;
  Ref<ListLayout> list_;
  Vec2 downAt_, lastAt_;
  bool scrolling_ = false;
};

}  // namespace th
