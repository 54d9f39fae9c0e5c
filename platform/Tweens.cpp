/*
 * Turns each tween request into a filled TweenRecord and hands it to the runner of the target's
 * scene. The public functions pick the property and pass through small builders, which share
 * Record for the duration and the two Run overloads for the target. Run is where a null target
 * becomes an inactive handle, so the builders fill records without looking at the target. No start
 * value is read here; a record carries only the end value or the strength. Kill reaches the same
 * runner through the target's id.
 */
#include "platform/Tweens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/TweenRunner.h"
#include "platform/Widget.h"

namespace th::Tweens {
namespace {

TweenRecord Record(TweenProperty property, float duration) {
  TweenRecord r;
  r.property = property;
  // Written so that a negative or NaN duration becomes 0; the wave and leg counts multiplied from
  // it below are then never negative.
  r.duration = duration > 0 ? duration : 0;
  return r;
}

// Puts the object's id in the record, not its pointer, and lets the object's own scene run the
// tween.
Tween Run(GameObject* object, TweenRecord r) {
  if (!object) return {};
  r.target = object->id();
  r.targetIsComponent = false;
  return object->scene().tweens().Start(std::move(r));
}

Tween Run(Component* component, TweenRecord r) {
  // A component without an object is turned away like a null one, before its scene is asked for.
  if (!component || !component->gameObject()) return {};
  r.target = component->id();
  r.targetIsComponent = true;
  return component->scene().tweens().Start(std::move(r));
}

Tween Vector(GameObject* object, TweenProperty property, Vec3 target, float duration) {
  TweenRecord r = Record(property, duration);
  r.to = target;
  return Run(object, std::move(r));
}

Tween Axis(GameObject* object, TweenProperty property, int axis, float target, float duration) {
  TweenRecord r = Record(property, duration);
  r.axis = static_cast<uint8_t>(axis);
  r.to.x = target;
  return Run(object, std::move(r));
}

Tween Turn(GameObject* object, TweenProperty property, Quat target, float duration) {
  TweenRecord r = Record(property, duration);
  // Normalized here so that callers may pass a quaternion of another length and the record still
  // holds a pure rotation.
  r.toRotation = target.Normalized();
  return Run(object, std::move(r));
}

// For properties made of one number, kept in to.x. The axis matters only to the one-axis
// properties; the others leave it at 0.
template <class C>
Tween Scalar(C* component, TweenProperty property, float target, float duration, int axis = 0) {
  TweenRecord r = Record(property, duration);
  r.axis = static_cast<uint8_t>(axis);
  r.to.x = target;
  // A null pointer stays null through the cast, so Run still catches it.
  return Run(static_cast<Component*>(component), std::move(r));
}

Tween Shake(GameObject* object, TweenProperty property, float duration, float strength, int vibrato,
            float randomness, bool fadeOut) {
  TweenRecord r = Record(property, duration);
  r.strength = {strength, strength, strength};
  // Legs per second times seconds, rounded to a whole number with halves going up, and at least 2:
  // vibrato 10 over 0.25 s is 2.5 and gives 3 legs, over 0.1 s it is 1 and gives 2. A negative
  // vibrato counts as 0.
  r.segments = std::max(2, static_cast<int>(std::lround(std::max(vibrato, 0) * r.duration)));
  r.randomness = std::clamp(randomness, 0.0f, 180.0f);
  r.fadeOut = fadeOut;
  return Run(object, std::move(r));
}

// Owner is GameObject or Component, which selects the Run overload and so what the tween's life is
// tied to.
template <class Owner>
Tween FloatOn(Owner* owner, std::function<float()> get, std::function<void(float)> set, float target,
              float duration) {
  // Calling an empty std::function throws, so a missing getter or setter starts nothing, just like
  // a null owner.
  if (!get || !set) return {};
  TweenRecord r = Record(TweenProperty::Float, duration);
  r.to.x = target;
  r.get = std::move(get);
  r.set = std::move(set);
  return Run(owner, std::move(r));
}

}  // namespace

Tween Move(GameObject* object, Vec3 target, float duration) {
  return Vector(object, TweenProperty::Position, target, duration);
}
Tween MoveX(GameObject* object, float target, float duration) {
  return Axis(object, TweenProperty::PositionAxis, 0, target, duration);
}
Tween MoveY(GameObject* object, float target, float duration) {
  return Axis(object, TweenProperty::PositionAxis, 1, target, duration);
}
Tween MoveZ(GameObject* object, float target, float duration) {
  return Axis(object, TweenProperty::PositionAxis, 2, target, duration);
}
Tween LocalMove(GameObject* object, Vec3 target, float duration) {
  return Vector(object, TweenProperty::LocalPosition, target, duration);
}

Tween Rotate(GameObject* object, Quat target, float duration) {
  return Turn(object, TweenProperty::Rotation, target, duration);
}
// The angles become a quaternion, which holds an orientation and not a number of turns: a target
// of 360 degrees is the same orientation as 0, not a full spin.
Tween Rotate(GameObject* object, Vec3 eulerDegrees, float duration) {
  return Turn(object, TweenProperty::Rotation, Quat::Euler(eulerDegrees), duration);
}
Tween LocalRotate(GameObject* object, Quat target, float duration) {
  return Turn(object, TweenProperty::LocalRotation, target, duration);
}
Tween LocalRotate(GameObject* object, Vec3 eulerDegrees, float duration) {
  return Turn(object, TweenProperty::LocalRotation, Quat::Euler(eulerDegrees), duration);
}

Tween Scale(GameObject* object, Vec3 target, float duration) {
  return Vector(object, TweenProperty::Scale, target, duration);
}
Tween Scale(GameObject* object, float uniform, float duration) {
  return Vector(object, TweenProperty::Scale, {uniform, uniform, uniform}, duration);
}
Tween ScaleY(GameObject* object, float target, float duration) {
  return Axis(object, TweenProperty::ScaleAxis, 1, target, duration);
}

Tween PunchScale(GameObject* object, Vec3 punch, float duration, int vibrato, float elasticity) {
  TweenRecord r = Record(TweenProperty::PunchScale, duration);
  r.strength = punch;
  // Unlike the legs of a shake, the waves may be fractional: vibrato 10 over 0.25 s gives 2.5,
  // while over 0.05 s the 0.5 is raised to 1.
  r.waves = std::max(1.0f, static_cast<float>(std::max(vibrato, 0)) * r.duration);
  r.elasticity = Clamp01(elasticity);
  return Run(object, std::move(r));
}

Tween ShakeScale(GameObject* object, float duration, float strength, int vibrato, float randomness,
                 bool fadeOut) {
  return Shake(object, TweenProperty::ShakeScale, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakePosition(GameObject* object, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
  return Shake(object, TweenProperty::ShakePosition, duration, strength, vibrato, randomness, fadeOut);
}

Tween FadeText(Label* label, float alpha, float duration) {
  return Scalar(label, TweenProperty::TextAlpha, alpha, duration);
}
Tween FadeImage(Image* image, float alpha, float duration) {
  return Scalar(image, TweenProperty::ImageAlpha, alpha, duration);
}
Tween Fill(Image* image, float target, float duration) {
  return Scalar(image, TweenProperty::ImageFill, target, duration);
}

Tween AnchorPos(Widget* widget, Vec2 target, float duration) {
  TweenRecord r = Record(TweenProperty::AnchorPos, duration);
  // The two anchored coordinates share the Vec3 target of the record; z is unused filler.
  r.to = {target.x, target.y, 0};
  return Run(static_cast<Component*>(widget), std::move(r));
}
Tween AnchorPosY(Widget* widget, float target, float duration) {
  return Scalar(widget, TweenProperty::AnchorPosAxis, target, duration, 1);
}

Tween FieldOfView(Camera* camera, float target, float duration) {
  return Scalar(camera, TweenProperty::FieldOfView, target, duration);
}

Tween Float(GameObject* owner, std::function<float()> get, std::function<void(float)> set, float target,
            float duration) {
  return FloatOn(owner, std::move(get), std::move(set), target, duration);
}
Tween Float(Component* owner, std::function<float()> get, std::function<void(float)> set, float target,
            float duration) {
  return FloatOn(owner, std::move(get), std::move(set), target, duration);
}

int Kill(GameObject* object) { return object ? object->scene().tweens().Kill(object->id()) : 0; }
int Kill(Component* component) {
  // The checks match those in Run, so a component that could not have started a tween here reports
  // 0 ended.
  return component && component->gameObject() ? component->scene().tweens().Kill(component->id()) : 0;
}

}  // namespace th::Tweens
