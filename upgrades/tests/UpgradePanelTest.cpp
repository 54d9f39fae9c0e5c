// The in-run upgrade panel on the shops' small battle scene (upgrades/tests/InRunPanelRig.h).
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
#include "platform/WidgetAccess.h"
#include "platform/WidgetEffects.h"
#include "platform/WidgetInput.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "services/SoundManager.h"
#include "upgrades/tests/InRunPanelRig.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradeNumberFormat.h"
#include "upgrades/UpgradePanelUI.h"
#include "upgrades/UpgradeSlot.h"

using namespace th;

using namespace th::testing;
using Rig = InRunPanelRig;

// ---- Number formats ----

TEST(UpgradeNumberFormatTest, WholeDoubleAndFloatReadAsTheGeneralFormAtTheirPrecision) {
  struct Case {
    std::string got, want;
  };
  // Whole cuts toward zero (-3.9 gives -3) and holds at the largest int, so 1e12 reads 2147483647.
  // Double keeps 15 significant digits, which hides the binary error in 0.1 + 0.2 and sends a
  // 16-digit number to the exponent form. Float keeps 7, so the eight digits of 16777217 do the
  // same. Negative zero loses its sign.
  const Case cases[] = {
      {UpgradeNumberFormat::Whole(37.9), "37"},
      {UpgradeNumberFormat::Whole(-3.9), "-3"},
      {UpgradeNumberFormat::Whole(1e12), "2147483647"},
      {UpgradeNumberFormat::Double(2.5), "2.5"},
      {UpgradeNumberFormat::Double(0.1 + 0.2), "0.3"},
      {UpgradeNumberFormat::Double(1.23456789), "1.23456789"},
      {UpgradeNumberFormat::Double(100), "100"},
      {UpgradeNumberFormat::Double(123456789012345.0), "123456789012345"},
      {UpgradeNumberFormat::Double(1234567890123456.0), "1.23456789012346e+15"},
      {UpgradeNumberFormat::Double(0.0001), "0.0001"},
      {UpgradeNumberFormat::Double(0.00001), "1e-05"},
      {UpgradeNumberFormat::Double(-0.0), "0"},
      {UpgradeNumberFormat::Float(1.23456789), "1.234568"},
      {UpgradeNumberFormat::Float(0.1), "0.1"},
      {UpgradeNumberFormat::Float(5.5), "5.5"},
      {UpgradeNumberFormat::Float(1234567.0), "1234567"},
      {UpgradeNumberFormat::Float(16777217.0), "1.677722e+07"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// ---- Start-up ----

TEST(UpgradePanelTest, InRunPricesStartFromPriceInGameWhateverThePermanentLevel) {
  Rig rig;
  rig.atk[0].priceInGame = 40;
  rig.atk[0].priceIncrementInGame = 7.5;
  rig.atk[0].initvalue = 10;
  rig.atk[0].valueIncrement = 2;
  // The saved level has to be in the store before Load, since the start-up is what reads it.
  rig.engine.save.SetInt("atklevelkey0", 5);
  rig.Load();
  EXPECT_EQ(rig.Level(kAtk, 0), 5) << "the start-up reloads the saved levels";
  // The value counts all five saved levels, 10 + 2 x 5 = 20, while the price counts only levels
  // bought in this run and so starts at 40.
  EXPECT_EQ(rig.Price(kAtk, 0), "40");
  EXPECT_EQ(rig.Value(kAtk, 0), "20");
  EXPECT_EQ(TextOf(Ref<GameObject>(rig.Row(kAtk, 0)->GetChild(0))), "atk0");

  rig.gm().coinAmount = 1000;
  // The three payments are 40, 47.5 and 55: each one is charged at the price before its own level
  // is added.
  for (int n = 0; n < 3; ++n) rig.Buy(kAtk, 0);
  EXPECT_EQ(rig.Level(kAtk, 0), 8);
  EXPECT_EQ(rig.TempLevel(kAtk, 0), 3);
  EXPECT_EQ(rig.Value(kAtk, 0), "26") << "value + 3 x increment";
  EXPECT_EQ(rig.Price(kAtk, 0), "62.5") << "price + 3 x in-run increment";
  EXPECT_FLOAT_EQ(rig.gm().coinAmount, 1000 - 40 - 47.5f - 55);
  // The gun gets the same figure the label shows, 10 + 2 x 8 = 26, saved and in-run levels
  // together.
  EXPECT_FLOAT_EQ(rig.gun().damage, 26);
}

// ---- Affordability ----

// Affordability in both shops: upgrades/tests/ShopViewsTest.cpp. In a run, a button the coins
// do not reach gives its place to the advertisement button.
TEST(UpgradePanelTest, AnythingDearerThanTheCoinsSwapsToTheAdButton) {
  Rig rig;
  // Items 0 and 1 of each category sit on either side of a balance of 25: a price equal to the
  // coins can still be paid, one coin more cannot.
  for (auto* items : {&rig.atk, &rig.def, &rig.util}) {
    (*items)[0].priceInGame = 25;
    (*items)[1].priceInGame = 26;
  }
  rig.Load();
  rig.gm().coinAmount = 25;
  // The balance was written straight to the field, so the buttons are brought up to date by hand
  // before they are checked.
  rig.panel().GetUpgradeCostStatus();
  for (Cat c : {kAtk, kDef, kUtil}) {
    SCOPED_TRACE(CatName(c));
    EXPECT_TRUE(rig.BuyButton(c, 0)->activeSelf());
    EXPECT_FALSE(rig.AdButton(c, 0)->activeSelf());
    EXPECT_FALSE(rig.BuyButton(c, 1)->activeSelf());
    EXPECT_TRUE(rig.AdButton(c, 1)->activeSelf());
  }
  // Buying item 0 spends the balance: the refresh right after the payment turns it too.
  rig.Buy(kAtk, 0);
  EXPECT_FALSE(rig.BuyButton(kAtk, 0)->activeSelf());
  EXPECT_TRUE(rig.AdButton(kAtk, 0)->activeSelf());
  // Nothing was bought in defense, yet its item 0 turns as well: one purchase empties the shared
  // balance, so the refresh has to cover every category and not just the one that sold.
  EXPECT_FALSE(rig.BuyButton(kDef, 0)->activeSelf());
}

// Which groups each unlock count shows, in both shops: upgrades/tests/ShopViewsTest.cpp. The run
// reads the counts into the catalogue as they are saved.
TEST(UpgradePanelTest, TheStartUpReadsTheUnlockCountsIntoTheCatalogue) {
  Rig rig;
  rig.engine.save.SetInt("atkUnlockedKey", 1);
  // A count of 99 comes through as saved. The workshop panel differs here: its
  // GetUpgradeUnlockStatus clamps the stored count to the steps of the category.
  rig.engine.save.SetInt("defUnlockedKey", 99);
  rig.engine.save.SetInt("utilUnlockedKey", 2);
  rig.Load();
  EXPECT_EQ(rig.um().atkUnlockCount, 1);
  EXPECT_EQ(rig.um().defUnlockCount, 99);
  EXPECT_EQ(rig.um().utilUnlockCount, 2);
}

// Exactly one page is active at a time, and the shine follows it. Both the new tab and the one
// left behind are checked, since a switch that only turned things on would leave two of each.
TEST(UpgradePanelTest, TheAttackTabIsChosenAtStartUpAndTabsSwitchPagesAndShine) {
  Rig rig;
  rig.Load();
  UpgradePanelUI& p = rig.panel();
  // The shine effect sits on the first child of the tab button, not on the button itself.
  auto shine = [](const Ref<GameObject>& tab) { return tab->GetChild(0)->GetComponent<ShineEffect>()->enabled(); };
  EXPECT_TRUE(p.parentAtk->activeSelf());
  EXPECT_FALSE(p.parentDef->activeSelf());
  EXPECT_FALSE(p.parentUtil->activeSelf());
  EXPECT_TRUE(shine(p.btnOpenAtk));
  EXPECT_FALSE(shine(p.btnOpenDef));

  // The press goes through the input layer instead of calling the panel, so the tab's button
  // binding is tested too.
  ASSERT_TRUE(rig.input.Press(p.btnOpenDef.get()));
  // Ten fixed steps of 0.02 s make 0.2 s, twice the length of the tweens, so both scales have
  // settled.
  rig.engine.loop.RunFixedSteps(10);  // the 0.1 s scale tweens
  EXPECT_FALSE(p.parentAtk->activeSelf());
  EXPECT_TRUE(p.parentDef->activeSelf());
  EXPECT_TRUE(shine(p.btnOpenDef));
  EXPECT_FALSE(shine(p.btnOpenAtk));
  EXPECT_FLOAT_EQ(p.btnOpenDef->localScale().y, 1.075f);
  EXPECT_FLOAT_EQ(p.btnOpenAtk->localScale().y, 1.0f);
}

// ---- Purchase paths ----

TEST(UpgradePanelTest, AFreeUpgradeTakesNoCoinsAndActsEvenInAHiddenGroup) {
  Rig rig;
  rig.def[2].initvalue = 4;
  rig.def[2].valueIncrement = 1.5;
  rig.Load();
  // The point of the test needs a hidden group, so it stops here if the rig ever starts with this
  // one open.
  ASSERT_FALSE(rig.panel().defItemParent2->activeSelf());
  rig.gm().coinAmount = 0;
  rig.Buy(kDef, 2, /*free=*/true);
  EXPECT_EQ(rig.TempLevel(kDef, 2), 1);
  EXPECT_FLOAT_EQ(rig.gm().coinAmount, 0);
  // One level gives 4 + 1.5 x 1 = 5.5, and it reaches the tower although the item's row is not in
  // view.
  EXPECT_FLOAT_EQ(rig.tower().defensePercent, 5.5f);

  rig.Buy(kDef, 2);  // a coin purchase without the coins does nothing
  EXPECT_EQ(rig.TempLevel(kDef, 2), 1);
}

// Each outcome runs on a fresh rig, so a lock, pause or level left by one cannot colour the next.
TEST(UpgradePanelTest, AnAdvertisementPurchasePausesAroundTheAdAndUpgradesOnlyWhenWatched) {
  for (const AdOutcome& c : kAdOutcomes) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.Load();
    rig.Expect(c);
    rig.panel().OpenUtil();
    // The speed is remembered so that the end of the advertisement can be held to restoring this
    // very value, not merely some running speed.
    const float speed = rig.engine.loop.time().timeScale;
    ASSERT_GT(speed, 0);
    // With no coins the advertisement button stands in for the buy button, which is what makes the
    // press below possible.
    ASSERT_TRUE(rig.AdButton(kUtil, 1)->activeSelf());

    ASSERT_TRUE(rig.input.Press(rig.AdButton(kUtil, 1).get()));
    // An advertisement plays only when one is filled and the reward lock is not set. In the other
    // cases nothing may pause or fall silent, because no completion would come to undo it.
    const bool shown = c.fill && !c.lockSet;
    EXPECT_EQ(rig.ui().paused, shown) << "paused while the ad plays, as before otherwise";
    EXPECT_EQ(rig.engine.loop.time().timeScale, shown ? 0.0f : speed);
    EXPECT_EQ(SoundManager::Instance->canPlaySound, !shown);
    EXPECT_EQ(rig.ui().adNotLoadPopup, c.popup);

    // The wait is counted in frames because the time scale is 0 during the advertisement: scaled
    // time stands still and only real time can bring it to its end.
    rig.Frames(120);  // the advertisement's real seconds
    EXPECT_FALSE(rig.ui().paused);
    EXPECT_EQ(rig.engine.loop.time().timeScale, speed);
    EXPECT_TRUE(SoundManager::Instance->canPlaySound);
    EXPECT_EQ(rig.TempLevel(kUtil, 1), c.granted ? 1 : 0);
    EXPECT_FLOAT_EQ(rig.gm().coinAmount, 0) << "the advertisement path never charges";
    rig.ExpectAdReport("OnFinishAdUpgradeUtilSkill", c.watchResult);
  }
}

// ---- Hold to repeat ----

TEST(UpgradePanelTest, HoldingABuyButtonRepeatsOneScaledSecondAfterThePressThenEveryHalfSecond) {
  Rig rig;
  // A flat price makes 30 coins worth exactly three purchases; with an increment the third would
  // cost more than what is left.
  rig.atk[2].priceIncrementInGame = 0;
  rig.atk[2].priceInGame = 10;
  rig.Load();
  rig.gm().coinAmount = 30;  // three purchases
  rig.panel().GetUpgradeCostStatus();
  GameLoop& loop = rig.engine.loop;
  GameObject* button = rig.BuyButton(kAtk, 2).get();

  ASSERT_TRUE(rig.input.PointerDown(button));
  // Fifty fixed steps make one second, so 49 stop one step short of the first repeat and the next
  // step must trigger it. The 24 and 1 further down probe the half-second repeat in the same way.
  loop.RunFixedSteps(49);
  EXPECT_EQ(rig.TempLevel(kAtk, 2), 0);
  loop.RunFixedSteps(1);  // 1 s after the press
  EXPECT_EQ(rig.TempLevel(kAtk, 2), 1);
  loop.RunFixedSteps(24);
  EXPECT_EQ(rig.TempLevel(kAtk, 2), 1);
  loop.RunFixedSteps(1);  // 1.5 s
  EXPECT_EQ(rig.TempLevel(kAtk, 2), 2);
  loop.RunFixedSteps(25);  // 2 s: the last coins go
  EXPECT_EQ(rig.TempLevel(kAtk, 2), 3);
  EXPECT_FALSE(button->GetComponent<UpgradeSlot>()->held) << "repeating stops with the coins";

  rig.gm().coinAmount = 100;  // coins arrive while the finger stays down
  // Two seconds would hold four more repeats if the hold were still alive. Once the coins have run
  // out the hold is over, and later coins do not revive it.
  loop.RunFixedSteps(100);
  EXPECT_EQ(rig.TempLevel(kAtk, 2), 3);
  EXPECT_FLOAT_EQ(rig.gm().coinAmount, 100);
}

// Covers the two ways a hold ends without running on: the pointer leaves before the first repeat,
// or the balance runs out during it.
TEST(UpgradePanelTest, LettingGoOrLeavingStopsTheRepeatAndExactCoinsForOneBuyOnce) {
  Rig rig;
  rig.Load();
  GameLoop& loop = rig.engine.loop;
  GameObject* button = rig.BuyButton(kUtil, 0).get();
  // The utility page starts hidden behind the attack tab, so it is opened before its button takes
  // pointer input.
  rig.panel().OpenUtil();

  // Leaving the button before the hold starts cancels it.
  rig.gm().coinAmount = 1000;
  rig.panel().GetUpgradeCostStatus();
  ASSERT_TRUE(rig.input.PointerDown(button));
  // Twenty steps are 0.4 s, still inside the one-second delay before the first repeat.
  loop.RunFixedSteps(20);
  ASSERT_TRUE(rig.input.PointerExit(button));
  loop.RunFixedSteps(200);
  EXPECT_EQ(rig.TempLevel(kUtil, 0), 0);

  // Exactly enough for one purchase: the first repeat buys, then nothing more,
  // and letting go of the now hidden button clicks nothing.
  rig.gm().coinAmount = 10;
  rig.panel().GetUpgradeCostStatus();
  ASSERT_TRUE(rig.input.PointerDown(button));
  // Four seconds cover the first repeat at 1 s and six more half-second chances, so a second
  // purchase would show up here.
  loop.RunFixedSteps(200);
  EXPECT_EQ(rig.TempLevel(kUtil, 0), 1);
  // Letting go over a button normally completes a click. The purchase has already swapped this
  // button out, so the release must not buy again.
  rig.input.PointerUp(button);
  EXPECT_EQ(rig.TempLevel(kUtil, 0), 1);
  EXPECT_FLOAT_EQ(rig.gm().coinAmount, 0);
}

// ---- Orbs ----

// The orb item in both shops: upgrades/tests/ShopViewsTest.cpp. A full ring offers no advertisement.
TEST(UpgradePanelTest, AFullOrbRingOffersNoAdvertisement) {
  Rig rig;
  rig.engine.save.SetInt("orbCountkey", 6);
  rig.Load();
  // With no coins an ordinary item would swap to its advertisement button, so the buy button
  // staying in view can only come from the ring being full.
  rig.gm().coinAmount = 0;
  rig.panel().GetUpgradeCostStatus();
  EXPECT_TRUE(rig.BuyButton(kDef, 9)->activeSelf()) << "the full item stays in view, disabled";
  EXPECT_FALSE(ButtonOf(rig.BuyButton(kDef, 9))->interactable);
  EXPECT_FALSE(rig.AdButton(kDef, 9)->activeSelf());
  // This asks for the advertisement purchase directly, past the hidden button: the refusal must
  // lie in the purchase itself and not only in what is shown.
  rig.Buy(kDef, 9, false, /*ad=*/true);
  EXPECT_FALSE(rig.ui().paused) << "no advertisement was asked for";
  EXPECT_EQ(rig.TempLevel(kDef, 9), 0);
}

// ---- Effects on the live battle ----

TEST(UpgradePanelTest, AFireRatePurchaseDuringABurstKeepsTheBurstAndLeavesTheNewIntervalWhenItEnds) {
  Rig rig;
  rig.atk[1].valueIncrement = 0.5;
  rig.Load();
  PlayerShoot& gun = rig.gun();
  ASSERT_FLOAT_EQ(gun.fireRate, 1.75f);
  // The burst is set up by hand instead of waiting for a chance roll: its length, the quickened
  // interval, then the routine that ends it.
  gun.rapidFireDuration = 1;
  gun.fireRate = PlayerShoot::Quickened(gun.fireRate);
  gun.StartRoutine(gun.RapidFireOff());
  rig.engine.loop.RunFixedSteps(10);

  rig.Buy(kAtk, 1, /*free=*/true);
  // The level takes the base interval from 1.75 to 1.75 - 0.5 x 0.5 = 1.5 s, and a quarter of that
  // is 0.375. Writing the plain 1.5 would cut the burst short.
  EXPECT_FLOAT_EQ(gun.fireRate, 0.375f) << "the burst still fires four times as often";
  // With the ten steps before the purchase this makes 55, or 1.1 s, just past the one-second
  // burst.
  rig.engine.loop.RunFixedSteps(45);
  EXPECT_FALSE(gun.rapidFireOn);
  EXPECT_FLOAT_EQ(gun.fireRate, 1.5f) << "after the burst, the interval the level gives";
}

// Follows purchases from the catalogue to the fields the battle reads. The figures set here are
// chosen to expose rounding, caps and values that are ignored; items without their own figures end
// at 2 after one level.
TEST(UpgradePanelTest, EachPurchaseReachesTheLiveGunTowerAndRun) {
  Rig rig;
  rig.atk[1].valueIncrement = 1.7;  // one level: 1.75 - 0.85 = 0.9; two: 0.05; four: below 0
  rig.def[0].initvalue = 100;
  rig.def[0].valueIncrement = 20.5;
  rig.def[7].initvalue = 50;
  rig.def[7].valueIncrement = 0.5;
  rig.def[8].valueIncrement = 3;
  rig.util[1].initvalue = 37.4;
  rig.util[1].valueIncrement = 0.5;
  rig.Load();
  GameManager& gm = rig.gm();
  PlayerShoot& gun = rig.gun();
  PlayerHealth& tower = rig.tower();

  rig.Buy(kAtk, 1, true);
  EXPECT_FLOAT_EQ(gun.fireRate, 0.9f);
  rig.Buy(kAtk, 1, true);
  EXPECT_NEAR(gun.fireRate, 0.05f, 1e-6) << "a small positive interval stays";
  // Both purchases are refused, though they are free: a third level would give 1.75 - 0.85 x 3 =
  // -0.8 s, so the item is complete at level 2.
  rig.Buy(kAtk, 1, true);
  rig.Buy(kAtk, 1, true);
  EXPECT_NEAR(gun.fireRate, 0.05f, 1e-6) << "the next level would leave no interval: the item stops at 0.05";
  EXPECT_EQ(rig.Price(kAtk, 1), "MAX");

  // Item 1 is left out because it is already at its cap, and item 4, the range, because it is
  // bought on its own below.
  for (int i : {0, 2, 3, 6, 7, 8, 9, 10}) rig.Buy(kAtk, i, true);
  EXPECT_FLOAT_EQ(gun.damage, 2);
  EXPECT_EQ(gun.criticalChance, 2);
  EXPECT_FLOAT_EQ(gun.criticalFactor, 2);
  EXPECT_FLOAT_EQ(gun.multishotChance, 2);
  EXPECT_EQ(gun.multishotTargets, 2);
  EXPECT_FLOAT_EQ(gun.rapidFireChance, 2);
  EXPECT_FLOAT_EQ(gun.rapidFireDuration, 2);
  EXPECT_FLOAT_EQ(gun.bounceshotChance, 2);

  // Two range purchases in quick succession grow the volume and the view by two full steps.
  GameObject* range = PlayerShootRadius::instance->gameObject();
  const float scaleBefore = range->localScale().x;
  const float fovBefore = rig.engine.loop.scene()->mainCamera()->fieldOfView;
  rig.Buy(kAtk, 4, true);
  // Only 0.1 s passes between the two purchases. The second must build on where the first was
  // heading, not on a size caught halfway, or part of a step would be lost.
  rig.engine.loop.RunFixedSteps(5);
  rig.Buy(kAtk, 4, true);
  rig.engine.loop.RunFixedSteps(30);
  // Two levels at 0.13 each for the volume, and below at 0.2 degrees each for the view.
  EXPECT_NEAR(range->localScale().x, scaleBefore + 0.26f, 1e-5);
  EXPECT_NEAR(rig.engine.loop.scene()->mainCamera()->fieldOfView, fovBefore + 0.4f, 1e-4);

  // Maximum health: at full health the tower keeps its health under the new maximum.
  const float healthBefore = tower.currentHealth;
  rig.Buy(kDef, 0, true);
  // The catalogue gives 100 + 20.5 = 120.5, and the maximum is kept as a whole number.
  EXPECT_FLOAT_EQ(tower.maxHeatlh, 120);
  EXPECT_FLOAT_EQ(tower.currentHealth, healthBefore);
  EXPECT_EQ(TextOf(rig.ui().txtHealthAmount), "100.00/120");
  // The bar has to be redrawn with the purchase: the health is unchanged, but its share of the
  // larger maximum has dropped.
  EXPECT_FLOAT_EQ(ImageOf(tower.healthBar)->fillAmount, 100.0f / 120.0f);

  for (int i : {2, 3, 4, 6, 7, 8, 10, 11, 12, 15}) rig.Buy(kDef, i, true);
  EXPECT_FLOAT_EQ(tower.defensePercent, 2);
  EXPECT_FLOAT_EQ(tower.absDefense, 2);
  EXPECT_FLOAT_EQ(tower.deathDefyChance, 2);
  EXPECT_TRUE(gm.fence->activeSelf());
  EXPECT_TRUE(gm.knockbackCircle->activeSelf());
  EXPECT_FLOAT_EQ(gm.knockbackChance, 2);
  EXPECT_FLOAT_EQ(gm.knockbackDistance, 2.5f) << "2 + increment x level, without the asset's value";
  EXPECT_FLOAT_EQ(gm.orbParent->GetComponent<AutoRotate>()->degreesPerSecond.y, 5);
  EXPECT_FLOAT_EQ(gm.shockwaveFrequency, 2);
  EXPECT_FLOAT_EQ(gm.mineChance, 2);

  for (int i = 0; i < 10; ++i) rig.Buy(kUtil, i, true);
  EXPECT_FLOAT_EQ(gm.coinBonus, 2);
  EXPECT_FLOAT_EQ(gm.waveBonus, 37) << "37.9 truncated";
  EXPECT_FLOAT_EQ(gm.thunderBonus, 2);
  EXPECT_EQ(gm.waveThunderBonus, 2);
  EXPECT_FLOAT_EQ(gm.freeAtkChance, 2);
  EXPECT_FLOAT_EQ(gm.freeDefChance, 2);
  EXPECT_FLOAT_EQ(gm.freeUtilChance, 2);
  EXPECT_FLOAT_EQ(gm.interestFactor, 2);
  EXPECT_FLOAT_EQ(gm.firstaidFactor, 2);
  EXPECT_FLOAT_EQ(gm.firstaidChance, 2);
}

// At 95 + 2.5 x 2 = 100 a further level would roll the same, so the item is complete and all three
// ways of paying must be turned away.
TEST(UpgradePanelTest, AChanceAtOneHundredReadsMaxAndNoCoinAdvertisementOrFreeLevelRaisesIt) {
  Rig rig;
  rig.atk[2].initvalue = 95;
  rig.atk[2].valueIncrement = 2.5;  // 97.5, then 100 at level 2
  rig.Load();
  rig.gm().coinAmount = 1000;
  rig.panel().GetUpgradeCostStatus();
  rig.Buy(kAtk, 2);
  rig.Buy(kAtk, 2);
  EXPECT_EQ(rig.gun().criticalChance, 100);
  EXPECT_EQ(rig.Value(kAtk, 2), "100%");
  EXPECT_EQ(rig.Price(kAtk, 2), "MAX");
  EXPECT_TRUE(rig.BuyButton(kAtk, 2)->activeSelf());
  EXPECT_FALSE(ButtonOf(rig.BuyButton(kAtk, 2))->interactable);
  EXPECT_FALSE(rig.AdButton(kAtk, 2)->activeSelf());
  // Taken after the two paid levels, so that any later charge shows as a difference.
  const float coins = rig.gm().coinAmount;

  // There are coins to spare, so a refresh that looked only at the balance would enable the button
  // again.
  rig.panel().GetUpgradeCostStatus();
  rig.Buy(kAtk, 2);
  rig.Buy(kAtk, 2, /*free=*/true);
  rig.Buy(kAtk, 2, false, /*ad=*/true);
  // Leaves an advertisement, had one wrongly started, the time to finish and grant its level
  // before the checks.
  rig.Frames(120);
  EXPECT_FLOAT_EQ(rig.gm().coinAmount, coins);
  EXPECT_EQ(rig.Level(kAtk, 2), 2);
  EXPECT_FALSE(ButtonOf(rig.BuyButton(kAtk, 2))->interactable);
  EXPECT_EQ(rig.Price(kAtk, 2), "MAX");
}
