// The physics world: trigger entries once per contact on both sides, contacts
// that end and begin again, reports that take out other contacts, the shapes'
// overlap tests, the sweep against a brute-force count, nearest ray and line
// hits, falling bodies, and shapes kept while nothing moves them.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Collider.h"
#include "platform/GameLoop.h"
#include "platform/PhysicsWorld.h"
#include "platform/Random.h"
#include "platform/Rigidbody.h"

using namespace th;

namespace {

// Writes down what entered its object's colliders, and may act on it.
class Entries : public Component {
 public:
  std::vector<std::string> seen;
  std::function<void(Collider*)> onEnter;
  void OnTriggerEnter(Collider* other) override {
    seen.push_back(other->gameObject()->name);
    if (onEnter) onEnter(other);
  }
};

struct PhysicsTest : ::testing::Test {
  GameLoop loop;
  Scene* scene = nullptr;

  void SetUp() override {
    loop.RegisterScene("Physics", [](Scene&) {});
    Reset();
  }
  void Reset() {
    loop.LoadScene("Physics");
    scene = loop.scene();
  }
  PhysicsWorld& world() { return scene->physics(); }
  void Step(int n = 1) { loop.RunFixedSteps(n); }

  GameObject* Sphere(const char* name, Vec3 pos, float radius, bool trigger, GameObject* parent = nullptr) {
    GameObject* o = scene->CreateObject(name, parent);
    o->SetPosition(pos);
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    return o;
  }
  GameObject* Box(const char* name, Vec3 pos, Vec3 size, bool trigger, GameObject* parent = nullptr) {
    GameObject* o = scene->CreateObject(name, parent);
    o->SetPosition(pos);
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return o;
  }
  static Entries* Listen(GameObject* o) { return o->AddComponent<Entries>(); }
  // The cube's edge along z and a box's edge along y face each other `gap` apart
  // (centre to centre), the pair turned 30 degrees about the vertical.
  void CrossedEdges(float gap) {
    Quat turn = Quat::Euler(0, 30, 0);
    scene->FindObject("cube")->SetRotation(turn * Quat::Euler(0, 0, 45));
    Box("b", turn * Vec3{gap, 0, 0}, {2, 2, 2}, false)->SetRotation(turn * Quat::Euler(0, 45, 0));
  }
};

using Strings = std::vector<std::string>;

// Counts the entries its object's collider hears.
struct EntryCounter : Component {
  int* reports = nullptr;
  void OnTriggerEnter(Collider*) override { ++*reports; }
};

// The pairs of spheres that touch by a brute-force look at every pair: at least one a trigger,
// each one's layer in the other's mask, centres no farther apart than the radii.
std::set<std::pair<size_t, size_t>> TouchingPairs(const std::vector<SphereCollider*>& all) {
  std::set<std::pair<size_t, size_t>> pairs;
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      const SphereCollider* a = all[i];
      const SphereCollider* b = all[j];
      if (!(a->isTrigger || b->isTrigger) || !(a->layer & b->collidesWith) || !(b->layer & a->collidesWith)) continue;
      float r = a->radius + b->radius;
      if ((a->gameObject()->position() - b->gameObject()->position()).SqrLength() <= r * r) pairs.insert({i, j});
    }
  }
  return pairs;
}

// Pairs in `now` that were not in `before`: each is reported once to either side.
size_t NewPairs(const std::set<std::pair<size_t, size_t>>& before, const std::set<std::pair<size_t, size_t>>& now) {
  size_t entered = 0;
  for (const auto& pair : now) entered += before.count(pair) ? 0 : 1;
  return entered;
}

// One step of a crowd of spheres checked against a brute-force look: the world holds exactly the
// touching pairs as contacts, and each pair new since `before` was told to both sides. `before`
// becomes this step's pairs. Called through ASSERT_NO_FATAL_FAILURE.
void StepLikeABruteForceCount(PhysicsTest& test, const std::vector<SphereCollider*>& all, int& reports,
                              std::set<std::pair<size_t, size_t>>& before, int step) {
  reports = 0;
  test.Step();
  std::set<std::pair<size_t, size_t>> now = TouchingPairs(all);
  ASSERT_EQ(test.world().ContactCount(), now.size()) << "step " << step;
  ASSERT_EQ(reports, static_cast<int>(2 * NewPairs(before, now))) << "step " << step;
  before = std::move(now);
}

}  // namespace

TEST_F(PhysicsTest, EntryIsReportedOnceToEveryComponentOfBothCollidersObjectsAndNotToParents) {
  GameObject* range = Sphere("range", {0, 0, 0}, 2, true);
  Entries* rangeA = Listen(range);
  Entries* rangeB = Listen(range);
  GameObject* enemy = scene->CreateObject("enemy");
  enemy->SetPosition({10, 0, 0});
  Entries* enemyRoot = Listen(enemy);
  Entries* body = Listen(Box("body", {10, 0, 0}, {1, 1, 1}, false, enemy));
  Step(3);
  EXPECT_TRUE(rangeA->seen.empty());

  enemy->SetPosition({2.4f, 0, 0});  // the body's face is 0.1 inside the range
  Step(5);
  EXPECT_EQ(rangeA->seen, Strings{"body"});
  EXPECT_EQ(rangeB->seen, Strings{"body"});
  EXPECT_EQ(body->seen, Strings{"range"});
  EXPECT_TRUE(enemyRoot->seen.empty()) << "only the collider's own object hears of it";
  EXPECT_EQ(world().ContactCount(), 1u);
}

TEST_F(PhysicsTest, WhichPairsMakeContacts) {
  struct Case {
    const char* name;
    bool aTrigger, bTrigger, bShown, bEnabled, parentShown;
    bool reported;
  } cases[] = {
      {"trigger and solid", true, false, true, true, true, true},
      {"solid and trigger", false, true, true, true, true, true},
      {"two triggers", true, true, true, true, true, true},
      {"two solids", false, false, true, true, true, false},
      {"hidden object", true, false, false, true, true, false},
      {"hidden parent", true, false, true, true, false, false},
      {"disabled collider", true, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    Reset();
    Entries* a = Listen(Sphere("a", {0, 0, 0}, 1, c.aTrigger));
    GameObject* parent = scene->CreateObject("parent");
    parent->SetActive(c.parentShown);
    GameObject* bObject = Box("b", {0.5f, 0, 0}, {1, 1, 1}, c.bTrigger, parent);
    Entries* b = Listen(bObject);
    bObject->SetActive(c.bShown);
    bObject->GetComponent<Collider>()->SetEnabled(c.bEnabled);
    Step(2);
    EXPECT_EQ(a->seen.size(), c.reported ? 1u : 0u) << c.name;
    EXPECT_EQ(b->seen.size(), c.reported ? 1u : 0u) << c.name;
    EXPECT_EQ(world().ContactCount(), c.reported ? 1u : 0u) << c.name;
  }
}

TEST_F(PhysicsTest, ContactEndsWhenItBreaksAndALaterOverlapIsANewEntry) {
  struct Case {
    const char* name;
    std::function<void(GameObject*&)> breakIt, restore;
  } cases[] = {
      {"separation", [](GameObject*& e) { e->SetPosition({9, 0, 0}); },
       [](GameObject*& e) { e->SetPosition({1, 0, 0}); }},
      {"collider disabled", [](GameObject*& e) { e->GetComponent<Collider>()->SetEnabled(false); },
       [](GameObject*& e) { e->GetComponent<Collider>()->SetEnabled(true); }},
      {"object hidden", [](GameObject*& e) { e->SetActive(false); }, [](GameObject*& e) { e->SetActive(true); }},
      {"parent hidden", [](GameObject*& e) { e->parent()->SetActive(false); },
       [](GameObject*& e) { e->parent()->SetActive(true); }},
      // A newcomer in the destroyed collider's place is a new contact, not the old one.
      {"destroyed and replaced", [](GameObject*& e) { e->scene().Destroy(e); },
       [this](GameObject*& e) { e = Box("enemy", {1, 0, 0}, {1, 1, 1}, false, scene->FindObject("holder")); }},
  };
  for (const Case& c : cases) {
    Reset();
    Entries* range = Listen(Sphere("range", {0, 0, 0}, 2, true));
    GameObject* enemy = Box("enemy", {1, 0, 0}, {1, 1, 1}, false, scene->CreateObject("holder"));
    Step(3);
    ASSERT_EQ(range->seen.size(), 1u) << c.name;
    c.breakIt(enemy);
    Step(2);
    EXPECT_EQ(range->seen.size(), 1u) << c.name;
    EXPECT_EQ(world().ContactCount(), 0u) << c.name;
    c.restore(enemy);
    Step(3);
    EXPECT_EQ(range->seen.size(), 2u) << c.name;
    EXPECT_EQ(world().ContactCount(), 1u) << c.name;
  }
}

TEST_F(PhysicsTest, ANewcomerInTheSameStepAsADestroyedColliderIsANewContact) {
  // A wave's next enemy spawns where the last one died, before the next physics step.
  Entries* range = Listen(Sphere("range", {0, 0, 0}, 2, true));
  GameObject* enemy = Box("enemy", {1, 0, 0}, {1, 1, 1}, false);
  Step();
  scene->Destroy(enemy);
  scene->FlushDestroys();
  Box("enemy", {1, 0, 0}, {1, 1, 1}, false);
  Step();
  EXPECT_EQ(range->seen.size(), 2u);
}

TEST_F(PhysicsTest, AReportThatTakesOutTheOtherColliderEndsItsOtherContactsInTheSameStep) {
  struct Case {
    const char* name;
    std::function<void(Collider*)> takeOut;
    std::function<void(GameObject*)> bringBack;  // before the next step; none for a destroyed one
  } cases[] = {
      {"destroyed", [](Collider* c) { c->scene().Destroy(c->gameObject()); }, nullptr},
      {"collider disabled", [](Collider* c) { c->SetEnabled(false); },
       [](GameObject* o) { o->GetComponent<Collider>()->SetEnabled(true); }},
      {"hidden", [](Collider* c) { c->gameObject()->SetActive(false); }, [](GameObject* o) { o->SetActive(true); }},
  };
  for (const Case& c : cases) {
    Reset();
    // Two enemies overlap the same projectile; the first one it hits takes it out.
    Entries* first = Listen(Box("enemy1", {0, 0, 0}, {1, 1, 1}, false));
    Entries* second = Listen(Box("enemy2", {0.2f, 0, 0}, {1, 1, 1}, false));
    first->onEnter = second->onEnter = c.takeOut;
    GameObject* bulletObject = Sphere("bullet", {10, 0, 0}, 0.2f, true);
    Entries* bullet = Listen(bulletObject);
    Step();
    bulletObject->SetPosition({0.1f, 0, 0});
    Step();
    EXPECT_EQ(first->seen.size() + second->seen.size(), 1u) << c.name;
    if (c.bringBack) {
      EXPECT_EQ(bullet->seen.size(), 1u) << c.name << ": the contact that began is told to both sides";
      // Its contacts ended with the report, so coming back before the next step is a new entry.
      c.bringBack(bulletObject);
      Step();
      EXPECT_EQ(first->seen.size() + second->seen.size(), 2u) << c.name;
    } else {
      Step(3);
      EXPECT_EQ(first->seen.size() + second->seen.size(), 1u) << c.name;
    }
    EXPECT_EQ(world().ContactCount(), 0u) << c.name;
  }
}

TEST_F(PhysicsTest, AContactGoesOnUnlessAReportElsewhereTookOneOfItsCollidersOutOfPlay) {
  // The range and the enemy are in contact; then a mine far off goes off, and its report does
  // something to the enemy. Where that took the enemy out of play, the contact has ended: it is no
  // longer counted, and once the enemy is back a later overlap is a new entry.
  struct Case {
    const char* name;
    std::function<void(GameObject*)> change;
    std::function<void(GameObject*)> bringBack;  // before the next step; none when nothing is to mend
    bool ends;
  } cases[] = {
      {"object hidden", [](GameObject* e) { e->SetActive(false); }, [](GameObject* e) { e->SetActive(true); }, true},
      {"parent hidden", [](GameObject* e) { e->parent()->SetActive(false); },
       [](GameObject* e) { e->parent()->SetActive(true); }, true},
      {"collider disabled", [](GameObject* e) { e->GetComponent<Collider>()->SetEnabled(false); },
       [](GameObject* e) { e->GetComponent<Collider>()->SetEnabled(true); }, true},
      {"object destroyed", [](GameObject* e) { e->scene().Destroy(e); }, nullptr, true},
      {"moved under a hidden parent", [](GameObject* e) { e->SetParent(e->scene().FindObject("hidden")); },
       [](GameObject* e) { e->SetParent(e->scene().FindObject("holder")); }, true},
      {"hidden and shown again", [](GameObject* e) {
         e->SetActive(false);
         e->SetActive(true);
       }, nullptr, false},
      {"collider switched off and on", [](GameObject* e) {
         e->GetComponent<Collider>()->SetEnabled(false);
         e->GetComponent<Collider>()->SetEnabled(true);
       }, nullptr, false},
      {"moved under a shown parent", [](GameObject* e) { e->SetParent(e->scene().FindObject("shown")); }, nullptr,
       false},
  };
  for (const Case& c : cases) {
    Reset();
    scene->CreateObject("hidden")->SetActive(false);
    scene->CreateObject("shown");
    Entries* range = Listen(Sphere("range", {0, 0, 0}, 2, true));
    GameObject* enemy = Box("enemy", {1, 0, 0}, {1, 1, 1}, false, scene->CreateObject("holder"));
    GameObject* mine = Sphere("mine", {20, 0, 0}, 0.5f, true);
    Box("walker", {30, 0, 0}, {1, 1, 1}, false);
    Listen(mine)->onEnter = [&](Collider*) { c.change(enemy); };
    Step(2);
    ASSERT_EQ(range->seen.size(), 1u) << c.name;
    mine->SetPosition({30, 0, 0});
    Step();
    EXPECT_EQ(world().ContactCount(), c.ends ? 1u : 2u) << c.name << ": the mine's contact, and the range's if it goes on";
    if (c.bringBack) c.bringBack(enemy);
    Step(2);
    EXPECT_EQ(range->seen.size(), c.ends && c.bringBack ? 2u : 1u) << c.name;
  }
}

TEST_F(PhysicsTest, ShapesOverlapAsTheyLieInTheWorld) {
  struct Case {
    const char* name;
    std::function<void(PhysicsTest&)> place;  // beside a trigger cube of size 2 at the origin
    size_t contacts;
  } cases[] = {
      {"sphere just inside the face", [](PhysicsTest& t) { t.Sphere("s", {1.99f, 0, 0}, 1, false); }, 1},
      {"sphere just off the face", [](PhysicsTest& t) { t.Sphere("s", {2.01f, 0, 0}, 1, false); }, 0},
      // The bounds overlap at the corner; the round shape does not reach it.
      {"sphere off the corner", [](PhysicsTest& t) { t.Sphere("s", {1.3f, 1.3f, 1.3f}, 0.5f, false); }, 0},
      {"sphere on the corner", [](PhysicsTest& t) { t.Sphere("s", {1.25f, 1.25f, 1.25f}, 0.5f, false); }, 1},
      {"turned box off the corner",
       [](PhysicsTest& t) { t.Box("b", {2.2f, 0, 2.2f}, {2, 2, 2}, false)->SetEulerAngles({0, 45, 0}); }, 0},
      {"turned box on the corner",
       [](PhysicsTest& t) { t.Box("b", {1.6f, 0, 1.6f}, {2, 2, 2}, false)->SetEulerAngles({0, 45, 0}); }, 1},
      {"turned box's edge into the face",
       [](PhysicsTest& t) { t.Box("b", {2.3f, 0, 0}, {2, 2, 2}, false)->SetEulerAngles({0, 45, 0}); }, 1},
      // Edges crossing at right angles, the pair turned off the world axes: only
      // the axis across both edges separates them.
      {"turned boxes' edges apart", [](PhysicsTest& t) { t.CrossedEdges(3.0f); }, 0},
      {"turned boxes' edges crossing", [](PhysicsTest& t) { t.CrossedEdges(2.7f); }, 1},
      {"sphere grows with its parent's largest scale axis",
       [](PhysicsTest& t) {
         GameObject* p = t.scene->CreateObject("p");
         p->SetLocalScale({1, 5, 1});
         t.Sphere("s", {3.4f, 0, 0}, 0.5f, false, p);
       },
       1},
      {"box stretched by its own scale",
       [](PhysicsTest& t) { t.Box("b", {2.4f, 0, 0}, {1, 1, 1}, false)->SetLocalScale({3, 1, 1}); }, 1},
      {"box centre offset and turned with its object",
       [](PhysicsTest& t) {
         GameObject* o = t.Box("b", {0, 0, 0}, {1, 1, 1}, false);
         o->GetComponent<BoxCollider>()->center = {0, 0, 5};
         o->SetEulerAngles({0, 90, 0});  // the box now lies at x = 5, clear of the cube
         t.Sphere("probe", {5, 0, 0}, 0.1f, true);
       },
       1},
  };
  for (const Case& c : cases) {
    Reset();
    Box("cube", {0, 0, 0}, {2, 2, 2}, true);
    c.place(*this);
    Step();
    EXPECT_EQ(world().ContactCount(), c.contacts) << c.name;
  }
}

TEST_F(PhysicsTest, SweepFindsExactlyTheOverlapsABruteForceCountFinds) {
  struct Ball {
    GameObject* object;
    SphereCollider* collider;
  };
  Random random(7);
  std::vector<Ball> balls;
  int reports = 0;
  GameObject* range = Sphere("range", {0, 0, 0}, 20, true);  // the gun's range reaches many
  balls.push_back({range, range->GetComponent<SphereCollider>()});
  for (int i = 0; i < 400; ++i) {
    Vec3 p{random.Range(-60.0f, 60.0f), random.Range(-2.0f, 2.0f), random.Range(-60.0f, 60.0f)};
    GameObject* o = Sphere("ball", p, random.Range(0.3f, 3.0f), random.Range(0, 3) == 0);
    balls.push_back({o, o->GetComponent<SphereCollider>()});
  }
  for (Ball& b : balls) b.object->AddComponent<EntryCounter>()->reports = &reports;

  std::set<std::pair<size_t, size_t>> before;
  for (int step = 0; step < 30; ++step) {
    for (size_t i = 1; i < balls.size(); ++i) {
      Vec3 p = balls[i].object->position();
      balls[i].object->SetPosition(p + Vec3{random.Range(-1.0f, 1.0f), 0, random.Range(-1.0f, 1.0f)});
      balls[i].collider->SetEnabled(random.Range(0, 10) != 0);
    }
    reports = 0;
    Step();
    std::set<std::pair<size_t, size_t>> now;
    for (size_t i = 0; i < balls.size(); ++i) {
      for (size_t j = i + 1; j < balls.size(); ++j) {
        const SphereCollider* a = balls[i].collider;
        const SphereCollider* b = balls[j].collider;
        if (!a->enabled() || !b->enabled() || !(a->isTrigger || b->isTrigger)) continue;
        float r = a->radius + b->radius;
        if ((balls[i].object->position() - balls[j].object->position()).SqrLength() <= r * r) now.insert({i, j});
      }
    }
    size_t entered = 0;
    for (const auto& pair : now) entered += before.count(pair) ? 0 : 1;
    ASSERT_EQ(world().ContactCount(), now.size()) << "step " << step;
    ASSERT_EQ(reports, static_cast<int>(2 * entered)) << "step " << step;
    before = std::move(now);
  }
  EXPECT_GT(before.size(), 50u) << "the scene should be crowded enough to mean something";
}

TEST_F(PhysicsTest, RaycastReturnsTheNearestHitAmongShownEnabledColliders) {
  Sphere("trigger", {0, 0, 3}, 1, true);
  Box("box", {0, 0, 6}, {1, 1, 1}, false);
  Sphere("ball", {0, 0, 10}, 1, false);
  Box("hidden", {0, 0, 1.5f}, {1, 1, 1}, false)->SetActive(false);
  Sphere("disabled", {0, 0, 2}, 0.5f, false)->GetComponent<Collider>()->SetEnabled(false);
  Box("behind", {0, 0, -5}, {1, 1, 1}, false);
  Box("turned", {0, 0, 20}, {2, 2, 2}, false)->SetEulerAngles({0, 45, 0});
  Step();

  const float inf = PhysicsWorld::kNoLimit;
  struct Case {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    bool includeTriggers;
    const char* expected;  // nullptr: no hit
    float distance;
    Vec3 normal;
  } cases[] = {
      {"nearest is the trigger", {0, 0, 0}, {0, 0, 1}, inf, true, "trigger", 2, {0, 0, -1}},
      {"triggers left out", {0, 0, 0}, {0, 0, 1}, inf, false, "box", 5.5f, {0, 0, -1}},
      {"direction need not be unit length", {0, 0, 0}, {0, 0, 4}, inf, false, "box", 5.5f, {0, 0, -1}},
      {"limit reaches the face", {0, 0, 0}, {0, 0, 1}, 5.5f, false, "box", 5.5f, {0, 0, -1}},
      {"limit short of the face", {0, 0, 0}, {0, 0, 1}, 5.4f, false, nullptr, 0, {}},
      {"start inside is not a hit", {0, 0, 3}, {0, 0, 1}, inf, true, "box", 2.5f, {0, 0, -1}},
      {"backwards", {0, 0, 0}, {0, 0, -1}, inf, true, "behind", 4.5f, {0, 0, 1}},
      {"sideways misses all", {0, 0, 0}, {1, 0, 0}, inf, true, nullptr, 0, {}},
      // Past the ball's side, onto the slanted face of the turned box.
      {"turned box", {1.2f, 0, 15}, {0, 0, 1}, inf, true, "turned", 5 - (1.41421356f - 1.2f), {0.70710678f, 0, -0.70710678f}},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool found = world().Raycast(Ray{c.origin, c.direction}, c.maxDistance, &hit, c.includeTriggers);
    ASSERT_EQ(found, c.expected != nullptr) << c.name;
    if (!found) continue;
    EXPECT_EQ(hit.gameObject()->name, c.expected) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
    Vec3 expectedPoint = c.origin + c.direction.Normalized() * c.distance;
    EXPECT_NEAR(Distance(hit.point, expectedPoint), 0, 1e-4f) << c.name;
    EXPECT_NEAR(Distance(hit.normal, c.normal), 0, 1e-4f) << c.name;
  }
}

TEST_F(PhysicsTest, LinecastHitsWhatLiesBetweenItsEnds) {
  GameObject* box = Box("box", {0, 0, 6}, {1, 1, 1}, false);
  Sphere("tower", {0, 0, 0}, 1, false);  // the line starts inside it, as the orbit camera's does
  struct Case {
    Vec3 from, to;
    bool hits;
    float distance;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 5.4f}, false, 0},
      {{0, 0, 0}, {0, 0, 8}, true, 5.5f},
      {{0, 0, 8}, {0, 0, 0}, true, 1.5f},
      {{0, 0, 3}, {0, 0, 3}, false, 0},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    ASSERT_EQ(world().Linecast(c.from, c.to, &hit), c.hits) << c.to.z;
    if (c.hits) {
      EXPECT_EQ(hit.gameObject(), box);
      EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }
  }
  // A kept hit reads as none once what it hit is gone.
  RaycastHit kept;
  ASSERT_TRUE(world().Linecast({0, 0, 0}, {0, 0, 8}, &kept));
  scene->Destroy(box);
  Step();
  EXPECT_FALSE(kept.collider);
  EXPECT_EQ(kept.gameObject(), nullptr);
  EXPECT_FALSE(world().Linecast({0, 0, 0}, {0, 0, 8}, nullptr));
}

TEST_F(PhysicsTest, BodiesFallUnderGravityUnlessKinematic) {
  const float dt = GameTime::kFixedStep;
  const int n = 50;
  const float fallen = PhysicsWorld::kGravity * dt * dt * n * (n + 1) / 2;  // a step's speed, then its move
  struct Case {
    const char* name;
    bool kinematic, gravity, freezeRotation;
    Vec3 velocity, angularVelocity;
    Vec3 position;
    float yaw;
  } cases[] = {
      {"falls", false, true, false, {}, {}, {0, 10 - fallen, 0}, 0},
      {"kinematic stays", true, true, false, {1, 0, 0}, {0, 90, 0}, {0, 10, 0}, 0},
      {"no gravity keeps its speed", false, false, false, {1, 0, 0}, {}, {1, 10, 0}, 0},
      {"spins", false, false, false, {}, {0, 90, 0}, {0, 10, 0}, 90},
      {"frozen rotation", false, false, true, {}, {0, 90, 0}, {0, 10, 0}, 0},
  };
  for (const Case& c : cases) {
    Reset();
    GameObject* o = scene->CreateObject("piece");
    o->SetPosition({0, 10, 0});
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = c.kinematic;
    body->useGravity = c.gravity;
    body->freezeRotation = c.freezeRotation;
    body->velocity = c.velocity;
    body->angularVelocity = c.angularVelocity;
    Step(n);
    EXPECT_NEAR(Distance(o->position(), c.position), 0, 1e-3f) << c.name;
    EXPECT_NEAR(o->eulerAngles().y, c.yaw, 0.01f) << c.name;
  }
}

TEST_F(PhysicsTest, BodyAddedAtRunTimeFallsIntoTriggersAndStopsAtTheGround) {
  world().groundHeight = 0.0f;
  Entries* pit = Listen(Box("pit", {0, 1, 0}, {4, 0.5f, 4}, true));
  GameObject* piece = Box("piece", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, false);
  Step(10);
  EXPECT_FLOAT_EQ(piece->position().y, 5);
  auto* body = piece->AddComponent<Rigidbody>();
  Step(100);
  EXPECT_FLOAT_EQ(piece->position().y, 0);
  EXPECT_EQ(body->velocity, Vec3{});
  EXPECT_EQ(pit->seen, Strings{"piece"}) << "it passed through the volume on the way down";
  EXPECT_EQ(world().BodyCount(), 1u);
  EXPECT_EQ(world().ColliderCount(), 2u);
  scene->Destroy(piece);
  Step();
  EXPECT_EQ(world().BodyCount(), 0u);
  EXPECT_EQ(world().ColliderCount(), 1u);
}

TEST_F(PhysicsTest, SweepKeepsToLayersAndMissesNothingAcrossItsBandsLikeABruteForceCount) {
  // Layers of one bit and of two (which sit in two of the sweep's lists), masks that open to some
  // of them, big volumes that cross many bands and a crowd spread far enough to be cut into bands.
  const uint32_t layers[] = {1, 2, 4, 2 | 8};
  const uint32_t masks[] = {~0u, 2, 1 | 4, 8, 4 | 2};
  Random random(3);
  std::vector<SphereCollider*> all;
  int reports = 0;
  for (int i = 0; i < 600; ++i) {
    bool big = i < 6;
    Vec3 p{random.Range(-80.0f, 80.0f), random.Range(-1.0f, 1.0f), random.Range(-80.0f, 80.0f)};
    GameObject* o = Sphere("s", p, big ? 25.0f : random.Range(0.3f, 2.0f), big || random.Range(0, 3) == 0);
    auto* c = o->GetComponent<SphereCollider>();
    c->layer = layers[random.Range(0, 4)];
    c->collidesWith = masks[random.Range(0, 5)];
    o->AddComponent<EntryCounter>()->reports = &reports;
    all.push_back(c);
  }
  std::set<std::pair<size_t, size_t>> before;
  for (int step = 0; step < 20; ++step) {
    for (size_t i = 6; i < all.size(); ++i) {
      GameObject* o = all[i]->gameObject();
      o->SetPosition(o->position() + Vec3{random.Range(-1.5f, 1.5f), 0, random.Range(-1.5f, 1.5f)});
    }
    ASSERT_NO_FATAL_FAILURE(StepLikeABruteForceCount(*this, all, reports, before, step));
  }
  EXPECT_GT(before.size(), 50u) << "the scene should be crowded enough to mean something";
}

TEST_F(PhysicsTest, ACollidersSwitchIsHeardWhereverItsSlotHasMoved) {
  // A weapon piece is built switched off, before it has joined the world, and switched on when
  // its bearer dies; meanwhile the colliders made before it come and go.
  scene->BeginBuild();
  Entries* range = Listen(Sphere("range", {0, 0, 0}, 2, true));
  GameObject* gone = Box("gone", {30, 0, 0}, {1, 1, 1}, false);
  GameObject* other = Box("other", {1, 0, 0}, {1, 1, 1}, false);
  GameObject* piece = Box("piece", {0, 1, 0}, {1, 1, 1}, false);
  piece->GetComponent<Collider>()->SetEnabled(false);
  scene->EndBuild();
  Step(2);
  EXPECT_EQ(range->seen, Strings{"other"});

  scene->Destroy(gone);  // the last collider, still off, takes its place in the world's list
  scene->FlushDestroys();
  Step();
  EXPECT_EQ(range->seen, Strings{"other"});
  piece->GetComponent<Collider>()->SetEnabled(true);
  Step();
  EXPECT_EQ(range->seen, (Strings{"other", "piece"}));
  other->GetComponent<Collider>()->SetEnabled(false);
  other->GetComponent<Collider>()->SetEnabled(false);  // twice off is still off
  Step();
  EXPECT_EQ(world().ContactCount(), 1u);
  piece->GetComponent<Collider>()->SetEnabled(false);
  other->GetComponent<Collider>()->SetEnabled(true);
  Step();
  EXPECT_EQ(range->seen, (Strings{"other", "piece", "other"}));
  EXPECT_EQ(world().ContactCount(), 1u);
}

TEST_F(PhysicsTest, ACrowdThatTurnsFromOneAxisToAnotherMeetsLikeABruteForceCount) {
  // A crowd stretched along x that is drawn out along z over the steps, as enemies fan out round
  // the tower: the sweep changes its axis on the way, and misses nothing before, during or after.
  Random random(5);
  std::vector<SphereCollider*> all;
  std::vector<Vec3> homes;
  int reports = 0;
  for (int i = 0; i < 300; ++i) {
    homes.push_back({random.Range(-1.0f, 1.0f), random.Range(-0.5f, 0.5f), random.Range(-1.0f, 1.0f)});
    GameObject* o = Sphere("s", {}, i == 0 ? 15.0f : random.Range(0.3f, 1.5f), i == 0 || random.Range(0, 3) == 0);
    o->AddComponent<EntryCounter>()->reports = &reports;
    all.push_back(o->GetComponent<SphereCollider>());
  }
  std::set<std::pair<size_t, size_t>> before;
  constexpr int kSteps = 40;
  for (int step = 0; step <= kSteps; ++step) {
    float t = static_cast<float>(step) / kSteps;
    Vec3 stretch{60 - 54 * t, 1, 6 + 54 * t};
    for (size_t i = 1; i < all.size(); ++i) {
      Vec3 jitter{random.Range(-0.3f, 0.3f), 0, random.Range(-0.3f, 0.3f)};
      all[i]->gameObject()->SetPosition(Scale(homes[i], stretch) + jitter);
    }
    ASSERT_NO_FATAL_FAILURE(StepLikeABruteForceCount(*this, all, reports, before, step));
  }
  EXPECT_GT(before.size(), 50u) << "the crowd should be dense enough to mean something";
}

TEST_F(PhysicsTest, AKeptShapeFollowsEveryChangeToItsObjectItsParentsAndItsOwnSize) {
  // A box and a sphere on one object two levels down. After each change their kept shapes must be
  // what colliders that never kept one work out, to the bit.
  GameObject* top = scene->CreateObject("top");
  GameObject* middle = scene->CreateObject("middle", top);
  GameObject* other = scene->CreateObject("other");
  other->SetPosition({5, 0, 0});
  GameObject* part = scene->CreateObject("part", middle);
  part->SetLocalPosition({0, 1, 0});
  auto* box = part->AddComponent<BoxCollider>();
  auto* sphere = part->AddComponent<SphereCollider>();
  auto sameShape = [](const ColliderShape& a, const ColliderShape& b) {
    auto bits = [](Vec3 v) {
      return std::array<uint32_t, 3>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                     std::bit_cast<uint32_t>(v.z)};
    };
    return a.kind == b.kind && bits(a.center) == bits(b.center) &&
           std::bit_cast<uint32_t>(a.radius) == std::bit_cast<uint32_t>(b.radius) &&
           bits(a.axis[0]) == bits(b.axis[0]) && bits(a.axis[1]) == bits(b.axis[1]) &&
           bits(a.axis[2]) == bits(b.axis[2]) && bits(a.halfSize) == bits(b.halfSize) &&
           bits(a.boundsMin) == bits(b.boundsMin) && bits(a.boundsMax) == bits(b.boundsMax);
  };
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"nothing", [] {}},
      {"the top moves", [&] { top->SetPosition({1, 2, 3}); }},
      {"the middle turns", [&] { middle->SetLocalEulerAngles({0, 30, 10}); }},
      {"the top scales", [&] { top->SetLocalScale({2, 1, 3}); }},
      {"the part itself moves", [&] { part->SetLocalPosition({0, 2, 1}); }},
      {"the part goes under another parent", [&] { part->SetParent(other, false); }},
      {"the old parent moves (no effect)", [&] { middle->SetPosition({-4, 0, 0}); }},
      {"the new parent turns", [&] { other->SetEulerAngles({45, 0, 0}); }},
      {"hidden and shown", [&] { other->SetActive(false); other->SetActive(true); }},
      {"the box's size and centre", [&] { box->size = {1, 2, 3}; box->center = {0, 0, 1}; }},
      {"the sphere's radius", [&] { sphere->radius = 2; }},
      {"the sphere's centre", [&] { sphere->center = {1, 0, 0}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box->WorldShape();  // kept before the change
    sphere->WorldShape();
    c.change();
    auto* freshBox = part->AddComponent<BoxCollider>();
    freshBox->size = box->size;
    freshBox->center = box->center;
    auto* freshSphere = part->AddComponent<SphereCollider>();
    freshSphere->radius = sphere->radius;
    freshSphere->center = sphere->center;
    // One read before the kept ones, one after: either may be the first to see the change.
    EXPECT_TRUE(sameShape(freshBox->WorldShape(), box->WorldShape()));
    EXPECT_TRUE(sameShape(sphere->WorldShape(), freshSphere->WorldShape()));
  }
}

TEST_F(PhysicsTest, ABigCrowdOnAGridWithManyEqualStartsMeetsLikeABruteForceCount) {
  // A crowd big enough for the sweep's radix sort, standing on a grid, so that a whole column of
  // colliders begins at exactly the same place along the sweep (the grid is longest along x, so the
  // sweep runs along it) and their order falls to their slots. Half the crowd steps one cell over
  // each step and back.
  std::vector<SphereCollider*> all;
  int reports = 0;
  for (int x = -24; x < 24; ++x) {
    for (int z = -6; z < 6; ++z) {
      GameObject* o = Sphere("s", {static_cast<float>(x), 0, static_cast<float>(z)}, 0.5f, (x + z) % 3 == 0);
      o->AddComponent<EntryCounter>()->reports = &reports;
      all.push_back(o->GetComponent<SphereCollider>());
    }
  }
  ASSERT_GE(all.size(), 512u);
  std::set<std::pair<size_t, size_t>> before;
  for (int step = 0; step < 6; ++step) {
    for (size_t i = 0; i < all.size(); i += 2) {
      GameObject* o = all[i]->gameObject();
      o->SetPosition(o->position() + Vec3{step % 2 ? -1.0f : 1.0f, 0, 0});
    }
    ASSERT_NO_FATAL_FAILURE(StepLikeABruteForceCount(*this, all, reports, before, step));
  }
  EXPECT_GT(before.size(), 500u);
}
