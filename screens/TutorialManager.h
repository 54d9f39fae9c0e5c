#pragma once
// The tutorial step counter. Each step has a hint object that shows while the
// step is current; the screens advance the step (run start, the workshop and
// cards tabs, the first unlocks) and save it at once. Also holds the pending
// flag of the map-switch hint on the home screen's right arrow.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "run/SavedState.h"

namespace th {

class TutorialManager : public Component {
 public:
  static inline Ref<TutorialManager> instance;

  // The last step: every hint has been seen.
  static constexpr int kLastStep = 5;

  std::string tutKey = SavedState::kTutorial;
  int tutorialLevel = 0;
  std::vector<Ref<GameObject>> tutObjects;
  std::string canShowMapTutKey = SavedState::kCanShowMapTut;
  int canShowMapTut = 0;

  const char* ClassName() const override { return "TutorialManager"; }
  void Awake() override;
  void Start() override;

  void ShowNextTut();
  void HidePrevTut(int x);

  // Moves the tutorial from step `from` to the next one and saves it; false (and
  // nothing changes) when the tutorial is at another step.
  bool Advance(int from);
  // The current step, for callers that may run without a tutorial manager (-1 then).
  static int Level() { return instance ? instance->tutorialLevel : -1; }
};

}  // namespace th
