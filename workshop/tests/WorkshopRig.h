/*
 * Builds a "Game" scene in code around an UpgradeWorkshopPanel and a TutorialManager, then drives
 * and inspects it through calls that take a category. Load registers the builder and loads the
 * scene, and Reload loads it again, while the templates and price tables live on in the rig.
 * Actions such as Buy and Unlock forward to the panel's method for that category; helpers such as
 * Count and Popups read the outcome back from the game objects. The accessors dereference static
 * instances, so a scene must be loaded before they are used.
 */
#pragma once
// The workshop on the shops' small scene: its pages, the unlock offers of each category, the
// new-item popups and the tutorial's hints.
#include <string>
#include <vector>

#include "platform/ParticleEffect.h"
#include "platform/Template.h"
#include "screens/TutorialManager.h"
#include "upgrades/tests/ShopRig.h"
#include "workshop/UpgradeWorkshopPanel.h"

namespace th::testing {

// An offer: frame (dissolving) with title, thunder button (price, icon, hidden
// pointer) and advertisement button.
inline Template OfferTemplate(const std::string& name) {
  // The name is captured by copy because the lambda runs long after this function's reference
  // parameter has gone.
  return {name, [name](Scene& s) {
            GameObject* offer = s.CreateObject(name);
            GameObject* frame = s.CreateObject("frame", offer);
            frame->AddComponent<DissolveEffect>();
            AddLabel(s, frame, "title");
            GameObject* thunder = s.CreateObject("thunder", frame);
            thunder->AddComponent<Button>();
            AddLabel(s, thunder, "price");
            s.CreateObject("icon", thunder);
            s.CreateObject("pointer", thunder)->SetActive(false);
            AddButton(s, frame, "ad");
            return offer;
          }};
}

// A popup: backdrop, body, and in the body a text box with name and description.
inline Template PopupTemplate() {
  return {"newSkill", [](Scene& s) {
            GameObject* popup = s.CreateObject("newSkill");
            s.CreateObject("backdrop", popup);
            GameObject* body = s.CreateObject("body", popup);
            GameObject* text = s.CreateObject("text", body);
            AddLabel(s, text, "name");
            AddLabel(s, text, "desc");
            return popup;
          }};
}

class WorkshopRig : public ShopRig {
 public:
  // Templates outlive the scene that instantiates them.
  Template atkOffer = OfferTemplate("atkOffer"), defOffer = OfferTemplate("defOffer"),
           utilOffer = OfferTemplate("utilOffer"), popup = PopupTemplate();
  // Each table holds one price per unlock step, so its length has to match the names, item parents
  // and unlock amounts that Build sets: 4, 7 and 4. Build assigns the tables to the panel on each
  // load, so a test that wants other prices changes them before loading.
  std::vector<int> atkPrices{150, 400, 900, 1800};
  std::vector<int> defPrices{100, 250, 450, 800, 1200, 1800, 2600};
  std::vector<int> utilPrices{120, 300, 700, 1400};

  // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this function, and
  // the calling test carries on unless it checks for fatal failure.
  void Load() {
    engine.loop.RegisterScene("Game", [this](Scene& s) { Build(s); });
    ASSERT_TRUE(engine.loop.LoadScene("Game"));
    UIManager::instance->BtnOpenWorkshop();  // the home screen opens on its home tab
  }
  // Relies on the registration made in Load, so Load has to come first.
  void Reload() {
    ASSERT_TRUE(engine.loop.LoadScene("Game"));
    UIManager::instance->BtnOpenWorkshop();
  }
  // Opens a category's page, as its tab does.
  void Open(Cat c) {
    // A value outside the three categories opens nothing, whereas the lookups further down fall
    // through to the utility data.
    if (c == kAtk) panel().OpenAtk();
    if (c == kDef) panel().OpenDef();
    if (c == kUtil) panel().OpenUtil();
  }

  ShopScreen& screen() override { return panel(); }
  UpgradeWorkshopPanel& panel() { return *UpgradeWorkshopPanel::instance; }
  TutorialManager& tutorial() { return *TutorialManager::instance; }

  std::string Cost(Cat c, int i) { return Price(c, i); }
  void Buy(Cat c, int i) {
    if (c == kAtk) panel().UpgradeAttack(i);
    if (c == kDef) panel().UpgradeDefense(i);
    if (c == kUtil) panel().UpgradeUtil(i);
  }
  // The step, offer and ad values are passed on unchecked, so a test can repeat a step or hand in
  // an offer of its choice.
  void Unlock(Cat c, int step, GameObject* offer, int ad) {
    if (c == kAtk) panel().UnlockNewAtkUpgrade(step, offer, ad);
    if (c == kDef) panel().UnlockNewDefUpgrade(step, offer, ad);
    if (c == kUtil) panel().UnlockNewUtilUpgrade(step, offer, ad);
  }
  int Count(Cat c) { return c == kAtk ? um().atkUnlockCount : c == kDef ? um().defUnlockCount : um().utilUnlockCount; }
  GameObject* Offer(Cat c) {
    return (c == kAtk   ? panel().unlockAtkItemObject
            : c == kDef ? panel().unlockDefItemObject
                        : panel().unlockUtilItemObject)
        .get();
  }
  // Steps count from zero, but the item parent names do not: step 0 is atkItemParent3 for attack
  // and defItemParent2 for defense. The step must be below the length of the category's list.
  GameObject* RevealedGroup(Cat c, int step) {
    return (c == kAtk ? panel().atkItemParents : c == kDef ? panel().defItemParents : panel().utilItemParents)[step]
        .get();
  }
  // Reads the rig's own table, not the panel's; StepPrice(kDef, 2) gives 450.
  int StepPrice(Cat c, int step) { return (c == kAtk ? atkPrices : c == kDef ? defPrices : utilPrices)[step]; }
  const char* CountKey(Cat c) {
    return c == kAtk ? "atkUnlockedKey" : c == kDef ? "defUnlockedKey" : "utilUnlockedKey";
  }
  // The announcement popups created so far, in creation order.
  std::vector<GameObject*> Popups() {
    std::vector<GameObject*> out;
    // Popups are looked for among the siblings of panelWorkshop, under panelStart. Destroyed ones
    // can still be listed as children, hence the second check, and the name must match the one
    // PopupTemplate gives.
    for (GameObject* o : UIManager::instance->panelWorkshop->parent()->children()) {
      if (o->name == "newSkill" && !o->destroyed()) out.push_back(o);
    }
    return out;
  }
  // The path is child indices in creation order: body is 1 after backdrop, text is 0 in it, then
  // name is 0 and desc is 1. Reordering PopupTemplate breaks both readers.
  static std::string PopupName(GameObject* p) { return Text(p->FindByPath({1, 0, 0})); }
  static std::string PopupDesc(GameObject* p) { return Text(p->FindByPath({1, 0, 1})); }
  void SetThunder(float t) {
    gm().thunderAmount = t;
    // Comes after the write so that the panel works from the new amount.
    panel().GetUpgradeCostStatus();
  }

 private:
  // StepNames("atk", 4) yields "atkstep0" to "atkstep3", so each title identifies both category
  // and step.
  static std::vector<std::string> StepNames(const char* prefix, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(std::string(prefix) + "step" + std::to_string(i));
    return v;
  }

  void Build(Scene& s) {
    UIManager* ui = BuildWorld(s);
    GameObject* start = s.CreateObject("panelStart");
    ui->panelWorkshop = s.CreateObject("panelWorkshop", start);
    TutorialManager* hints = s.CreateObject("tutorial")->AddComponent<TutorialManager>();
    for (int i = 0; i < 5; ++i) {
      GameObject* hint = s.CreateObject("hint" + std::to_string(i));
      // Hints start inactive, so one found active was switched on after the build.
      hint->SetActive(false);
      hints->tutObjects.emplace_back(hint);
    }

    GameObject* root = s.CreateObject("workshop", ui->panelWorkshop.get());
    UpgradeWorkshopPanel* p = root->AddComponent<UpgradeWorkshopPanel>();
    p->upgradeSkillFX = s.CreateObject("upgradeSkillFX", player_)->AddComponent<ParticleEffect>();
    p->txtUpgradeClass = AddLabel(s, root, "txtUpgradeClass");
    // Must precede the item parent lists below, which take the panel's parent fields as they stand
    // at that point.
    BuildPages(s, root, *p);
    // The panel gets addresses of the rig's members, so the rig must stay alive and in place while
    // the scene is in use.
    p->unlockAtkParentTemplate = &atkOffer;
    p->unlockDefParentTemplate = &defOffer;
    p->unlockUtilParentTemplate = &utilOffer;
    p->newSkillDescTemplate = &popup;
    p->unlockAtkUpgradeName = StepNames("atk", 4);
    p->unlockDefUpgradeName = StepNames("def", 7);
    p->unlockUtilUpgradeName = StepNames("util", 4);
    p->unlockAtkUpgradePrice = atkPrices;
    p->unlockDefUpgradePrice = defPrices;
    p->unlockUtilUpgradePrice = utilPrices;
    // List order is unlock order, since RevealedGroup indexes these lists by step.
    p->atkItemParents = {p->atkItemParent3, p->atkItemParent4, p->atkItemParent5, p->atkItemParent6};
    p->defItemParents = {p->defItemParent2, p->defItemParent3, p->defItemParent4, p->defItemParent5,
                         p->defItemParent6, p->defItemParent7, p->defItemParent8};
    p->utilItemParents = {p->utilsItemParent2, p->utilsItemParent3, p->utilsItemParent4, p->utilsItemParent5};
    p->atkToUnlockEachTime = {2, 2, 2, 2};
    p->defToUnlockEachTime = {2, 2, 2, 2, 2, 2, 2};
    p->utilToUnlockEachTime = {2, 2, 2, 2};
  }
};

}  // namespace th::testing
