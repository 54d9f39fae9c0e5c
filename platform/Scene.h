#pragma once
// The scene: owns every object, runs their creation and start-up steps, steps
// them, and destroys them (deferred to the end of the current step, or after a
// delay in game time). Also owns what lives and dies with a scene: its routines
// and delayed calls, its physics world and its tweens.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/GameTime.h"
#include "platform/RoutineScheduler.h"
#include "platform/Template.h"

namespace th {

class PhysicsWorld;
class TweenRunner;
class Camera;

class Scene {
 public:
  Scene(std::string name, GameTime& time);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  GameTime& time() { return time_; }
  RoutineScheduler& routines() { return routines_; }
  PhysicsWorld& physics() { return *physics_; }
  TweenRunner& tweens() { return *tweens_; }

  // A new empty object (shown) under `parent` or at the root.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // An object from a template at a world position, with the template's own
  // rotation unless one is given, optionally under a parent.
  GameObject* Instantiate(const Template& t, Vec3 position, std::optional<Quat> rotation = std::nullopt,
                          GameObject* parent = nullptr);
  // Destroys the object and its descendants at the end of the current step.
  void Destroy(GameObject* object);
  // Destroys it after `seconds` of game time.
  void Destroy(GameObject* object, double seconds);

  // Scene building: objects made between BeginBuild and EndBuild get their
  // creation steps in creation order at EndBuild, then every start-up step.
  void BeginBuild();
  void EndBuild();

  // Stepping, driven by the game loop.
  void FixedStep();
  void Frame(double realDt);
  // Start-up steps of components created since the last call.
  void RunPendingStarts();
  // Carries out the destroys requested so far.
  void FlushDestroys();

  // The main camera, when the scene has one.
  Camera* mainCamera() const;
  void SetMainCamera(Camera* camera);

  // Objects at the root, for lookups by tools and the frame snapshot.
  const std::vector<GameObject*>& roots() const { return roots_; }
  // First object with this name anywhere (depth first); for tools and tests only.
  GameObject* FindObject(const std::string& name) const;
  // First live component of this type anywhere; for tools and tests only.
  template <class T>
  T* FindComponent() const {
    for (GameObject* r : roots_) {
      if (auto* t = r->GetComponentInChildren<T>(true)) return t;
    }
    return nullptr;
  }
  size_t ObjectCount() const { return objectCount_; }

  // Used by GameObject.
  void OnComponentAdded(Component* c);
  void AddRoot(GameObject* o);
  void RemoveRoot(GameObject* o);
  // Every sleeping component looks again at its next step.
  void WakeSleepers();

 private:
  // Whether the loop calls the component this step.
  static bool Steps(const Component* c);
  // Whether a component that does not step now stays out only because its object is hidden.
  static bool HiddenOnly(const Component* c);
  void Awaken(Component* c);
  void DestroyNow(GameObject* o);
  static void MarkDestroyed(GameObject* o, std::vector<GameObject*>& all);
  void RemoveDeadFromLists();

  std::string name_;
  GameTime& time_;
  RoutineScheduler routines_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenRunner> tweens_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> pendingAwake_;
  std::vector<Component*> pendingStart_;
  // A component that wants a kind of step, in the order the components were added. One found on
  // a hidden object (under a parent) sleeps: the loop passes it over without looking at it,
  // until a change that may show its object again wakes every sleeper (rare: a panel opens).
  struct Stepper {
    Component* component;
    bool asleep = false;
  };
  using StepperList = std::vector<Stepper>;
  // Runs call on every awake component of the list that steps now (the list may grow meanwhile;
  // components added during the pass wait for the next one).
  template <class Call>
  void StepAll(StepperList& list, Call call);
  StepperList fixedSteppers_;
  StepperList frameSteppers_;
  StepperList lateSteppers_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<GameObject*> destroyBatch_;
  std::vector<GameObject*> doomedScratch_;
  std::vector<Component*> startBatch_;
  Ref<Camera> mainCamera_;
  int buildDepth_ = 0;
  bool listsDirty_ = false;
  bool unloading_ = false;
  size_t objectCount_ = 0;

  friend class GameObject;
};

}  // namespace th
