#include "platform/GameObject.h"

#include <algorithm>

#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"

namespace th {

GameObject::GameObject(Scene* scene, std::string n) : scene_(scene), name(std::move(n)) {}

GameObject::~GameObject() = default;

bool GameObject::WorkOutActiveInHierarchy() const {
  keptActive_ = active_ && parent_->activeInHierarchy();
  Keep(kActive);
  return keptActive_;
}

void GameObject::WakeSleepers() {
  hasSleepers_ = false;
  scene_->WakeSleepers();
}

void GameObject::StandingMayChange() const {
  PhysicsWorld& world = scene_->physics();
  if (world.reporting()) world.StandingMayChange(*this, true);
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

void GameObject::RemoveChild(GameObject* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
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
  Vec3 p = localPosition_ + localRotation_ * Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 v = localRotation_.Inverse() * (p - localPosition_);
  return {localScale_.x != 0 ? v.x / localScale_.x : 0, localScale_.y != 0 ? v.y / localScale_.y : 0,
          localScale_.z != 0 ? v.z / localScale_.z : 0};
}

void GameObject::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void GameObject::SetRotation(Quat world) {
  Quat local = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world.Normalized();
  if (SameBits(local, localRotation_)) return;
  localRotation_ = local;
  Invalidate();
}

void GameObject::LookAt(Vec3 worldTarget, Vec3 upDir) {
  Vec3 d = worldTarget - position();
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
