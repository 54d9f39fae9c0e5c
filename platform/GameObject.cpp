/*
 * Works out an object's world values from its ancestors and edits the tree they depend on. The
 * WorkOut functions ask the parent, which may ask its own in turn, then store the answer and mark
 * it with Keep, so the next read stops there. SetPosition and SetRotation turn a world value into
 * a local one; a different local value drops what was kept here and below through Invalidate.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"

namespace th {

GameObject::GameObject(Scene* scene, std::string n) : scene_(scene), name(std::move(n)) {}

GameObject::~GameObject() = default;

// Needs a parent, as the other WorkOut functions do; the inline readers answer for root objects
// themselves.
bool GameObject::WorkOutActiveInHierarchy() const {
  keptActive_ = active_ && parent_->activeInHierarchy();
  Keep(kActive);
  return keptActive_;
}

void GameObject::WakeSleepers() {
  hasSleepers_ = false;
  scene_->WakeSleepers();
}

void GameObject::StandingMayChange(bool withDescendants) const {
  PhysicsWorld& world = scene_->physics();
  if (world.reporting()) world.StandingMayChange(*this, withDescendants);
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)];
}

GameObject* GameObject::FindByPath(const std::vector<int>& path) const {
  const GameObject* o = this;
  for (int i : path) {
    o = o->GetChild(i);
    if (!o) return nullptr;
  }
  return const_cast<GameObject*>(o);
}

int GameObject::SiblingIndex() const {
  if (!parent_) return -1;
  const auto& c = parent_->children_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

// Erasing in place keeps the order of the remaining children, so each later sibling moves down one
// index.
void GameObject::RemoveChild(GameObject* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Read while the old parent is still linked, since these values come from its chain.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  if (parent_) {
    parent_->RemoveChild(this);
  } else {
    scene_->RemoveRoot(this);
  }
  Invalidate(kTransform | kActive);
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    scene_->AddRoot(this);
  }
  StandingMayChange();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    // Lossy scales multiply axis by axis, so the world scale is divided by the parent's: 6 under a
    // parent of 2 gives a local 3. An axis where the parent is 0 has no such quotient and takes
    // the world scale as it is.
    SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                   ps.z != 0 ? worldScale.z / ps.z : worldScale.z});
  }
}

Vec3 GameObject::WorkOutPosition() const {
  keptPosition_ = parent_->TransformPoint(localPosition_);
  Keep(kPosition);
  return keptPosition_;
}

Quat GameObject::WorkOutRotation() const {
  keptRotation_ = (parent_->rotation() * localRotation_).Normalized();
  Keep(kRotation);
  return keptRotation_;
}

Vec3 GameObject::WorkOutLossyScale() const {
  keptScale_ = Scale(parent_->lossyScale(), localScale_);
  Keep(kScale);
  return keptScale_;
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
  // Each level's own transform, from this object up to the root: a loop, not a call per level,
  // so that callers can take it in whole.
  Vec3 p = local;
  for (const GameObject* o = this; o; o = o->parent_) {
    p = o->localPosition_ + o->localRotation_ * Scale(o->localScale_, p);
  }
  return p;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  // Each level's own transform undone, from the root down to this object. The levels are gathered
  // first (an object sits a few levels deep); a deeper one asks its parent.
  constexpr int kGathered = 16;
  const GameObject* levels[kGathered];
  int n = 0;
  Vec3 p = world;
  for (const GameObject* o = this; o; o = o->parent_) {
    // The seventeenth level up takes the world point into its own space, and the sixteen gathered
    // levels carry on from there.
    if (n == kGathered) {
      p = o->InverseTransformPoint(world);
      break;
    }
    levels[n++] = o;
  }
  while (n > 0) {
    const GameObject* o = levels[--n];
    // Undoes TransformPoint in reverse order: with position 5, scale 2 and no turn, local 1 goes
    // out to 7 and comes back as (7 - 5) / 2 = 1.
    Vec3 v = o->localRotation_.Inverse() * (p - o->localPosition_);
    const Vec3& s = o->localScale_;
    // An axis flattened by scale 0 cannot be undone and gives 0.
    p = {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
  }
  return p;
}

void GameObject::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void GameObject::SetRotation(Quat world) {
  Quat local = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world.Normalized();
  // An unchanged rotation leaves the kept values and the transform stamp standing.
  if (SameBits(local, localRotation_)) return;
  localRotation_ = local;
  Invalidate();
}

void GameObject::LookAt(Vec3 worldTarget, Vec3 upDir) {
  Vec3 d = worldTarget - position();
  // Nearer than a millionth of a unit there is no usable direction, so the rotation stays.
  if (d.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, upDir));
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  scene_->OnComponentAdded(raw);
}

}  // namespace th
