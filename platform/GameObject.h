#pragma once
// A scene object: name, tag, shown or hidden, a parent and ordered children
// (child positions are part of what the game relies on), a local transform, and
// the components that give it behaviour. Objects are owned by their scene and
// destroyed only through it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/BlockPool.h"
#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/Math.h"

namespace th {

class Scene;

class GameObject : public Entity {
  // First, so that they share a cache line with the object's start: the loop reads them of every
  // stepping component's object in every step.
  Scene* scene_;
  GameObject* parent_ = nullptr;
  bool active_ = true;
  bool destroyPending_ = false;
  mutable uint8_t kept_ = 0;        // Kept bits: which of the kept values are up to date
  mutable uint8_t keptBelow_ = 0;   // kTransform, kActive: this object or a descendant keeps such a value
  mutable bool keptActive_ = false;
  // A component of this object sleeps in the scene's step lists because the object is hidden.
  bool hasSleepers_ = false;

 public:
  // The lists live in recycled blocks, like the objects themselves (platform/BlockPool.h).
  using ChildList = std::vector<GameObject*, PoolAllocator<GameObject*>>;
  using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

  std::string name;
  std::string tag;

  Scene& scene() const { return *scene_; }

  // Shown / hidden.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const {
    if (!parent_) return active_;
    if (kept_ & kActive) return keptActive_;
    return WorkOutActiveInHierarchy();
  }
  void SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    Invalidate(kTransform | kActive);
    StandingMayChange();
  }
  bool destroyed() const { return destroyPending_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  const ChildList& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Child at a position; nullptr when out of range.
  GameObject* GetChild(int index) const;
  // Follows child positions from this object, e.g. {0, 3}; nullptr if any is missing.
  GameObject* FindByPath(const std::vector<int>& path) const;
  // Moves the object under another parent (nullptr: the scene root), keeping its
  // world position and rotation when worldPositionStays.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  void DetachFromParent() { SetParent(nullptr, true); }
  int SiblingIndex() const;

  // Local transform, relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    Invalidate();
  }
  void SetLocalRotation(Quat q) {
    q = q.Normalized();
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    Invalidate();
  }
  void SetLocalScale(Vec3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    Invalidate();
  }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

  // World transform.
  // Inline for the kept values (the usual case), worked out below when they are not.
  Vec3 position() const {
    if (!parent_) return localPosition_;
    return kept_ & kPosition ? keptPosition_ : WorkOutPosition();
  }
  Quat rotation() const {
    if (!parent_) return localRotation_;
    return kept_ & kRotation ? keptRotation_ : WorkOutRotation();
  }
  Vec3 lossyScale() const {
    if (!parent_) return localScale_;
    return kept_ & kScale ? keptScale_ : WorkOutLossyScale();
  }
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());
  // World point of a local point, and the reverse.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // A number that stays the same as long as the world transform does (this object's and every
  // parent's): what is worked out from it, such as a collider's world shape, is kept with the
  // number and worked out again only once the number differs.
  uint32_t transformStamp() const {
    if (!(kept_ & kStamp)) {
      ++transformStamp_;
      Keep(kStamp);
    }
    return transformStamp_;
  }

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if constexpr (std::is_final_v<T>) {
        // A kind nothing derives from is the component's own kind or none: one comparison, where
        // a cast would walk the kinds the component derives from.
        Component* component = c.get();
        if (typeid(*component) == typeid(T)) return static_cast<T*>(component);
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  // This object first, then its descendants depth first (hidden ones too when includeHidden).
  template <class T>
  T* GetComponentInChildren(bool includeHidden = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* child : children_) {
      if (!includeHidden && !child->activeSelf()) continue;
      if (auto* t = child->GetComponentInChildren<T>(includeHidden)) return t;
    }
    return nullptr;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const ComponentList& components() const { return components_; }

 private:
  friend class Scene;
  GameObject(Scene* scene, std::string name);
  ~GameObject() override;
  void Attach(std::unique_ptr<Component> c);
  void RemoveChild(GameObject* child);
  bool WorkOutActiveInHierarchy() const;
  Vec3 WorkOutPosition() const;
  Quat WorkOutRotation() const;
  Vec3 WorkOutLossyScale() const;
  // The object may be shown again: the scene's sleeping components look again.
  void WakeSleepers();
  // The colliders here, and below too when the change reaches them (shown, hidden, a new parent;
  // not a destroy, which marks this object alone), may have started or stopped taking part: the
  // physics world hears of it while it is reporting contacts.
  void StandingMayChange(bool withDescendants = true) const;

  // The world values an object under a parent works out from its ancestors are kept until a
  // change above or at it (a move, a turn, a scale, shown or hidden, a new parent) drops them.
  // An object that holds any, or has a descendant that does, is marked, so that a change walks
  // only into the part of the tree where something is kept.
  // Shown-in-hierarchy is kept apart from the transform, so that a moving object does not make
  // everything under it look up its ancestors again.
  // kStamp: the transform stamp handed out stands (a change drops it, so the next one is new).
  enum Kept : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kStamp = 16, kTransform = 23, kActive = 8 };
  void Keep(Kept what) const {
    kept_ |= what;
    uint8_t below = what & kTransform ? kTransform : kActive;
    for (const GameObject* o = this; o && !(o->keptBelow_ & below); o = o->parent_) o->keptBelow_ |= below;
  }
  // Drops the kept values of the kinds in `what` here and below (a transform change: kTransform;
  // shown, hidden or a new parent: everything).
  void Invalidate(uint8_t what = kTransform) {
    if (!(keptBelow_ & what)) return;
    what &= keptBelow_;
    uint8_t values = (what & kTransform ? kTransform : 0) | (what & kActive);
    kept_ &= static_cast<uint8_t>(~values);
    keptBelow_ &= static_cast<uint8_t>(~what);
    if ((values & kActive) && hasSleepers_) WakeSleepers();
    for (GameObject* child : children_) child->Invalidate(what);
  }
  static bool SameBits(float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
  }
  static bool SameBits(Vec3 a, Vec3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
  static bool SameBits(const Quat& a, const Quat& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
  }

  ChildList children_;
  ComponentList components_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  mutable Vec3 keptPosition_;
  mutable Quat keptRotation_;
  mutable Vec3 keptScale_;
  mutable uint32_t transformStamp_ = 0;
  int rootIndex_ = -1;
};

}  // namespace th
