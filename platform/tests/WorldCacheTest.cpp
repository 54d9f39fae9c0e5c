// The world values an object keeps (position, rotation, scale, shown in hierarchy) follow every
// change above it: after any sequence of moves, turns, scalings, hidings and new parents, with the
// values read in between (so that they are kept), each object reads exactly, bit for bit, what
// working them out afresh from the local values gives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/GameLoop.h"
#include "platform/Random.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace th {
namespace {

bool Same(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The world values worked out afresh from the local ones, keeping nothing.
Vec3 Transform(const GameObject* o, Vec3 local) {
  Vec3 p = o->localPosition() + o->localRotation() * Scale(o->localScale(), local);
  return o->parent() ? Transform(o->parent(), p) : p;
}
Vec3 Position(const GameObject* o) { return o->parent() ? Transform(o->parent(), o->localPosition()) : o->localPosition(); }
Quat Rotation(const GameObject* o) {
  return o->parent() ? (Rotation(o->parent()) * o->localRotation()).Normalized() : o->localRotation();
}
Vec3 LossyScale(const GameObject* o) {
  return o->parent() ? Scale(LossyScale(o->parent()), o->localScale()) : o->localScale();
}
Vec3 InverseTransform(const GameObject* o, Vec3 world) {
  Vec3 p = o->parent() ? InverseTransform(o->parent(), world) : world;
  Vec3 v = o->localRotation().Inverse() * (p - o->localPosition());
  Vec3 s = o->localScale();
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
bool Shown(const GameObject* o) { return o->activeSelf() && (!o->parent() || Shown(o->parent())); }

TEST(WorldCacheTest, KeptWorldValuesFollowEveryChangeAbove) {
  GameLoop loop;
  loop.RegisterScene("Tree", [](Scene&) {});
  loop.LoadScene("Tree");
  Scene& scene = *loop.scene();
  // Two chains of four under one root, so that objects can move from one to the other.
  constexpr int kChain = 4;
  std::vector<GameObject*> nodes{scene.CreateObject("root")};
  for (int chain = 0; chain < 2; ++chain) {
    GameObject* parent = nodes[0];
    for (int i = 0; i < kChain; ++i) nodes.push_back(parent = scene.CreateObject("n", parent));
  }
  Random random(5);
  auto any = [&] { return nodes[static_cast<size_t>(random.Range(0, static_cast<int>(nodes.size())))]; };
  auto vec = [&] { return Vec3{random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f)}; };

  for (int change = 0; change < 3000; ++change) {
    GameObject* o = any();
    switch (random.Range(0, 6)) {
      case 0: o->SetLocalPosition(vec()); break;
      case 1: o->SetLocalRotation(Quat::Euler(vec() * 60.0f)); break;
      case 2: o->SetLocalScale(vec() * 0.5f); break;
      case 3: o->SetActive(random.Range(0, 4) != 0); break;
      case 4: o->SetPosition(vec()); break;
      default: {
        // A new parent that is not below it: the tree stays a tree.
        GameObject* p = any();
        bool below = false;
        for (GameObject* a = p; a; a = a->parent()) below = below || a == o;
        if (!below && o != nodes[0]) o->SetParent(p, random.Range(0, 2) == 0);
      }
    }
    // Read some values, which keeps them.
    for (int k = 0; k < 3; ++k) {
      GameObject* r = any();
      (void)r->position();
      (void)r->rotation();
      (void)r->lossyScale();
      (void)r->activeInHierarchy();
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
      ASSERT_TRUE(Same(nodes[i]->position(), Position(nodes[i]))) << "change " << change << " node " << i;
      ASSERT_TRUE(Same(nodes[i]->rotation(), Rotation(nodes[i]))) << "change " << change << " node " << i;
      ASSERT_TRUE(Same(nodes[i]->lossyScale(), LossyScale(nodes[i]))) << "change " << change << " node " << i;
      ASSERT_EQ(nodes[i]->activeInHierarchy(), Shown(nodes[i])) << "change " << change << " node " << i;
    }
  }
}

// Points to and from the world at every depth of a deep chain (deeper than the levels a
// conversion gathers before it asks the parent), a zero scale among them, read bit for bit
// against the conversion worked out level by level.
TEST(WorldCacheTest, PointsToAndFromTheWorldAtAnyDepth) {
  GameLoop loop;
  loop.RegisterScene("Tree", [](Scene&) {});
  loop.LoadScene("Tree");
  Scene& scene = *loop.scene();
  Random random(9);
  auto vec = [&] { return Vec3{random.Range(-2.0f, 2.0f), random.Range(-2.0f, 2.0f), random.Range(-2.0f, 2.0f)}; };
  std::vector<GameObject*> chain{scene.CreateObject("root")};
  for (int depth = 1; depth < 40; ++depth) chain.push_back(scene.CreateObject("n", chain.back()));
  for (GameObject* o : chain) {
    o->SetLocalPosition(vec());
    o->SetLocalRotation(Quat::Euler(vec() * 60.0f));
    o->SetLocalScale(Vec3{random.Range(0.8f, 1.25f), random.Range(0.8f, 1.25f), random.Range(0.8f, 1.25f)});
  }
  chain[25]->SetLocalScale({1, 0, 1});
  for (size_t depth = 0; depth < chain.size(); ++depth) {
    Vec3 point = vec();
    EXPECT_TRUE(Same(chain[depth]->TransformPoint(point), Transform(chain[depth], point))) << "depth " << depth;
    EXPECT_TRUE(Same(chain[depth]->InverseTransformPoint(point), InverseTransform(chain[depth], point)))
        << "depth " << depth;
  }
}

}  // namespace
}  // namespace th
