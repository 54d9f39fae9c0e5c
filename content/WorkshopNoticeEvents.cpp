#include "content/WorkshopNoticeEvents.h"

#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"

namespace th {

void WorkshopNoticeEvents::Start() {
  if (UIManager* ui = UIManager::instance.get()) {
    for (const Ref<GameObject>* tab : {&ui->btnHome, &ui->btnWorkshop, &ui->btnCards, &ui->btnMarket}) {
      Bind(*tab, [this] { Check(); });
    }
  }
  Check();
}

void WorkshopNoticeEvents::Update() {
  const GameManager* gm = GameManager::instance.get();
  // The workshop is on the home screen; during a run it waits for the next visit.
  if (!gm || gm->isGameStart || gm->thunderAmount == lastThunder_) return;
  Check();
}

void WorkshopNoticeEvents::Check() {
  if (const GameManager* gm = GameManager::instance.get()) lastThunder_ = gm->thunderAmount;
  if (UIManager* ui = UIManager::instance.get()) ui->WorkshopNotificationCheck();
}

}  // namespace th
