#pragma once
// A battle of a fixed size for the benchmarks, natively and in the WebAssembly core alike: the
// real scene "Game", a run started through its button, and the enemies put into it directly, a
// mix of all seven kinds on rings around the tower. The spawner is stopped, the tower cannot be
// hurt and the enemies cannot die, so the battle stays at that size: the enemies walk up and
// attack, the gun aims and fires, projectiles fly and hit, damage numbers and effects come and go.
// It is built settled: the crowd has walked in, and (when the caller counts heap allocations) the
// scene's recycled memory has grown to the battle's peak.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"

namespace th {

class BenchBattle {
 public:
  // allocations: the heap allocations made so far, where the caller counts them (else none).
  BenchBattle(int enemies, std::shared_ptr<const GameContent> content, std::function<uint64_t()> allocations = {});

  void Step() { engine_.loop.RunFixedSteps(1); }
  Engine& engine() { return engine_; }
  size_t Objects() const;
  size_t Colliders() const;
  size_t Contacts() const;
  int Alive() const;

 private:
  Engine engine_;
  std::vector<Ref<GameObject>> enemies_;
};

}  // namespace th
