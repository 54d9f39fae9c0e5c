// The two shop screens as views over one purchase path: the same tables run against the in-run
// panel (a free level) and the workshop (thunder).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/AutoRotate.h"
#include "upgrades/tests/InRunPanelRig.h"
#include "workshop/tests/WorkshopRig.h"

using namespace th;
using namespace th::testing;

namespace {

const char* const kLevelKey[] = {"atklevelkey", "deflevelkey", "utillevelkey"};

// One shop screen and how it is paid.
struct View {
  const char* name;
  std::function<std::unique_ptr<ShopRig>()> make;
  std::function<void(ShopRig&)> load;
  std::function<void(ShopRig&, float)> fund;   // the balance the shop spends
  std::function<float(ShopRig&)> balance;
  std::function<void(ShopRig&, Cat, int)> buy;  // one level, the shop's usual way
  std::function<void(ShopRig&, Cat, int)> tryEveryWay;  // every way the shop has of buying
  bool keepsLevels;  // a purchase is saved at once
  std::function<void(UpgradeData&, int)> price;  // sets the price the shop charges at level 0
};

const View kViews[] = {
    {"in-run panel", [] { return std::unique_ptr<ShopRig>(new InRunPanelRig); },
     [](ShopRig& r) { static_cast<InRunPanelRig&>(r).Load(); },
     [](ShopRig& r, float v) {
       r.gm().coinAmount = v;
       static_cast<InRunPanelRig&>(r).panel().GetUpgradeCostStatus();
     },
     [](ShopRig& r) { return r.gm().coinAmount; },
     [](ShopRig& r, Cat c, int i) { static_cast<InRunPanelRig&>(r).Buy(c, i, /*free=*/true); },
     [](ShopRig& r, Cat c, int i) {
       auto& rig = static_cast<InRunPanelRig&>(r);
       rig.Buy(c, i);
       rig.Buy(c, i, /*free=*/true);
       rig.Buy(c, i, false, /*ad=*/true);
       rig.Frames(120);  // an advertisement would have ended
     },
     false, [](UpgradeData& d, int p) { d.priceInGame = p; }},
    {"workshop", [] { return std::unique_ptr<ShopRig>(new WorkshopRig); },
     [](ShopRig& r) { static_cast<WorkshopRig&>(r).Load(); },
     [](ShopRig& r, float v) { static_cast<WorkshopRig&>(r).SetThunder(v); },
     [](ShopRig& r) { return r.gm().thunderAmount; },
     [](ShopRig& r, Cat c, int i) {
       r.gm().thunderAmount = 1e6f;
       static_cast<WorkshopRig&>(r).Buy(c, i);
     },
     [](ShopRig& r, Cat c, int i) { static_cast<WorkshopRig&>(r).Buy(c, i); }, true,
     [](UpgradeData& d, int p) { d.price = p; }},
};

}  // namespace

// The groups an unlock count opens are shown, the others hidden; a count outside the steps (a
// damaged save) opens none beyond the first groups or all of them.
TEST(ShopViewsTest, GroupsAreHiddenUntilTheirUnlockStepInBothShops) {
  struct Case {
    int atkCount, defCount, utilCount;
    int atkShown, defShown, utilShown;  // groups shown, counted from the first
  };
  const Case cases[] = {
      {0, 0, 0, 2, 1, 1},     {1, 3, 2, 3, 4, 3}, {2, 3, 1, 4, 4, 2}, {3, 6, 3, 5, 7, 4},
      {4, 7, 4, 6, 8, 5},     // every step taken: every group
      {9, 99, 9, 6, 8, 5},    // a count past the last step hides nothing
      {9, -2, 99, 6, 1, 5},   // nor below the first any of the later groups
  };
  for (const View& view : kViews) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(view.name) + ": " + std::to_string(c.atkCount) + "/" + std::to_string(c.defCount) +
                   "/" + std::to_string(c.utilCount));
      std::unique_ptr<ShopRig> rig = view.make();
      rig->engine.save.SetInt("atkUnlockedKey", c.atkCount);
      rig->engine.save.SetInt("defUnlockedKey", c.defCount);
      rig->engine.save.SetInt("utilUnlockedKey", c.utilCount);
      view.load(*rig);
      rig->ExpectGroupsShown(c.atkShown, c.defShown, c.utilShown);
    }
  }
}

// A price equal to the balance is affordable (enabled, white), a dearer one is not (disabled, dark
// red for attack, red otherwise); a purchase takes the price, buzzes, sounds, writes the next price
// and refreshes every button against the balance left.
TEST(ShopViewsTest, ABalanceEqualToThePriceBuysTheLevelAndEveryButtonFollowsTheBalanceLeft) {
  const Color darkRed{0.54901963f, 0, 0, 1};
  const Color red{1, 0, 0, 1};
  for (const View& view : kViews) {
    for (Cat c : {kAtk, kDef, kUtil}) {
      SCOPED_TRACE(std::string(view.name) + ": " + CatName(c));
      std::unique_ptr<ShopRig> rig = view.make();
      auto& items = c == kAtk ? rig->atk : c == kDef ? rig->def : rig->util;
      view.price(items[0], 60);
      items[0].priceIncrementInGame = 2.5;
      view.price(items[1], 61);
      view.load(*rig);
      view.fund(*rig, 60);
      auto label = [&](int i) { return LabelOf(Ref<GameObject>(rig->BuyButton(c, i)->GetChild(0))); };
      EXPECT_TRUE(ButtonOf(rig->BuyButton(c, 0))->interactable);
      EXPECT_EQ(label(0)->color, Color::White());
      EXPECT_FALSE(ButtonOf(rig->BuyButton(c, 1))->interactable);
      EXPECT_EQ(label(1)->color, c == kAtk ? darkRed : red);

      c == kAtk ? rig->screen().OpenAtk() : c == kDef ? rig->screen().OpenDef() : rig->screen().OpenUtil();
      const int64_t sounds = rig->engine.audio.CountOf("upgradeSkill");
      const int64_t buzzes = rig->engine.haptics.count();
      ASSERT_TRUE(rig->input.Press(rig->BuyButton(c, 0).get()));
      EXPECT_FLOAT_EQ(view.balance(*rig), 0);
      EXPECT_EQ(rig->Level(c, 0), 1);
      EXPECT_EQ(rig->engine.audio.CountOf("upgradeSkill"), sounds + 1);
      EXPECT_EQ(rig->engine.haptics.count(), buzzes + 1);
      EXPECT_EQ(rig->Price(c, 0), "62.5") << "the next level's price";
      EXPECT_FALSE(ButtonOf(rig->BuyButton(c, 0))->interactable) << "refreshed against the balance left";
      EXPECT_EQ(label(0)->color, c == kAtk ? darkRed : red);

      view.tryEveryWay(*rig, c, 0);  // nothing left: no paid purchase happens
      EXPECT_FLOAT_EQ(view.balance(*rig), 0);
    }
  }
}

// What every value label reads when the screen is built and after one level is bought, and
// that the level reaches the live gun, tower and run.
TEST(ShopViewsTest, EveryValueLabelReadsItsFormAtStartUpAndAfterAPurchaseAndTheValueActs) {
  struct Case {
    Cat cat;
    int index;
    double initvalue, increment;
    int levelBefore;
    const char* atStart;
    const char* afterPurchase;
    std::function<void(ShopRig&)> check;
  };
  const auto none = [](ShopRig&) {};
  const Case cases[] = {
      {kAtk, 0, 10.9, 1, 0, "10", "11", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gun().damage, 11); }},
      // the rate the interval gives, not the asset's value
      {kAtk, 1, 99, 0.05, 0, "1", "1.1", none},
      {kAtk, 1, 99, 0.5, 0, "1", "2", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gun().fireRate, 1.5f); }},
      {kAtk, 1, 99, 0.5, 5, "6", "7", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gun().fireRate, 0.25f); }},
      {kAtk, 2, 5, 2.5, 0, "5%", "7.5%", [](ShopRig& r) { EXPECT_EQ(r.gun().criticalChance, 7); }},
      // float when built, double after a purchase
      {kAtk, 3, 1.23456789, 1, 0, "x1.234568", "x2.23456789",
       [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gun().criticalFactor, 2.23456789f); }},
      {kAtk, 4, 10, 0.5, 0, "10m", "10.5m", none},
      {kAtk, 5, 1, 0.25, 0, "1%/m", "1.25%/m", none},
      {kAtk, 7, 2.5, 1, 0, "2.5", "3.5", [](ShopRig& r) { EXPECT_EQ(r.gun().multishotTargets, 3); }},
      {kAtk, 9, 2, 0.1, 0, "2sec", "2.1sec", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gun().rapidFireDuration, 2.1f); }},
      {kAtk, 11, 1.23456789, 1, 0, "1.23456789", "2.23456789", none},
      {kDef, 0, 100.7, 10, 0, "100", "110", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.tower().maxHeatlh, 110); }},
      {kDef, 1, 1.23456789, 1, 0, "1.234568/秒", "2.234568/秒", none},
      {kDef, 2, 4, 1.5, 0, "4%", "5.5%", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.tower().defensePercent, 5.5f); }},
      {kDef, 4, 3.7, 1, 0, "3%", "4%", [](ShopRig& r) { EXPECT_TRUE(r.gm().fence->activeSelf()); }},
      {kDef, 6, 3.7, 1, 0, "3%", "4%",
       [](ShopRig& r) {
         EXPECT_TRUE(r.gm().knockbackCircle->activeSelf());
         EXPECT_FLOAT_EQ(r.gm().knockbackChance, 4.7f);
       }},
      // shown with the asset's value, unlike play
      {kDef, 7, 3, 0.5, 0, "3", "3.5", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gm().knockbackDistance, 2.5f); }},
      {kDef, 8, 3, 4, 0, "3", "7",
       [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gm().orbParent->GetComponent<AutoRotate>()->degreesPerSecond.y, 6); }},
      {kDef, 10, 2.5, 0.25, 0, "2", "2.75", none},
      {kDef, 11, 10, -0.5, 0, "10sec", "9.5sec", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gm().shockwaveFrequency, 9.5f); }},
      {kDef, 12, 3.7, 1, 0, "3%", "4.7%", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gm().mineChance, 4.7f); }},
      {kDef, 15, 5, 0.5, 0, "5%", "5", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.tower().deathDefyChance, 5.5f); }},
      {kUtil, 0, 1.23456789, 1, 0, "x1.23456789", "x2.23456789",
       [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gm().coinBonus, 2.23456789f); }},
      {kUtil, 1, 20.5, 5, 0, "20.5", "25.5", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gm().waveBonus, 25); }},
      {kUtil, 3, 2, 1.5, 0, "2", "3.5", [](ShopRig& r) { EXPECT_EQ(r.gm().waveThunderBonus, 3); }},
      {kUtil, 4, 2, 0.5, 0, "2%", "2.5%", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gm().freeAtkChance, 2.5f); }},
      {kUtil, 9, 2, 0.5, 0, "2%", "2.5%", [](ShopRig& r) { EXPECT_FLOAT_EQ(r.gm().firstaidChance, 2.5f); }},
  };
  for (const View& view : kViews) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(view.name) + ": " + CatName(c.cat) + " " + std::to_string(c.index) + " from " +
                   std::to_string(c.levelBefore));
      std::unique_ptr<ShopRig> rig = view.make();
      auto& items = c.cat == kAtk ? rig->atk : c.cat == kDef ? rig->def : rig->util;
      items[c.index].initvalue = c.initvalue;
      items[c.index].valueIncrement = c.increment;
      const std::string key = kLevelKey[c.cat] + std::to_string(c.index);
      rig->engine.save.SetInt(key, c.levelBefore);
      view.load(*rig);
      EXPECT_EQ(rig->Value(c.cat, c.index), c.atStart);
      view.buy(*rig, c.cat, c.index);
      EXPECT_EQ(rig->Value(c.cat, c.index), c.afterPurchase);
      EXPECT_EQ(rig->Level(c.cat, c.index), c.levelBefore + 1);
      EXPECT_EQ(rig->engine.save.GetInt(key, -1), view.keepsLevels ? c.levelBefore + 1 : c.levelBefore)
          << "the workshop keeps a level at once, a run keeps none";
      c.check(*rig);
    }
  }
}

// Six orbs is all the tower carries: the purchase of the sixth shows it and keeps the count,
// and from then on the item reads "MAX" and no way of buying takes anything or adds anything.
TEST(ShopViewsTest, TheSixthOrbIsShownAndKeptThenTheItemReadsMaxAndNothingBuysItInEitherShop) {
  for (const View& view : kViews) {
    SCOPED_TRACE(view.name);
    std::unique_ptr<ShopRig> rig = view.make();
    rig->def[9].initvalue = 5;
    rig->engine.save.SetInt("orbCountkey", 5);
    rig->engine.save.SetInt("defUnlockedKey", 7);
    view.load(*rig);
    ASSERT_EQ(rig->gm().orbCount, 5);
    // The last of the balance: the refresh after the payment would close the shop next.
    view.fund(*rig, view.keepsLevels ? 100 : 10);
    ASSERT_TRUE(ButtonOf(rig->BuyButton(kDef, 9))->interactable);
    rig->screen().OpenDef();
    ASSERT_TRUE(rig->input.Press(rig->BuyButton(kDef, 9).get()));
    EXPECT_EQ(rig->gm().orbCount, 6);
    EXPECT_TRUE(rig->gm().orbObjects[5]->activeSelf());
    EXPECT_EQ(rig->engine.save.GetInt("orbCountkey", -1), 6);
    EXPECT_EQ(rig->Value(kDef, 9), "6");
    EXPECT_EQ(rig->Price(kDef, 9), "MAX");
    EXPECT_TRUE(rig->BuyButton(kDef, 9)->activeSelf());
    EXPECT_FALSE(ButtonOf(rig->BuyButton(kDef, 9))->interactable);
    EXPECT_FLOAT_EQ(view.balance(*rig), 0);

    // However the button comes back on (a refresh, the notice check), nothing buys a seventh.
    view.fund(*rig, 1000);
    EXPECT_FALSE(ButtonOf(rig->BuyButton(kDef, 9))->interactable);
    ButtonOf(rig->BuyButton(kDef, 9))->interactable = true;
    ASSERT_TRUE(rig->input.Press(rig->BuyButton(kDef, 9).get()));
    view.tryEveryWay(*rig, kDef, 9);
    EXPECT_FLOAT_EQ(view.balance(*rig), 1000);
    EXPECT_EQ(rig->Level(kDef, 9), 1);
    EXPECT_EQ(rig->engine.save.GetInt("deflevelkey9", -1), view.keepsLevels ? 1 : -1);
    EXPECT_EQ(rig->gm().orbCount, 6);
    EXPECT_EQ(rig->Price(kDef, 9), "MAX");
    EXPECT_EQ(rig->Value(kDef, 9), "6");
    EXPECT_FALSE(ButtonOf(rig->BuyButton(kDef, 9))->interactable);

    // Six orbs kept from before: complete from the start of the next visit.
    std::unique_ptr<ShopRig> next = view.make();
    next->engine.save.SetInt("orbCountkey", 6);
    view.load(*next);
    view.fund(*next, 1000);
    EXPECT_EQ(next->Price(kDef, 9), "MAX");
    EXPECT_FALSE(ButtonOf(next->BuyButton(kDef, 9))->interactable);
  }
}
