#include "services/BackgroundMusic.h"

#include "platform/GameObject.h"
#include "platform/Model.h"
#include "run/GameManager.h"

namespace th {

void BackgroundMusic::Update() {
  // Looked up once: an object keeps its components for life, and this runs every frame.
  if (!model_) model_ = gameObject()->GetComponent<Model>();
  Model* model = model_;
  if (!model) return;
  GameManager* gm = GameManager::instance.get();
  const char* tune = gm && gm->isGameStart ? kBattleTune : kHomeTune;
  if (model->material != tune) model->material = tune;
}

}  // namespace th
