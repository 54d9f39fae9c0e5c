/*
 * Connects a shop screen's scene fields to the purchase path and the label view. The constructor
 * hands the group and button fields to the pages, TakeLinks later finds the managers and attaches
 * the shop, and GetUpgradeStats can write labels only after that.
 */
#include "upgrades/ShopScreen.h"

#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "platform/Scene.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "upgrades/UpgradeManager.h"

namespace th {

// The pages are the screen's own group fields, whatever the scene puts in them.
ShopScreen::ShopScreen(UpgradeShop::Payment prices) : shop_(prices) {
  // The pages keep the addresses of these members, so a copied screen would still point at the
  // fields of the first one. List order sets the group number, counted from 1.
  pages_.SetCategory(0, {&atkItemParent1, &atkItemParent2, &atkItemParent3, &atkItemParent4, &atkItemParent5,
                         &atkItemParent6},
                     &atkBtns);
  pages_.SetCategory(1, {&defItemParent1, &defItemParent2, &defItemParent3, &defItemParent4, &defItemParent5,
                         &defItemParent6, &defItemParent7, &defItemParent8},
                     &defBtns);
  pages_.SetCategory(2, {&utilsItemParent1, &utilsItemParent2, &utilsItemParent3, &utilsItemParent4, &utilsItemParent5},
                     &utilBtns);
}

void ShopScreen::TakeLinks() {
  um = UpgradeManager::instance;
  gm = GameManager::instance;
  if (gm && gm->player) {
    ps = gm->player->GetComponent<PlayerShoot>();
    ph = gm->player->GetComponent<PlayerHealth>();
  }
  // Attached after um and gm are taken, since the shop receives their current values here.
  shop_.Attach(um.get(), gm.get());
  Bind(btnOpenAtk, [this] { OpenAtk(); });
  Bind(btnOpenDef, [this] { OpenDef(); });
  Bind(btnOpenUtil, [this] { OpenUtil(); });
}

// Starts from the scene's own targets, then puts this screen's links over them; built anew on each
// call.
EffectTargets ShopScreen::Targets() {
  EffectTargets t = EffectTargets::OfScene();
  t.gun = ps.get();
  t.tower = ph.get();
  t.run = gm.get();
  t.camera = scene().mainCamera();
  return t;
}

void ShopScreen::GetUpgradeStats() {
  if (um) pages_.WriteStartLabels(*um, shop_);
}

std::vector<Ref<GameObject>>& ShopScreen::Buttons(int c) { return c == 0 ? atkBtns : c == 1 ? defBtns : utilBtns; }
const std::vector<Ref<GameObject>>& ShopScreen::Buttons(int c) const {
  return c == 0 ? atkBtns : c == 1 ? defBtns : utilBtns;
}

}  // namespace th
