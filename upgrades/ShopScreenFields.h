/*
 * Registers the shared shop members once for whichever concrete screen is given, so both screens
 * answer to the same field and operation names. Each string is the name a member is looked up by,
 * separate from the C++ identifier.
 */
#pragma once
// The fields and operations both shop screens have (upgrades/ShopScreen.h), registered by name
// on each screen's class.
#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "platform/FieldRegistry.h"
#include "run/GameManager.h"
#include "upgrades/ShopScreen.h"
#include "upgrades/UpgradeManager.h"

namespace th {

// Screen must derive from ShopScreen, because the member pointers belong to that base while the
// registration goes under Screen. The base is abstract, so it is the concrete class that carries
// the entries.
template <class Screen>
void RegisterShopScreenFields(FieldRegistry& r) {
  // These four links are filled by TakeLinks; ps and ph are set only when the game manager has a
  // player.
  r.AddField<Screen>("um", &ShopScreen::um);
  r.AddField<Screen>("ps", &ShopScreen::ps);
  r.AddField<Screen>("ph", &ShopScreen::ph);
  r.AddField<Screen>("gm", &ShopScreen::gm);
  r.AddField<Screen>("parentAtk", &ShopScreen::parentAtk);
  r.AddField<Screen>("parentDef", &ShopScreen::parentDef);
  r.AddField<Screen>("parentUtil", &ShopScreen::parentUtil);
  r.AddField<Screen>("btnOpenAtk", &ShopScreen::btnOpenAtk);
  r.AddField<Screen>("btnOpenDef", &ShopScreen::btnOpenDef);
  r.AddField<Screen>("btnOpenUtil", &ShopScreen::btnOpenUtil);
  r.AddField<Screen>("atkItemParent1", &ShopScreen::atkItemParent1);
  r.AddField<Screen>("atkItemParent2", &ShopScreen::atkItemParent2);
  r.AddField<Screen>("atkItemParent3", &ShopScreen::atkItemParent3);
  r.AddField<Screen>("atkItemParent4", &ShopScreen::atkItemParent4);
  r.AddField<Screen>("atkItemParent5", &ShopScreen::atkItemParent5);
  r.AddField<Screen>("atkItemParent6", &ShopScreen::atkItemParent6);
  // A position in this list is the item's index within the category, so entry 3 is the button of
  // the row in group 2, child 1.
  r.AddField<Screen>("atkBtns", &ShopScreen::atkBtns);
  r.AddField<Screen>("defItemParent1", &ShopScreen::defItemParent1);
  r.AddField<Screen>("defItemParent2", &ShopScreen::defItemParent2);
  r.AddField<Screen>("defItemParent3", &ShopScreen::defItemParent3);
  r.AddField<Screen>("defItemParent4", &ShopScreen::defItemParent4);
  r.AddField<Screen>("defItemParent5", &ShopScreen::defItemParent5);
  r.AddField<Screen>("defItemParent6", &ShopScreen::defItemParent6);
  r.AddField<Screen>("defItemParent7", &ShopScreen::defItemParent7);
  r.AddField<Screen>("defItemParent8", &ShopScreen::defItemParent8);
  r.AddField<Screen>("defBtns", &ShopScreen::defBtns);
  r.AddField<Screen>("utilsItemParent1", &ShopScreen::utilsItemParent1);
  r.AddField<Screen>("utilsItemParent2", &ShopScreen::utilsItemParent2);
  r.AddField<Screen>("utilsItemParent3", &ShopScreen::utilsItemParent3);
  r.AddField<Screen>("utilsItemParent4", &ShopScreen::utilsItemParent4);
  r.AddField<Screen>("utilsItemParent5", &ShopScreen::utilsItemParent5);
  r.AddField<Screen>("utilBtns", &ShopScreen::utilBtns);
  // The three tab operations end in the virtual OpenTab, so a call by name runs the concrete
  // screen's own tab handling.
  r.AddOperation<Screen>("OpenAtk", &ShopScreen::OpenAtk);
  r.AddOperation<Screen>("OpenDef", &ShopScreen::OpenDef);
  r.AddOperation<Screen>("OpenUtil", &ShopScreen::OpenUtil);
  // Does nothing while um is empty, so it has an effect only once the links are taken.
  r.AddOperation<Screen>("GetUpgradeStats", &ShopScreen::GetUpgradeStats);
}

}  // namespace th
