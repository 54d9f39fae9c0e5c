#include "services/BackgroundMusic.h"

#include "platform/GameObject.h"
#include "platform/Model.h"
#include "run/GameManager.h"

namespace th {

void BackgroundMusic::Update() {
  Model* model = gameObject()->GetComponent<Model>();
  if (!model) return;
  GameManager* gm = GameManager::instance.get();
  const char* tune = gm && gm->isGameStart ? kBattleTune : kHomeTune;
  if (model->material != tune) model->material = tune;
}

}  // namespace th
