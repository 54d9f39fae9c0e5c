#pragma once
// The workshop page of the home screen: the three category tabs and title, the
// item groups with their rows and purchase buttons, the unlock offers and the
// new-item popups, wired into the workshop's manager.
#include "content/GameData.h"
#include "content/SceneParts.h"

namespace th {

class GameObject;
class Scene;

// Creates the UpgradeWorkshopPanel manager object and, under `panelWorkshop`, the
// workshop's widgets; returns the widgets' root. Call it from the screens right
// after panelWorkshop is made, before the tutorial hints, so that the hints draw
// over the workshop; the tower (BuildBattle) must exist already.
GameObject* BuildWorkshopPanel(Scene& scene, const GameData& data, SceneManagers& m, GameObject* panelWorkshop);

}  // namespace th
