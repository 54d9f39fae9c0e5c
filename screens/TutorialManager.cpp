#include "screens/TutorialManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/StoredRange.h"
#include "platform/WidgetAccess.h"
#include "screens/UIManager.h"

namespace th {

void TutorialManager::Awake() { instance = this; }

void TutorialManager::Start() {
  // A stored step outside the tutorial can only come from a damaged save.
  tutorialLevel = std::clamp(th::Save().GetInt(tutKey, 0), 0, kLastStep);
  if (tutorialLevel < static_cast<int>(tutObjects.size())) ShowNextTut();

  // A flag: 1 while the hint is pending; any other stored value (a damaged save) reads as none.
  canShowMapTut = ReadStoredFlag(th::Save(), canShowMapTutKey, 0);
  if (canShowMapTut == 1 && UIManager::instance && UIManager::instance->btnMapRight) {
    SetShown(UIManager::instance->btnMapRight->GetChild(0), true);
  }
}

void TutorialManager::ShowNextTut() {
  if (tutorialLevel >= 0 && tutorialLevel < static_cast<int>(tutObjects.size())) {
    SetShown(tutObjects[tutorialLevel], true);
  }
}

void TutorialManager::HidePrevTut(int x) {
  if (x >= 0 && x < static_cast<int>(tutObjects.size())) SetShown(tutObjects[x], false);
}

bool TutorialManager::Advance(int from) {
  if (tutorialLevel != from) return false;
  tutorialLevel = from + 1;
  th::Save().SetInt(tutKey, tutorialLevel);
  return true;
}

}  // namespace th
