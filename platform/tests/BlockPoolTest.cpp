// The recycled memory of objects, components and their lists: a scene that keeps making and
// destroying the same kinds of objects stops taking memory once it has met its peak, and a handle
// to a destroyed object still reads as none when a new object takes over its memory. (Sanitized
// builds keep every block on the heap; there the pool takes nothing and the checks still hold.)
#include <gtest/gtest.h>

#include <deque>

#include "platform/BlockPool.h"
#include "platform/Button.h"
#include "platform/Collider.h"
#include "platform/GameLoop.h"
#include "platform/Scene.h"
#include "platform/Template.h"

using namespace th;

namespace {

// A burst: a root with a collider, a button and two children (the object and its lists grow).
const Template kBurst{"burst", [](Scene& s) {
                        GameObject* o = s.CreateObject("burst");
                        o->AddComponent<SphereCollider>()->isTrigger = true;
                        o->AddComponent<Button>();
                        s.CreateObject("glow", o);
                        s.CreateObject("smoke", o)->AddComponent<Button>();
                        return o;
                      }};

// Makes a burst every fixed step and takes away the one made five steps before.
class Bursts : public Component {
 public:
  Bursts() : Component(kFixedStep) {}
  std::deque<GameObject*> alive;
  void FixedUpdate() override {
    alive.push_back(scene().Instantiate(kBurst, {static_cast<float>(alive.size()), 0, 0}));
    if (alive.size() > 5) {
      scene().Destroy(alive.front());
      alive.pop_front();
    }
  }
};

TEST(BlockPoolTest, ASceneMakingAndDestroyingTheSameObjectsTakesNoMoreMemoryOnceWarm) {
  GameLoop loop;
  loop.RegisterScene("Bursts", [](Scene& s) { s.CreateObject("maker")->AddComponent<Bursts>(); });
  loop.LoadScene("Bursts");
  loop.RunFixedSteps(20);
  size_t taken = BlockPool::BlocksTaken();
  loop.RunFixedSteps(500);
  EXPECT_EQ(BlockPool::BlocksTaken(), taken);
  EXPECT_EQ(loop.scene()->ObjectCount(), 1u + 5 * 3);
}

TEST(BlockPoolTest, AHandleToADestroyedObjectStaysNoneWhenANewOneTakesItsMemory) {
  GameLoop loop;
  loop.RegisterScene("Empty", [](Scene&) {});
  loop.LoadScene("Empty");
  Scene& scene = *loop.scene();
  GameObject* first = scene.Instantiate(kBurst, {});
  Ref<GameObject> kept(first);
  Ref<Button> button(first->GetComponent<Button>());
  scene.Destroy(first);
  scene.FlushDestroys();
  GameObject* second = scene.Instantiate(kBurst, {});
  EXPECT_FALSE(kept);
  EXPECT_FALSE(button);
  EXPECT_EQ(Ref<GameObject>(second).get(), second);
  EXPECT_EQ(second->childCount(), 2);
  EXPECT_EQ(second->GetChild(1)->name, "smoke");
}

}  // namespace
