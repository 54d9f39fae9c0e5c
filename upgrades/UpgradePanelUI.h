#pragma once
// The in-run upgrade panel: three tabs (attack, defence, utility) where coins,
// an advertisement or a free roll at a wave advance buy upgrade levels for the
// rest of the run. It writes every name, value and price label from the
// catalogue, keeps the buy buttons in step with the coin balance, hides the
// groups the workshop has not opened yet, and applies each purchase to the
// live gun, tower and run at once.
//
// What the scene must give the panel (the content builder follows this):
//
//   upgradePanelParent            the panel's root (the tower hides it when the run is lost)
//   parentAtk/parentDef/parentUtil the three tab pages, one shown at a time
//   btnOpenAtk/btnOpenDef/btnOpenUtil
//                                 the tab buttons (Button); child 0 carries a ShineEffect
//   atkItemParent1..6, defItemParent1..8, utilsItemParent1..5
//                                 the item groups; group g holds items 2g-2 and 2g-1:
//     group  child 0 / child 1    the two item rows, lower index first
//     row    child 0              name label (Label)
//            child 1              value label (Label)
//            child 2              price holder; its child 0 is the price label (Label).
//                                 The price holder may be the buy button itself, so that
//                                 the price is the button's text.
//   atkBtns/defBtns/utilBtns      per item index i, the buy button (Button): 12, 16, 10 entries;
//                                 child 0 is its text label (Label), coloured white when
//                                 affordable, dark red (attack) or red (defence, utility) when not
//   atkBtnsAd/defBtnsAd/utilBtnsAd
//                                 per item index, the advertisement button (Button), shown in
//                                 place of the buy button while the item is not affordable;
//                                 at least as many entries as the buy lists
//
// The panel binds every button itself at start-up and attaches an UpgradeSlot
// (hold to repeat) to each buy and advertisement button; the scene binds none.
#include <vector>

#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "upgrades/ShopScreen.h"

namespace th {

class UpgradePanelUI : public ShopScreen {
 public:
  static inline Ref<UpgradePanelUI> instance;

  UpgradePanelUI() : ShopScreen(UpgradeShop::Payment::Coins) {}

  Ref<GameObject> upgradePanelParent;
  std::vector<Ref<GameObject>> atkBtnsAd, defBtnsAd, utilBtnsAd;
  int upgradeIndex = 0;

  const char* ClassName() const override { return "UpgradePanelUI"; }
  void Awake() override;
  void Start() override;

  void GetUpgradeCostStatus();
  void GetUpgradeUnlockStatus();

  // The three ways to buy: coins (false, false), an advertisement (false, true)
  // or a free roll at a wave advance (true, false).
  void UpgradeAttack(int i, bool free, bool ad);
  void UpgradeDefense(int i, bool free, bool ad);
  void UpgradeUtil(int i, bool free, bool ad);

  // The effect steps and the advertisement completions (scripts reach them by name).
  void UpgradeAtk(int i);
  void UpgradeDef(int i);
  void UpgradeUtil(int i);
  void OnFinishAdUpgradeAtkSkill(bool Success);
  void OnFinishAdUpgradeDefSkill(bool Success);
  void OnFinishAdUpgradeUtilSkill(bool Success);

 private:
  void OpenTab(int tab) override;
  // Category 0 attack, 1 defence, 2 utility.
  void Purchase(int c, int i, bool free, bool ad);
  void RequestAdUpgrade(int c, int i);
  void FinishAdUpgrade(int c, bool success, const char* placement);
  // The effect step: one level, given or paid already.
  void Upgrade(int c, int i, UpgradeShop::Payment pay);
  void ShowOffer(int c, int i);
  void BindCategory(int c);
  std::vector<Ref<GameObject>>& AdButtons(int c);
};

}  // namespace th
