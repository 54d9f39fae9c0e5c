#pragma once
// How the bot sees and touches the screen, as a player does: a widget counts
// only while it is shown (with every ancestor), a button only while it is also
// interactable, a price is the number its label shows, and a world object is
// touched by tapping where the main camera draws it (a widget under the finger
// takes the tap first, as on a phone).
#include <cmath>
#include <string>

#include "platform/Entity.h"
#include "platform/GameObject.h"

namespace th {

class PointerInput;
class Scene;

// How the bot chooses what to buy: nothing, the cheapest thing it can pay for,
// or the cheapest in each category by turns.
enum class BotStrategy { None, Greedy, Balanced };

const char* BotStrategyName(BotStrategy s);

namespace bot {

bool Shown(const GameObject* widget);
inline bool Shown(const Ref<GameObject>& widget) { return Shown(widget.get()); }
// Shown, and interactable when it is a button.
bool Pressable(const GameObject* widget);
inline bool Pressable(const Ref<GameObject>& widget) { return Pressable(widget.get()); }

// The number a label shows ("35", "1.5", "1e+20"); NaN when it shows none ("MAX", "").
double NumberOn(const GameObject* label);
inline bool IsNumber(double v) { return !std::isnan(v); }

// What a tap on a world object came to.
enum class Tap { Done, Hidden, OffScreen };
// Taps the screen where the main camera draws `object`, down and up on the
// world's pointer. A player does not tap what a widget hides: when a widget
// covers that point, or the object is off the screen, nothing is tapped.
Tap TapObject(Scene& scene, PointerInput& pointer, const GameObject& object);

}  // namespace bot
}  // namespace th
