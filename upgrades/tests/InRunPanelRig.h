/*
 * Lets a test drive the in-run panel through its public purchase calls and read back buttons and
 * run levels. Load registers the scene builder and loads the scene, which creates the panel that
 * the other helpers reach through its static instance, so it has to come first.
 */
#pragma once
// The in-run upgrade panel on the shops' small scene: its pages with a buy and an advertisement
// button per item.
#include "upgrades/UpgradePanelUI.h"
#include "upgrades/UpgradeSlot.h"
#include "upgrades/tests/ShopRig.h"

namespace th::testing {

class InRunPanelRig : public ShopRig {
 public:
  void Load() {
    engine.loop.RegisterScene("Game", [this](Scene& s) { Build(s); });
    ASSERT_TRUE(engine.loop.LoadScene("Game"));
  }

  ShopScreen& screen() override { return panel(); }
  UpgradePanelUI& panel() { return *UpgradePanelUI::instance; }

  Ref<GameObject> AdButton(Cat c, int i) {
    return (c == kAtk ? panel().atkBtnsAd : c == kDef ? panel().defBtnsAd : panel().utilBtnsAd)[i];
  }
  // Without flags this is a coin purchase; with both set the panel takes the advertisement path,
  // because it tests that flag first.
  void Buy(Cat c, int i, bool free = false, bool ad = false) {
    if (c == kAtk) panel().UpgradeAttack(i, free, ad);
    if (c == kDef) panel().UpgradeDefense(i, free, ad);
    if (c == kUtil) panel().UpgradeUtil(i, free, ad);
  }
  int TempLevel(Cat c, int i) { return um().LevelsTemp(c)[i]; }

 private:
  void Build(Scene& s) {
    BuildWorld(s);
    GameObject* root = s.CreateObject("upgradePanel");
    UpgradePanelUI* p = root->AddComponent<UpgradePanelUI>();
    p->upgradePanelParent = root;
    std::vector<Ref<GameObject>>* const ads[3] = {&p->atkBtnsAd, &p->defBtnsAd, &p->utilBtnsAd};
    BuildPages(s, root, *p, ads);
  }
};

}  // namespace th::testing
