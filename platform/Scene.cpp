/*
 * Takes a scene's components through Awake, Start, their step calls and OnDestroy, and owns the
 * objects they sit on. OnComponentAdded files a component in the step lists it asks for and in
 * pendingAwake_; EndBuild awakens it and queues it in pendingStart_; RunPendingStarts, at the head
 * of FixedStep and Frame, starts it, and only then does StepAll call it. Destroy merely queues an
 * object; FlushDestroys carries the queue out at the tail of both steps, so the raw pointers in
 * the lists hold during a pass. The steps make this scene's scheduler the current one and put the
 * previous one back.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/PhysicsWorld.h"
#include "platform/TweenRunner.h"

namespace th {

// Component::isActiveAndEnabled, inlined here: the loop asks it of every stepping component in
// every step.
inline bool Scene::Steps(const Component* c) {
  // The started_ test keeps a component added in the middle of a step out of the loop until its
  // Start has run.
  if (c->destroyed_ || !c->started_ || !c->enabled_) return false;
  const GameObject* o = c->object_;
  return o && o->activeInHierarchy();
}

// Differs from Steps in the object test, so a disabled or unstarted component is never put to
// sleep: it is asked again on each pass, while a sleeper waits for WakeSleepers. A component on a
// root object stays awake too, even when hidden.
inline bool Scene::HiddenOnly(const Component* c) {
  if (c->destroyed_ || !c->started_ || !c->enabled_) return false;
  const GameObject* o = c->object_;
  return o && o->parent_ && !o->activeInHierarchy();
}

// A call may add components and so move the list's storage. The count is therefore taken once, and
// entries are reached by index, with no reference held across the call. Nothing may remove entries
// during a pass, which is why dead ones are swept out later, in FlushDestroys.
template <class Call>
void Scene::StepAll(StepperList& list, Call call) {
  size_t n = list.size();
  // In a big battle the components and their objects lie all over memory, beyond the cache: each
  // is asked for a few steps ahead of its turn, its object once the component itself has come.
  constexpr size_t kFetchAheadFrom = 1024, kComponentAhead = 8, kObjectAhead = 4;
  bool fetchAhead = n >= kFetchAheadFrom;
  for (size_t i = 0; i < n; ++i) {
    // Checking the farther index covers both. At i = 100 this asks for component 108 and reads
    // component 104, itself asked for at i = 96, to find its object.
    if (fetchAhead && i + kComponentAhead < n) {
      __builtin_prefetch(list[i + kComponentAhead].component);
      if (const GameObject* o = list[i + kObjectAhead].component->object_) __builtin_prefetch(o);
    }
    if (list[i].asleep) continue;
    Component* c = list[i].component;
    if (Steps(c)) {
      call(c);
    } else if (HiddenOnly(c)) {
      // Its object keeps its hidden state (it has a parent), so showing it again drops that and
      // wakes the sleepers.
      list[i].asleep = true;
      c->object_->hasSleepers_ = true;
    }
  }
}

// Wakes everything instead of searching for the components concerned; those whose object is still
// hidden fall asleep again at their next turn.
void Scene::WakeSleepers() {
  for (StepperList* list : {&fixedSteppers_, &frameSteppers_, &lateSteppers_}) {
    for (Stepper& s : *list) s.asleep = false;
  }
}

Scene::Scene(std::string name, GameTime& time)
    : name_(std::move(name)),
      time_(time),
      physics_(std::make_unique<PhysicsWorld>()),
      tweens_(std::make_unique<TweenRunner>()) {
  roots_.reserve(256);
  fixedSteppers_.reserve(1024);
  frameSteppers_.reserve(256);
  pendingStart_.reserve(256);
  pendingAwake_.reserve(256);
  destroyQueue_.reserve(256);
}

Scene::~Scene() {
  // Turns any RemoveRoot call made during the deletions into a no-op, as the roots are taken out
  // all at once below.
  unloading_ = true;
  RoutineScheduler* previous = RoutineScheduler::Current();
  // Routines and tweens go first, so that none outlasts the objects deleted below.
  routines_.Clear();
  tweens_->Clear();
  // Delete every object; components go with them (colliders leave the physics world).
  std::vector<GameObject*> roots;
  roots.swap(roots_);
  struct Deleter {
    static void Delete(GameObject* o) {
      for (GameObject* c : o->children_) Delete(c);
      o->children_.clear();
      delete o;
    }
  };
  for (GameObject* r : roots) Deleter::Delete(r);
  // The scheduler is a member and dies with the scene, so it must not stay the current one.
  if (RoutineScheduler::Current() == &routines_) RoutineScheduler::SetCurrent(nullptr);
  (void)previous;
}

GameObject* Scene::CreateObject(std::string objectName, GameObject* parent) {
  auto* o = new GameObject(this, std::move(objectName));
  ++objectCount_;
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    AddRoot(o);
  }
  return o;
}

GameObject* Scene::Instantiate(const Template& t, Vec3 position, std::optional<Quat> rotation,
                               GameObject* parent) {
  // The open build holds back each Awake until the object has its parent, position and rotation.
  // Inside an outer build they wait for that one's EndBuild, after this function has returned.
  BeginBuild();
  GameObject* o = t.build(*this);
  // Read before the object gets its parent, then applied through SetRotation, so that the
  // template's own rotation is used when none is given.
  Quat own = o->localRotation();
  if (parent) o->SetParent(parent, false);
  o->SetPosition(position);
  o->SetRotation(rotation.value_or(own));
  EndBuild();
  return o;
}

void Scene::AddRoot(GameObject* o) {
  o->rootIndex_ = static_cast<int>(roots_.size());
  roots_.push_back(o);
}

// Constant time: the last root moves into the gap, so the order of roots changes. Removing B from
// A, B, C, D leaves A, D, C, with D's index now 1. The index is reset to -1 last, which also
// covers removing the last root, where the moved object is o itself.
void Scene::RemoveRoot(GameObject* o) {
  if (unloading_ || o->rootIndex_ < 0) return;
  size_t i = static_cast<size_t>(o->rootIndex_);
  if (i < roots_.size() && roots_[i] == o) {
    roots_[i] = roots_.back();
    roots_[i]->rootIndex_ = static_cast<int>(i);
    roots_.pop_back();
  }
  o->rootIndex_ = -1;
}

void Scene::OnComponentAdded(Component* c) {
  uint8_t s = c->steps();
  if (s & Component::kFixedStep) fixedSteppers_.push_back({c});
  if (s & Component::kFrame) frameSteppers_.push_back({c});
  if (s & Component::kLateFrame) lateSteppers_.push_back({c});
  pendingAwake_.push_back(c);
  // Outside a build, an empty one is opened and closed, so the component is awoken before this
  // returns.
  if (buildDepth_ == 0) {
    BeginBuild();
    EndBuild();
  }
}

void Scene::BeginBuild() { ++buildDepth_; }

// Only the outermost call awakens. An Awake that adds a component comes back in here through
// OnComponentAdded, and that inner call walks the list from its start. With A and B pending and C
// added by A, it skips A, awakens B and C and clears the list; the outer loop then finds size 0
// and stops. This is why the loop goes by index and tests awoken_.
void Scene::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Creation steps in creation order; an Awake may create further objects.
  for (size_t i = 0; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i];
    if (!c->destroyed_ && !c->awoken_) Awaken(c);
  }
  pendingAwake_.clear();
}

void Scene::Awaken(Component* c) {
  // Marked and queued before Awake runs, so a nested EndBuild skips it, and it stands in
  // pendingStart_ ahead of the components its Awake creates.
  c->awoken_ = true;
  pendingStart_.push_back(c);
  RoutineScheduler* previous = RoutineScheduler::Current();
  RoutineScheduler::SetCurrent(&routines_);
  c->Awake();
  RoutineScheduler::SetCurrent(previous);
}

// Repeats until no Start has left new components behind. Those start in the same call, but after
// the whole current batch, whatever their start order. The batch lives in the shared startBatch_,
// so a Start must not call back into this method.
void Scene::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  RoutineScheduler* previous = RoutineScheduler::Current();
  RoutineScheduler::SetCurrent(&routines_);
  routines_.SetClocks(time_.time(), time_.realTime());
  while (!pendingStart_.empty()) {
    std::vector<Component*>& batch = startBatch_;
    batch.clear();
    batch.swap(pendingStart_);
    // Stable insertion sort by start order: batches are small and this never allocates.
    for (size_t i = 1; i < batch.size(); ++i) {
      Component* c = batch[i];
      size_t j = i;
      // Strictly greater, so equal orders keep their sequence: A, B, C, D with orders 5, 0, 5, 0
      // become B, D, A, C.
      while (j > 0 && batch[j - 1]->StartOrder() > c->StartOrder()) {
        batch[j] = batch[j - 1];
        --j;
      }
      batch[j] = c;
    }
    for (Component* c : batch) {
      // Hidden objects and disabled components are not skipped: their Start runs here as well.
      if (c->destroyed_ || c->started_) continue;
      c->started_ = true;
      c->Start();
    }
    batch.clear();
    // Hands the larger buffer back for reuse. Only an empty queue may be swapped, or newly queued
    // components would land in batch and be dropped by the next clear.
    if (pendingStart_.empty() && pendingStart_.capacity() < batch.capacity()) pendingStart_.swap(batch);
  }
  RoutineScheduler::SetCurrent(previous);
}

void Scene::FixedStep() {
  time_.BeginFixedStep();
  RoutineScheduler* previous = RoutineScheduler::Current();
  RoutineScheduler::SetCurrent(&routines_);
  routines_.SetClocks(time_.time(), time_.realTime());
  RunPendingStarts();
  // Components added during the loop get their first fixed step next time.
  StepAll(fixedSteppers_, [](Component* c) { c->FixedUpdate(); });
  physics_->FixedStep(time_.fixedDeltaTime());
  tweens_->Tick(time_.fixedDeltaTime(), false);
  routines_.AfterFixedStep(time_.time());
  // Comes after the last callback but before the scheduler is put back, so OnDestroy still runs
  // with this scene's scheduler current.
  FlushDestroys();
  RoutineScheduler::SetCurrent(previous);
}

// Tweens and routines run between Update and LateUpdate, so a LateUpdate sees what they changed in
// this frame. Both are driven by real time here, where FixedStep passes them game time.
void Scene::Frame(double realDt) {
  RoutineScheduler* previous = RoutineScheduler::Current();
  RoutineScheduler::SetCurrent(&routines_);
  routines_.SetClocks(time_.time(), time_.realTime());
  RunPendingStarts();
  StepAll(frameSteppers_, [](Component* c) { c->Update(); });
  tweens_->Tick(static_cast<float>(realDt), true);
  routines_.AfterFrame(time_.realTime());
  StepAll(lateSteppers_, [](Component* c) { c->LateUpdate(); });
  FlushDestroys();
  RoutineScheduler::SetCurrent(previous);
}

void Scene::Destroy(GameObject* object) {
  // The flag lets an object enter the queue only once, however often its destruction is requested.
  if (!object || object->destroyPending_) return;
  object->destroyPending_ = true;
  // Only the object itself counts as destroyed until the destroys are carried out, so only its own
  // colliders are in doubt.
  object->StandingMayChange(false);
  destroyQueue_.push_back(object);
}

void Scene::Destroy(GameObject* object, double seconds) {
  if (!object) return;
  // The object may be gone before the delay ends, so the call holds a Ref and does nothing if that
  // comes back null. When it does run, it only queues the object for the next flush.
  Ref<GameObject> ref(object);
  routines_.Invoke(EntityId{}, time_.time() + seconds, false, [this, ref] {
    if (GameObject* o = ref.get()) Destroy(o);
  });
}

// Lists an object ahead of its descendants. Flagging the descendants too makes a later Destroy on
// one of them, say from an OnDestroy, a no-op.
void Scene::MarkDestroyed(GameObject* o, std::vector<GameObject*>& all) {
  all.push_back(o);
  o->destroyPending_ = true;
  o->StandingMayChange(false);
  for (GameObject* c : o->children()) MarkDestroyed(c, all);
}

void Scene::FlushDestroys() {
  if (destroyQueue_.empty()) return;
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*>& queue = destroyBatch_;
    queue.clear();
    queue.swap(destroyQueue_);
    // 1. Every object going away, with its descendants.
    std::vector<GameObject*>& doomed = doomedScratch_;
    doomed.clear();
    for (GameObject* o : queue) MarkDestroyed(o, doomed);
    // 2. Their components stop: destroy calls, routines and delayed calls end.
    for (GameObject* o : doomed) {
      for (auto& c : o->components_) {
        // An object queued together with its ancestor is listed twice; this test keeps OnDestroy
        // to one call per component.
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        routines_.StopAllOf(c->id());
        routines_.CancelAllOf(c->id());
        c->OnDestroy();
      }
    }
    // Must come before the deletes below, because the sweep reads destroyed_ through the raw
    // pointers in the lists.
    RemoveDeadFromLists();
    // 3. Unlink the roots of destruction and delete them (children go with them).
    for (GameObject* o : queue) {
      if (o->parent_ && o->parent_->destroyPending_) continue;  // goes with its parent
      if (o->parent_) {
        o->parent_->RemoveChild(o);
      } else {
        RemoveRoot(o);
      }
      DestroyNow(o);
    }
    doomed.clear();
    queue.clear();
    if (destroyQueue_.capacity() < queue.capacity()) destroyQueue_.swap(queue);
  }
}

// Deletes the children while their parent still exists, then empties the list so that the parent
// is not deleted with dangling pointers in it.
void Scene::DestroyNow(GameObject* o) {
  for (GameObject* c : o->children_) DestroyNow(c);
  o->children_.clear();
  --objectCount_;
  delete o;
}

// remove_if keeps the survivors in order, so components go on stepping in the order they were
// added, each with its own asleep flag. One sweep serves a whole batch of destroys.
void Scene::RemoveDeadFromLists() {
  auto dead = [](Component* c) { return c->destroyed_; };
  for (auto* list : {&pendingStart_, &pendingAwake_}) {
    list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
  }
  auto deadStepper = [](const Stepper& s) { return s.component->destroyed_; };
  for (StepperList* list : {&fixedSteppers_, &frameSteppers_, &lateSteppers_}) {
    list->erase(std::remove_if(list->begin(), list->end(), deadStepper), list->end());
  }
}

Camera* Scene::mainCamera() const { return mainCamera_.get(); }
void Scene::SetMainCamera(Camera* camera) { mainCamera_ = camera; }

// Tests an object before its children. Among several objects of the same name, the result depends
// on the order of roots, which RemoveRoot can change. Returns null when none matches.
GameObject* Scene::FindObject(const std::string& objectName) const {
  struct Finder {
    static GameObject* Find(GameObject* o, const std::string& n) {
      if (o->name == n) return o;
      for (GameObject* c : o->children()) {
        if (GameObject* f = Find(c, n)) return f;
      }
      return nullptr;
    }
  };
  for (GameObject* r : roots_) {
    if (GameObject* f = Finder::Find(r, objectName)) return f;
  }
  return nullptr;
}

}  // namespace th
