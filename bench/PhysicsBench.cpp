// The physics world alone, at a constant crowding: N colliders (a third of them triggers, a
// third boxes) wandering over a field whose area grows with N, so each one has about as many
// neighbours at every size. The step's cost per collider must then stay flat from 100 to 10,000
// colliders: the pair search grows linearly, not with the square. (In the battle benchmark the
// crowd packs around the tower, so its contacts, and the work they cause, grow faster than its
// colliders.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/Collider.h"
#include "platform/GameLoop.h"
#include "platform/PhysicsWorld.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace th {
namespace {

// Drifts on a straight course and turns back at the edge of the field.
class Wanderer : public Component {
 public:
  Wanderer() : Component(kFixedStep) {}
  Vec3 velocity;
  float half = 0;
  void FixedUpdate() override {
    Vec3 p = gameObject()->localPosition() + velocity * GameTime::kFixedStep;
    if (std::fabs(p.x) > half) velocity.x = -velocity.x;
    if (std::fabs(p.z) > half) velocity.z = -velocity.z;
    gameObject()->SetLocalPosition(p);
  }
};

void BuildField(Scene& s, int colliders) {
  constexpr float kSquareMetresEach = 4.0f;  // the crowding kept at every size
  float half = std::sqrt(kSquareMetresEach * static_cast<float>(colliders)) / 2;
  Random random(11);
  for (int i = 0; i < colliders; ++i) {
    GameObject* o = s.CreateObject("w");
    o->SetLocalPosition({random.Range(-half, half), 0, random.Range(-half, half)});
    Collider* c;
    if (i % 3 == 2) {
      c = o->AddComponent<BoxCollider>();
    } else {
      auto* sphere = o->AddComponent<SphereCollider>();
      sphere->radius = 0.6f;
      c = sphere;
    }
    c->isTrigger = i % 3 == 0;
    auto* w = o->AddComponent<Wanderer>();
    w->velocity = {random.Range(-2.0f, 2.0f), 0, random.Range(-2.0f, 2.0f)};
    w->half = half;
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  int colliders = static_cast<int>(state.range(0));
  GameLoop loop;
  loop.RegisterScene("Field", [colliders](Scene& s) { BuildField(s, colliders); });
  loop.LoadScene("Field");
  loop.RunFixedSteps(100);
  for (auto _ : state) loop.RunFixedSteps(1);
  state.counters["colliders"] = static_cast<double>(loop.scene()->physics().ColliderCount());
  state.counters["contacts"] = static_cast<double>(loop.scene()->physics().ContactCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
