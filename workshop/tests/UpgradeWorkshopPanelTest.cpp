// The workshop on the shops' small home scene (workshop/tests/WorkshopRig.h).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "combat/PlayerShootRadius.h"
#include "platform/AutoRotate.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MemorySaveBackend.h"
#include "platform/ParticleEffect.h"
#include "platform/WidgetAccess.h"
#include "platform/WidgetEffects.h"
#include "platform/WidgetInput.h"
#include "run/GameManager.h"
#include "screens/TutorialManager.h"
#include "screens/UIManager.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeManager.h"
#include "workshop/UpgradeWorkshopPanel.h"
#include "workshop/tests/WorkshopRig.h"

using namespace th;

using namespace th::testing;
using Rig = WorkshopRig;

// ---- Start-up ----

// Which groups each unlock count shows, in both shops: upgrades/tests/ShopViewsTest.cpp. The
// workshop puts up one offer per category still to unlock, last on its page.
TEST(WorkshopTest, StartUpPutsUpOneOfferPerCategoryStillToUnlock) {
  // A count of 4 finishes attack and utility but leaves defence at step 4 of 7. 9 and -2 lie
  // outside the step range of all three categories, so the checks below use the count held after
  // loading, not the saved number.
  for (const int count : {0, 2, 3, 4, 9, -2}) {
    SCOPED_TRACE(count);
    Rig rig;
    for (const char* key : {"atkUnlockedKey", "defUnlockedKey", "utilUnlockedKey"}) rig.engine.save.SetInt(key, count);
    rig.Load();
    UpgradeWorkshopPanel& p = rig.panel();
    // Indexed by Cat, so the order must stay attack, defence, utility. The numbers must match the
    // length of the panel's step lists.
    const int steps[] = {4, 7, 4};
    for (Cat cat : {kAtk, kDef, kUtil}) {
      SCOPED_TRACE(CatName(cat));
      const int k = rig.Count(cat);
      GameObject* offer = rig.Offer(cat);
      if (k >= steps[cat]) {
        EXPECT_EQ(offer, nullptr);
        continue;
      }
      ASSERT_NE(offer, nullptr);
      // The groups of a category share one parent, so group 1 is enough to find where the offer
      // belongs.
      EXPECT_EQ(offer->parent(), (cat == kAtk ? p.atkItemParent1 : cat == kDef ? p.defItemParent1 : p.utilsItemParent1)->parent());
      EXPECT_EQ(offer->SiblingIndex(), offer->parent()->childCount() - 1) << "the offer comes last";
      // An offer built at start-up carries the plain step name; the yellow markup appears on
      // offers that follow an unlock.
      EXPECT_EQ(Rig::Text(UpgradeWorkshopPanel::OfferTitle(offer)), "解锁" + std::string(CatName(cat)) + "step" + std::to_string(k));
      EXPECT_EQ(Rig::Text(UpgradeWorkshopPanel::OfferPrice(offer)), std::to_string(rig.StepPrice(cat, k)));
    }
    EXPECT_EQ(p.firstUnlockable.get() != nullptr, rig.Count(kAtk) == 0);
  }
}

// Checks labels at level 0, then walks the tabs. Rig values are changed before Load because
// start-up writes the labels from them.
TEST(WorkshopTest, FreshInstallLabelsTabsAndTitles) {
  Rig rig;
  rig.atk[0].initvalue = 12.9;  // whole numbers truncate
  // At level 0 the formula gives 1 + 2 x increment x 0 = 1, so the 99 must not show up anywhere.
  rig.atk[1].initvalue = 99;    // the fire interval shows 1 + 2 x increment x level
  // Defence item 5 sits in group 3, which unlock step 1 reveals, so on a fresh install its labels
  // are written while it is hidden.
  rig.def[5].price = 37;
  rig.Load();
  UpgradeWorkshopPanel& p = rig.panel();
  EXPECT_EQ(rig.Value(kAtk, 0), "12");
  EXPECT_EQ(rig.Value(kAtk, 1), "1");
  EXPECT_EQ(rig.Text(rig.Row(kDef, 5)->GetChild(0)), "def5");
  EXPECT_EQ(rig.Cost(kDef, 5), "37") << "every cost label, hidden groups too, is the base price";
  EXPECT_EQ(rig.Cost(kUtil, 9), "100");

  EXPECT_EQ(rig.Text(p.txtUpgradeClass.get()), "攻击升级");
  EXPECT_TRUE(p.parentAtk->activeSelf());
  EXPECT_FALSE(p.parentDef->activeSelf());
  struct Tab {
    Ref<GameObject> button, page;
    const char* title;
  };
  // Attack is open at the start, so it is pressed last: that way each press really changes the
  // page.
  const Tab tabs[] = {{p.btnOpenDef, p.parentDef, "防御升级"},
                      {p.btnOpenUtil, p.parentUtil, "公用设施升级"},
                      {p.btnOpenAtk, p.parentAtk, "攻击升级"}};
  for (const Tab& t : tabs) {
    ASSERT_TRUE(rig.input.Press(t.button.get()));
    rig.engine.loop.RunFixedSteps(10);  // the 0.1 s scale tweens
    EXPECT_EQ(rig.Text(p.txtUpgradeClass.get()), t.title);
    // All three tabs are checked after each press, which catches an old page, shine or enlarged
    // button left on.
    for (const Tab& o : tabs) {
      const bool chosen = o.button == t.button;
      EXPECT_EQ(o.page->activeSelf(), chosen);
      EXPECT_EQ(o.button->GetChild(0)->GetComponent<ShineEffect>()->enabled(), chosen);
      EXPECT_FLOAT_EQ(o.button->localScale().y, chosen ? 1.15f : 1.0f);
    }
  }
}

// ---- Unlocking ----

TEST(WorkshopTest, AnUnlockAtAnExactBalanceRevealsTheGroupAnnouncesItsItemsAndOffersTheNextStepInYellow) {
  // The first item of the group that step 0 reveals. Attack step 0 opens group 3 with items 4 and
  // 5; defence and utility open group 2 with items 2 and 3.
  struct Case {
    Cat cat;
    int firstAnnounced;
  };
  for (const Case& c : {Case{kAtk, 4}, Case{kDef, 2}, Case{kUtil, 2}}) {
    SCOPED_TRACE(CatName(c.cat));
    Rig rig;
    rig.engine.save.SetFloat("thunderamountkey", static_cast<float>(rig.StepPrice(c.cat, 0)));
    rig.Load();
    rig.Open(c.cat);
    // Held as a Ref, not a raw pointer, because the offer is destroyed during the test and the Ref
    // then reads as empty.
    Ref<GameObject> offer = rig.Offer(c.cat);
    ASSERT_TRUE(offer);
    ASSERT_TRUE(UpgradeWorkshopPanel::OfferThunderButton(offer.get())->activeSelf()) << "a price equal to the balance";
    ASSERT_FALSE(UpgradeWorkshopPanel::OfferAdButton(offer.get())->activeSelf());
    GameObject* group = rig.RevealedGroup(c.cat, 0);
    ASSERT_FALSE(group->activeSelf());
    const int64_t unlockSounds = rig.engine.audio.CountOf("unlockSkill");

    // The press does the charge, the count, the save and the popups at once. Revealing the group
    // and building the next offer wait for the dissolve, so a game closed in between has still
    // recorded the unlock.
    ASSERT_TRUE(rig.input.Press(UpgradeWorkshopPanel::OfferThunderButton(offer.get())));
    EXPECT_FLOAT_EQ(rig.gm().thunderAmount, 0);
    // The default of -1 tells a saved zero from a key that was not written.
    EXPECT_FLOAT_EQ(rig.engine.save.GetFloat("thunderamountkey", -1), 0);
    EXPECT_EQ(rig.engine.audio.CountOf("unlockSkill"), unlockSounds + 1);
    EXPECT_EQ(rig.Count(c.cat), 1);
    EXPECT_EQ(rig.engine.save.GetInt(rig.CountKey(c.cat), 0), 1) << "recorded at once";
    EXPECT_EQ(rig.engine.save.GetInt(std::string(CatName(c.cat)) + "ItemParentStatusKey0", 0), 1);
    EXPECT_EQ(offer->GetChild(0)->GetComponent<DissolveEffect>()->plays(), 1);
    EXPECT_FALSE(UpgradeWorkshopPanel::OfferTitle(offer.get())->activeSelf());
    EXPECT_FALSE(UpgradeWorkshopPanel::OfferThunderButton(offer.get())->activeSelf());
    EXPECT_FALSE(group->activeSelf()) << "the group waits for the dissolve";

    // Both popups are there straight away, though they show one at a time: the second waits in
    // line behind the first.
    std::vector<GameObject*> popups = rig.Popups();
    ASSERT_EQ(popups.size(), 2u);
    for (int j = 0; j < 2; ++j) {
      const std::string m = std::to_string(c.firstAnnounced + j);
      EXPECT_EQ(Rig::PopupName(popups[j]), CatName(c.cat) + m);
      EXPECT_EQ(Rig::PopupDesc(popups[j]), std::string(CatName(c.cat)) + "desc" + m);
    }

    // kDissolveSeconds is 0.15 and a fixed step is 0.02 s, so the wait ends between the seventh
    // and eighth steps. Checking both sides catches a delay that is too short or too long.
    rig.engine.loop.RunFixedSteps(7);  // 0.14 s
    EXPECT_FALSE(group->activeSelf());
    EXPECT_TRUE(offer);
    rig.engine.loop.RunFixedSteps(1);  // 0.16 s
    EXPECT_TRUE(group->activeSelf());
    EXPECT_FALSE(offer) << "the dissolved offer is gone";
    GameObject* next = rig.Offer(c.cat);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Rig::Text(UpgradeWorkshopPanel::OfferTitle(next)),
              "解锁<color=yellow>" + std::string(CatName(c.cat)) + "step1</color>");
    EXPECT_EQ(Rig::Text(UpgradeWorkshopPanel::OfferPrice(next)), std::to_string(rig.StepPrice(c.cat, 1)));
    EXPECT_FALSE(UpgradeWorkshopPanel::OfferThunderButton(next)->activeSelf()) << "nothing left to pay with";
    EXPECT_TRUE(UpgradeWorkshopPanel::OfferAdButton(next)->activeSelf());

    // The new offer sells step 1 and no other: once paid for, step 2 follows.
    rig.gm().thunderAmount = static_cast<float>(rig.StepPrice(c.cat, 1)) - 0.5f;
    // Writing thunderAmount directly does not refresh the offer, so its thunder button stays
    // hidden and the attempts below go through rig.Unlock instead.
    ASSERT_FALSE(rig.input.Press(UpgradeWorkshopPanel::OfferThunderButton(next)));  // hidden
    rig.Unlock(c.cat, 1, next, 0);  // half a thunder short: nothing
    EXPECT_EQ(rig.Count(c.cat), 1);
    rig.gm().thunderAmount += 0.5f;
    rig.Unlock(c.cat, 2, next, 0);  // not this offer's step
    EXPECT_EQ(rig.Count(c.cat), 1);
    rig.Unlock(c.cat, 1, next, 0);
    rig.engine.loop.RunFixedSteps(8);
    EXPECT_EQ(rig.Count(c.cat), 2);
    EXPECT_TRUE(rig.RevealedGroup(c.cat, 1)->activeSelf());
    EXPECT_EQ(Rig::Text(UpgradeWorkshopPanel::OfferTitle(rig.Offer(c.cat))),
              "解锁<color=yellow>" + std::string(CatName(c.cat)) + "step2</color>");
    // Two items per step, and the first two popups have not been closed.
    EXPECT_EQ(rig.Popups().size(), 4u);
  }
}

// Starts one step short of the end, so a single unlock finishes the category and there is no next
// step to build an offer for.
TEST(WorkshopTest, TheLastStepRevealsItsGroupAndLeavesNoOfferToRefresh) {
  struct Case {
    Cat cat;
    int lastStep, lastItem;
  };
  // The last item is the second of the last group: attack step 3 opens group 6 (items 10 and 11),
  // defence step 6 group 8 (14 and 15), utility step 3 group 5 (8 and 9).
  for (const Case& c : {Case{kAtk, 3, 11}, Case{kDef, 6, 15}, Case{kUtil, 3, 9}}) {
    SCOPED_TRACE(CatName(c.cat));
    Rig rig;
    rig.engine.save.SetInt(rig.CountKey(c.cat), c.lastStep);
    rig.engine.save.SetFloat("thunderamountkey", 5000);
    rig.Load();
    rig.Open(c.cat);
    GameObject* offer = rig.Offer(c.cat);
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(rig.input.Press(UpgradeWorkshopPanel::OfferThunderButton(offer)));
    rig.engine.loop.RunFixedSteps(8);
    EXPECT_EQ(rig.Count(c.cat), c.lastStep + 1);
    EXPECT_TRUE(rig.RevealedGroup(c.cat, c.lastStep)->activeSelf());
    EXPECT_EQ(rig.Offer(c.cat), nullptr) << "no further offer";
    std::vector<GameObject*> popups = rig.Popups();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(Rig::PopupName(popups[1]), CatName(c.cat) + std::to_string(c.lastItem));

    // Purchases in the finished category skip the offer refresh and still work.
    const float before = rig.gm().thunderAmount;
    rig.Buy(c.cat, c.lastItem);
    EXPECT_EQ(rig.Level(c.cat, c.lastItem), 1);
    EXPECT_FLOAT_EQ(rig.gm().thunderAmount, before - 100);
    EXPECT_EQ(rig.Offer(c.cat), nullptr);

    // The reload shows that the finished state comes back from the save and does not depend on
    // objects left from the first session.
    rig.Reload();
    EXPECT_EQ(rig.Offer(c.cat), nullptr);
    EXPECT_TRUE(rig.RevealedGroup(c.cat, c.lastStep)->activeSelf());
  }
}

// Runs one defence unlock through each advertisement outcome. The reward may arrive only with the
// completion, so the count is checked both before and after the wait.
TEST(WorkshopTest, AnAdvertisementUnlockChargesNothingAndARefusedOneShowsThePopup) {
  for (const AdOutcome& c : kAdOutcomes) {
    SCOPED_TRACE(c.name);
    Rig rig;
    // Below the price of step 0, which makes the offer show its advertisement button.
    rig.engine.save.SetFloat("thunderamountkey", 50);
    rig.Load();
    rig.Expect(c);
    rig.Open(kDef);
    GameObject* offer = rig.Offer(kDef);
    GameObject* adButton = UpgradeWorkshopPanel::OfferAdButton(offer);
    ASSERT_TRUE(adButton->activeSelf());
    const int64_t unlockSounds = rig.engine.audio.CountOf("unlockSkill");

    ASSERT_TRUE(rig.input.Press(adButton));
    // An advertisement plays when one is filled and the lock is not set. In the other cases the
    // sound must stay on, since no completion would follow to restore it.
    const bool shown = c.fill && !c.lockSet;
    EXPECT_EQ(SoundManager::Instance->canPlaySound, !shown) << "silent while the advertisement plays";
    EXPECT_EQ(UIManager::instance->adNotLoadPopup, c.popup);
    EXPECT_EQ(rig.Count(kDef), 0) << "nothing before the completion";

    // The wait also covers the dissolve after a granted unlock, which the check on group 2 below
    // relies on.
    rig.Frames(120);  // the advertisement's real seconds
    EXPECT_TRUE(SoundManager::Instance->canPlaySound);
    EXPECT_EQ(rig.Count(kDef), (c.granted ? 1 : 0));
    EXPECT_FLOAT_EQ(rig.gm().thunderAmount, 50) << "an advertisement never charges";
    EXPECT_EQ(rig.engine.audio.CountOf("unlockSkill"), unlockSounds + (c.granted ? 1 : 0));
    EXPECT_EQ(rig.panel().defItemParent2->activeSelf(), c.granted);
    rig.ExpectAdReport("OnFinishAdUnlockNewDefSkills", c.watchResult);
  }
}

// The same step is reachable by two routes at once. The late completion must notice that its step
// is gone, and neither take it again nor move on to the next one.
TEST(WorkshopTest, AStepTakenWithThunderWhileItsAdvertisementPlaysIsNotTakenTwice) {
  Rig rig;
  // Less than the 150 that step 0 costs, so the offer starts with its advertisement button.
  rig.engine.save.SetFloat("thunderamountkey", 100);
  rig.Load();
  GameObject* offer = rig.Offer(kAtk);
  ASSERT_TRUE(rig.input.Press(UpgradeWorkshopPanel::OfferAdButton(offer)));
  rig.gm().thunderAmount = 1000;  // thunder arrives before the advertisement ends
  rig.Unlock(kAtk, 0, offer, 0);
  rig.Frames(120);
  EXPECT_EQ(rig.Count(kAtk), 1);
  EXPECT_FLOAT_EQ(rig.gm().thunderAmount, 1000 - 150);
  // Attack step 1 would reveal group 4, so a visible group 4 would mean the completion had taken a
  // second step.
  EXPECT_FALSE(rig.panel().atkItemParent4->activeSelf()) << "step 1 was not taken by the late completion";
}

// Only the unlocking step moves on; at any other step an unlock leaves the tutorial and its one
// hint as they were (before the first run hint 0 stays alone, at step 4 hint 4 does).
TEST(WorkshopTest, TheFirstAttackUnlockMovesTheTutorialOn) {
  struct Case {
    int levelBefore, levelAfter;
    bool hintShown;
  };
  // Level 2 is the step that waits for the first attack unlock, so it alone advances. Hint 3
  // belongs to level 3, so it also shows in the case that starts there.
  for (const Case& c : {Case{0, 0, false}, Case{2, 3, true}, Case{3, 3, true}, Case{4, 4, false}, Case{5, 5, false}}) {
    SCOPED_TRACE(c.levelBefore);
    Rig rig;
    rig.engine.save.SetInt("tutkey", c.levelBefore);
    rig.engine.save.SetFloat("thunderamountkey", 1000);
    rig.Load();
    // firstUnlockable is the offer for attack step 0, and its pointer has to be checked before the
    // unlock below dissolves that offer.
    GameObject* pointer = UpgradeWorkshopPanel::OfferPointer(rig.panel().firstUnlockable.get());
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(rig.tutorial().tutObjects[2]->activeSelf(), c.levelBefore == 2);
    rig.Buy(kAtk, 0);  // at step 2 a purchase hides hint 2 and points at the offer instead
    EXPECT_FALSE(rig.tutorial().tutObjects[2]->activeSelf());
    EXPECT_EQ(pointer->activeSelf(), c.levelBefore == 2);
    rig.Unlock(kAtk, 0, rig.Offer(kAtk), 0);
    rig.engine.loop.RunFixedSteps(8);
    EXPECT_EQ(rig.tutorial().tutorialLevel, c.levelAfter);
    EXPECT_EQ(rig.engine.save.GetInt("tutkey", -1), c.levelAfter);
    EXPECT_EQ(rig.tutorial().tutObjects[3]->activeSelf(), c.hintShown);
    int shown = 0;
    for (const Ref<GameObject>& hint : rig.tutorial().tutObjects) shown += hint && hint->activeSelf() ? 1 : 0;
    // Levels 0 to 4 have one hint each; at level 5 none is left to show.
    EXPECT_EQ(shown, c.levelAfter < 5 ? 1 : 0) << "one hint at a time";
  }
}

// ---- Permanent purchases ----

// Affordability and the purchase in both shops: upgrades/tests/ShopViewsTest.cpp. The workshop
// also plays its particle effect.
TEST(WorkshopTest, APurchasePlaysTheWorkshopsEffect) {
  Rig rig;
  // Exactly the level 0 price, so the button can be pressed and one purchase uses up the balance.
  rig.engine.save.SetFloat("thunderamountkey", 100);
  rig.Load();
  ASSERT_TRUE(rig.input.Press(rig.BuyButton(kAtk, 0).get()));
  EXPECT_EQ(rig.Level(kAtk, 0), 1);
  EXPECT_EQ(rig.panel().upgradeSkillFX->plays(), 1);
}

// The workshop price is the base price plus the in-run increment for each permanent level: 80 + 12
// x 5 = 140, then 80 + 12 x 6 = 152. The in-run price starts from its own base of 15 whatever the
// permanent level.
TEST(WorkshopTest, WorkshopPricesGrowWithThePermanentLevelWhileTheInRunPriceDoesNot) {
  Rig rig;
  rig.util[3].price = 80;
  rig.util[3].priceInGame = 15;
  rig.util[3].priceIncrementInGame = 12;
  rig.engine.save.SetInt("utillevelkey3", 5);
  rig.engine.save.SetFloat("thunderamountkey", 1000);
  rig.Load();
  EXPECT_EQ(rig.Cost(kUtil, 3), "140");
  rig.Buy(kUtil, 3);
  EXPECT_FLOAT_EQ(rig.gm().thunderAmount, 1000 - 140) << "charges what the label showed";
  EXPECT_EQ(rig.Cost(kUtil, 3), "152");
  EXPECT_DOUBLE_EQ(rig.um().UtilPriceInGame(3), 15) << "the next run still starts from the in-run base price";
  rig.Reload();
  EXPECT_EQ(rig.Level(kUtil, 3), 6);
  EXPECT_EQ(rig.Cost(kUtil, 3), "152");
  EXPECT_DOUBLE_EQ(rig.um().UtilPriceInGame(3), 15);
}

// Maximum health is 100 + 10 x level, so buying level 2 raises it from 110 to 120. Adding 20 to
// the current health would give 130, which the new maximum holds at 120.
TEST(WorkshopTest, TheMaximumHealthPurchaseAddsItsBonusAndCapsTheCurrentHealth) {
  Rig rig;
  rig.def[0].initvalue = 100;
  rig.def[0].valueIncrement = 10;
  rig.engine.save.SetInt("deflevelkey0", 1);
  rig.engine.save.SetFloat("thunderamountkey", 1000);
  rig.Load();
  // The tower starts full at the level 1 maximum, 100 + 10 x 1.
  rig.tower().maxHeatlh = 110;
  rig.tower().currentHealth = 110;
  rig.Buy(kDef, 0);
  EXPECT_FLOAT_EQ(rig.tower().maxHeatlh, 120);
  EXPECT_FLOAT_EQ(rig.tower().currentHealth, 120) << "110 + 20, capped";
  EXPECT_FLOAT_EQ(rig.tower().healthBar->GetComponent<Image>()->fillAmount, 1);
  // The current health is written with two decimals and the maximum as a whole number.
  EXPECT_EQ(TextOf(UIManager::instance->txtHealthAmount), "120.00/120");
  EXPECT_EQ(rig.Value(kDef, 0), "120");
}

// Each purchase starts a gradual growth, so sizes are taken before buying and compared once the
// growth has had time to end.
TEST(WorkshopTest, RangeAndShockwavePurchasesGrowTheirVolumes) {
  Rig rig;
  rig.engine.save.SetFloat("thunderamountkey", 1000);
  rig.Load();
  GameObject* range = PlayerShootRadius::instance->gameObject();
  const Vec3 rangeBefore = range->localScale();
  const float fovBefore = rig.engine.loop.scene()->mainCamera()->fieldOfView;
  const Vec3 waveBefore = rig.gm().shockwaveCircle->localScale();
  rig.Buy(kAtk, 4);
  // No time passes between the two purchases, so the first growth has barely begun. Starting from
  // the size at that moment would lose most of the first 0.13; starting from its end gives 0.26,
  // and a field of view 0.4 wider.
  rig.Buy(kAtk, 4);  // the second step continues from the first one's end
  rig.Buy(kDef, 10);
  rig.engine.loop.RunFixedSteps(25);
  EXPECT_NEAR(range->localScale().x, rangeBefore.x + 0.26f, 1e-5);
  EXPECT_NEAR(rig.engine.loop.scene()->mainCamera()->fieldOfView, fovBefore + 0.4f, 1e-4);
  EXPECT_NEAR(rig.gm().shockwaveCircle->localScale().y, waveBefore.y + 0.13f, 1e-5);
}

// ---- Orbs ----

TEST(WorkshopTest, AnIntervalAtItsLastSensibleLevelReadsMaxTakesNoThunderAndASaveBeyondItIsHeldThere) {
  Rig rig;
  rig.def[11].initvalue = 10;
  rig.def[11].valueIncrement = -0.15;  // 0.1 s at level 66; level 67 would be below zero
  // One level below the cap, where the interval is 10 - 0.15 x 65 = 0.25 s, so a single purchase
  // reaches it.
  rig.engine.save.SetInt("deflevelkey11", 65);
  rig.engine.save.SetInt("defUnlockedKey", 7);
  rig.engine.save.SetFloat("thunderamountkey", 100000);
  rig.Load();
  rig.Buy(kDef, 11);
  EXPECT_EQ(rig.Level(kDef, 11), 66);
  // Despite its name the field holds the interval in seconds: 10 - 0.15 x 66 = 0.1.
  EXPECT_FLOAT_EQ(rig.gm().shockwaveFrequency, 0.1f);
  EXPECT_EQ(rig.Cost(kDef, 11), "MAX");
  EXPECT_FALSE(ButtonOf(rig.BuyButton(kDef, 11))->interactable);
  const float thunder = rig.gm().thunderAmount;

  // With the button forced on, the purchase itself has to refuse at the cap; a disabled button
  // alone would not prove that.
  ButtonOf(rig.BuyButton(kDef, 11))->interactable = true;  // however it comes back on
  rig.Buy(kDef, 11);
  // The balance is still ample, so the refresh must turn the button off because of the cap and not
  // because of the price.
  rig.panel().GetUpgradeCostStatus();
  EXPECT_FLOAT_EQ(rig.gm().thunderAmount, thunder);
  EXPECT_EQ(rig.engine.save.GetInt("deflevelkey11", -1), 66);
  EXPECT_FALSE(ButtonOf(rig.BuyButton(kDef, 11))->interactable);

  // Level 70 would give 10 - 0.15 x 70 = -0.5 s, so loading has to bring the level down to 66
  // before the interval is used.
  rig.engine.save.SetInt("deflevelkey11", 70);  // saved by a game that had no cap
  rig.Reload();
  EXPECT_EQ(rig.Level(kDef, 11), 66);
  EXPECT_EQ(rig.Cost(kDef, 11), "MAX");
}
