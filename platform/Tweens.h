#pragma once
// Starting tweens. Each function needs only its target: the tween runs in the
// target's scene and ends quietly when the target is destroyed. A null target
// starts nothing and returns an inactive handle. Durations are in seconds of
// game time unless the tween is set to real time (see Tween.h for the options
// and their defaults). Start values are taken when the tween starts, after its
// delay.
#include <functional>

#include "platform/Math.h"
#include "platform/Tween.h"

namespace th {

class Camera;
class Component;
class GameObject;
class Image;
class Label;
class Widget;

namespace Tweens {

// World position, all axes or one.
Tween Move(GameObject* object, Vec3 target, float duration);
Tween MoveX(GameObject* object, float target, float duration);
Tween MoveY(GameObject* object, float target, float duration);
Tween MoveZ(GameObject* object, float target, float duration);
// Position relative to the parent.
Tween LocalMove(GameObject* object, Vec3 target, float duration);

// World rotation (along the shorter arc), to a rotation or to Euler angles in degrees.
Tween Rotate(GameObject* object, Quat target, float duration);
Tween Rotate(GameObject* object, Vec3 eulerDegrees, float duration);
Tween LocalRotate(GameObject* object, Quat target, float duration);
Tween LocalRotate(GameObject* object, Vec3 eulerDegrees, float duration);

// Local scale: all axes, all axes to one value, or the vertical axis alone.
Tween Scale(GameObject* object, Vec3 target, float duration);
Tween Scale(GameObject* object, float uniform, float duration);
Tween ScaleY(GameObject* object, float target, float duration);

// Springs the local scale out by `punch` and back, swinging `vibrato`
// times a second; `elasticity` (0..1) is how far the swings go past the start.
Tween PunchScale(GameObject* object, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Shakes the local scale, or the local position, by up to `strength` on each
// axis: `vibrato` legs a second, each turned up to `randomness` degrees off the
// straight back-and-forth line, shrinking towards the end when `fadeOut`.
// Shakes and punches end exactly on their start value; they ignore the ease.
Tween ShakeScale(GameObject* object, float duration, float strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
Tween ShakePosition(GameObject* object, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);

// Colour alpha of a label or an image, and an image's fill amount.
Tween FadeText(Label* label, float alpha, float duration);
Tween FadeImage(Image* image, float alpha, float duration);
Tween Fill(Image* image, float target, float duration);

// A widget's anchored position, both axes or the vertical one.
Tween AnchorPos(Widget* widget, Vec2 target, float duration);
Tween AnchorPosY(Widget* widget, float target, float duration);

Tween FieldOfView(Camera* camera, float target, float duration);

// Any other float: read once at the start through `get`, written every step
// through `set`. The tween belongs to `owner` and ends with it.
Tween Float(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float target,
            float duration);
Tween Float(Component* owner, std::function<float()> get, std::function<void(float)> set, float target,
            float duration);

// Ends the tweens of this object, or of this component, where they stand and
// without their completions; returns how many there were. The tweens of an
// object's components are not the object's.
int Kill(GameObject* object);
int Kill(Component* component);

}  // namespace Tweens
}  // namespace th
