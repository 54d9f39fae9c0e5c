#pragma once
// The workshop: the home-screen panel where thunder buys permanent upgrade
// levels and unlocks the locked item groups of the three categories (attack,
// defence, utility) one step at a time. It writes every name, value and price
// label, keeps the purchase buttons in step with the thunder balance, hides the
// groups not yet unlocked, sells the next unlock step on an offer at the end of
// each page (for thunder, or for a rewarded advertisement when the balance is
// too small), and applies each purchase at once to the tower, its gun and the
// run bonuses on screen.
//
// What the scene must give the panel (the content builder follows this):
//
//   upgradeSkillFX                a ParticleEffect played at every level purchase
//   txtUpgradeClass               the title label (Label): the open category's name
//   parentAtk/parentDef/parentUtil the three category pages, one shown at a time
//   btnOpenAtk/btnOpenDef/btnOpenUtil
//                                 the tab buttons (Button); child 0 carries a ShineEffect
//   atkItemParent1..6, defItemParent1..8, utilsItemParent1..5
//                                 the item groups, all shown in the scene; group g holds
//                                 items 2g-2 and 2g-1. All groups of a category share one
//                                 parent (the page or a container in it): the unlock offers
//                                 are created as its last child.
//     group  child 0 / child 1    the two item rows, lower index first
//     row    child 0              name label (Label)
//            child 1              value label (Label)
//            child 2              price area; its child 0 is the cost label (Label). The
//                                 price area may be the purchase button itself.
//   atkBtns/defBtns/utilBtns      per item index n, the purchase button (Button): 12, 16, 10
//                                 entries; child 0 is its text label (Label), white when
//                                 affordable, dark red (attack) or red (defence, utility) not
//   unlockAtkParentTemplate, unlockDefParentTemplate, unlockUtilParentTemplate
//                                 the unlock offer of each category:
//     offer  child 0              the frame, carrying a DissolveEffect
//     frame  child 0              title label (Label)
//            child 1              thunder-unlock button (Button); its child 0 is the price
//                                 label (Label), its child 2 a tutorial pointer (hidden)
//            child 2              advertisement-unlock button (Button)
//   newSkillDescTemplate          the new-item popup, created under the parent of
//                                 UIManager.panelWorkshop; it closes itself (ClosePanel):
//     popup  child 1              the body (scaled in when it appears)
//     body   child 0              a text box: child 0 the item-name label, child 1 the
//                                 item-description label (Labels)
//   unlockAtkUpgradeName/Price, unlockDefUpgradeName/Price, unlockUtilUpgradeName/Price
//                                 per unlock step: its name and thunder price (4, 7, 4 steps)
//   atkItemParents/defItemParents/utilItemParents
//                                 per unlock step s, the group it reveals (attack: group s+3,
//                                 defence and utility: group s+2)
//   atkToUnlockEachTime/defToUnlockEachTime/utilToUnlockEachTime
//                                 per unlock step, how many new items it announces
//
// The panel binds the tabs, the purchase buttons and the offer buttons itself;
// the scene binds none of them. Its start-up runs after the run controller's
// (which loads the thunder balance and the tower).
#include <array>
#include <string>
#include <vector>

#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Template.h"
#include "upgrades/ShopScreen.h"

namespace th {

class ParticleEffect;

class UpgradeWorkshopPanel : public ShopScreen {
 public:
  static inline Ref<UpgradeWorkshopPanel> instance;

  UpgradeWorkshopPanel() : ShopScreen(UpgradeShop::Payment::Thunder) {}

  Ref<ParticleEffect> upgradeSkillFX;
  Ref<GameObject> txtUpgradeClass;

  const Template* unlockAtkParentTemplate = nullptr;
  const Template* unlockDefParentTemplate = nullptr;
  const Template* unlockUtilParentTemplate = nullptr;
  const Template* newSkillDescTemplate = nullptr;

  std::vector<std::string> unlockAtkUpgradeName, unlockDefUpgradeName, unlockUtilUpgradeName;
  std::vector<int> unlockAtkUpgradePrice, unlockDefUpgradePrice, unlockUtilUpgradePrice;
  std::vector<Ref<GameObject>> atkItemParents, defItemParents, utilItemParents;
  std::vector<int> atkToUnlockEachTime, defToUnlockEachTime, utilToUnlockEachTime;

  Ref<GameObject> firstUnlockable;
  int unlockAtkIndex = 0;
  Ref<GameObject> unlockAtkItemObject;
  int unlockDefIndex = 0;
  Ref<GameObject> unlockDefItemObject;
  int unlockUtilIndex = 0;
  Ref<GameObject> unlockUtilItemObject;

  // Seconds between the dissolve starting and the offer being replaced.
  static constexpr double kDissolveSeconds = 0.15;

  const char* ClassName() const override { return "UpgradeWorkshopPanel"; }
  void Awake() override;
  void Start() override;

  // Affordability, hidden groups and the start-up offers.
  void GetUpgradeCostStatus();
  void GetUpgradeUnlockStatus();
  // Shows the offer's thunder button when step i is affordable, its advertisement button otherwise.
  void CheckThunderAvailabilityForNewAtkSkill(int i, GameObject* go);
  void CheckThunderAvailabilityForNewDefSkill(int i, GameObject* go);
  void CheckThunderAvailabilityForNewUtilSkill(int i, GameObject* go);

  // Unlock step i through an offer: ad 0 pays thunder, ad 1 asks for a rewarded advertisement.
  void UnlockNewAtkUpgrade(int i, GameObject* unlockItem, int ad);
  void UnlockNewDefUpgrade(int i, GameObject* unlockItem, int ad);
  void UnlockNewUtilUpgrade(int i, GameObject* unlockItem, int ad);
  void OnFinishAdUnlockNewAtkSkills(bool Success);
  void OnFinishAdUnlockNewDefSkills(bool Success);
  void OnFinishAdUnlockNewUtilSkills(bool Success);
  // Takes step i and dissolves its offer.
  void UnlockAtk(int i, GameObject* unlockItem);
  void UnlockDef(int i, GameObject* unlockItem);
  void UnlockUtil(int i, GameObject* unlockItem);
  // Finishes an unlock: type 0 attack, 1 defence, 2 utility.
  Routine DissolveRoutine(int i, Ref<GameObject> unlockItem, int type);

  // Buy one permanent level of item i with thunder.
  void UpgradeAttack(int i);
  void UpgradeDefense(int i);
  void UpgradeUtil(int i);
  // After the thunder balance has changed outside the workshop: every purchase button and the
  // unlock offers follow it.
  void RefreshForBalance();
  // Whether the balance buys some item's next level now.
  bool AnyAffordable() const;

  static GameObject* CostLabel(GameObject* row) { return ShopPages::PriceLabel(row); }
  // The parts of an unlock offer (nullptr when missing).
  static GameObject* OfferTitle(GameObject* offer);
  static GameObject* OfferThunderButton(GameObject* offer);
  static GameObject* OfferAdButton(GameObject* offer);
  static GameObject* OfferPrice(GameObject* offer);
  static GameObject* OfferPointer(GameObject* offer);

 private:
  enum class Category { Atk, Def, Util };

  // Per-category views of the panel's and the catalogue's fields.
  struct Steps {
    std::vector<std::string>* names;
    std::vector<int>* prices;
    std::vector<Ref<GameObject>>* groups;
    std::vector<int>* announced;
    const Template* offerTemplate;
    int* pendingStep;
    Ref<GameObject>* offer;
  };
  struct Items {
    const std::vector<std::string>* names;
    const std::vector<std::string>* descs;
    int* unlockCount;
    const std::string* unlockedKey;
    std::vector<int>* stepStatus;
    const std::string* stepStatusKey;
  };
  Steps StepsOf(Category c);
  Items ItemsOf(Category c) const;
  GameObject* Group(Category c, int g) const;  // g counted from 1

  void OpenTab(int tab) override;
  void HideLockedGroups(Category c);
  GameObject* BuildOffer(Category c, int step, bool afterUnlock);
  void CheckOffer(Category c, int i, GameObject* go);
  void RefreshOffer(Category c);

  void RequestUnlock(Category c, int i, GameObject* unlockItem, int ad);
  void FinishAdUnlock(Category c, bool success);
  void Unlock(Category c, int i, GameObject* unlockItem);
  bool StepOpen(Category c, int i, GameObject* unlockItem);
  void Announce(Category c, int count);
  // Puts a new-item popup up, or in line behind the one still open: one shows at a time.
  void QueueAnnouncement(GameObject* popup);
  // The tutorial step that asks for the first attack unlock.
  static constexpr int kTutorialUnlockStep = 2;
  void TutorialHook();
  GameObject* FirstOfferPointer() const;

  void Purchase(Category c, int i);

  // The offer of each category whose dissolve is under way: it can no longer be taken.
  std::array<Ref<GameObject>, 3> dissolving_;
  // The last new-item popup put up or in line; the next one waits for it.
  Ref<GameObject> lastAnnouncement_;
};

}  // namespace th
