// The cards screen, built by the real content into a small home screen:
// unlocking cards with gems or advertisements, buying slots, equipping and
// unequipping with their saved records and live effects, and the long press
// that opens a card's information panel. Every widget is pressed the way a
// finger presses it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cards/CardPanel.h"
#include "cards/CardSlot.h"
#include "content/CardsContent.h"
#include "platform/WidgetInput.h"
#include "screens/tests/ScreenRig.h"

using namespace th;
using th::test::ScreenRig;

namespace {

// The setup loops and the redraw check both run over this count, so a change in the number of
// cards carries through without edits here.
constexpr int kCards = CardManager::kCardCount;

// Each test writes its saves first and then calls Load, because the panel takes its state from the
// save while the scene is built; a save written later would reach nothing until the next load.
// After that the tests press widgets and compare three things: the live managers, the widgets and
// the saved records.
struct CardPanelTest : ::testing::Test {
  ScreenRig rig;
  WidgetInput input;

  CardPanelTest() {
    // The hook runs on the scene being built, so it repeats on each load and leaves every reload
    // with the same card texts and effect objects.
    rig.extra = [](Scene& s) {
      CardManager& cards = *s.FindComponent<CardManager>();
      cards.cardName.clear();
      for (int i = 0; i < kCards; ++i) {
        // The card's index goes into each of its texts, so an assertion on "卡牌5" proves which card
        // a widget shows and not just that it shows one.
        const std::string n = std::to_string(i);
        cards.cardName.push_back("卡牌" + n);
        cards.cardImg.push_back("card_" + n);
        cards.cardDesc.push_back("说明" + n);
        cards.cardTypeStr.push_back("类型" + n);
      }
      // These effect objects start hidden, so the equip test reads 0 before a card is equipped and
      // can see the change.
      for (Ref<GameObject>* o : {&cards.quicksandFX, &cards.lightningBall, &cards.wingParent}) {
        *o = s.CreateObject("cardObject");
        (*o)->SetActive(false);
      }
      CardCatalogueData catalogue;
      // The gem sums below rest on this price: 100 gems leave 50, 60 leave 10, and 10 are too few.
      catalogue.newCardUnlockCost = 50;
      BuildCardsPanel(s, s.FindComponent<UIManager>()->panelCards.get(), catalogue);
    };
  }

  void SaveInt(const std::string& key, int v) { rig.engine.save.SetInt(key, v); }
  // A missing record reads as -99, which cannot be mistaken for the 0, 1 or -1 that the panel
  // really saves.
  int Saved(const std::string& key) { return rig.engine.save.GetInt(key, -99); }
  void Unlock(int card) { SaveInt("cardStatusKey" + std::to_string(card), 1); }
  // Bought slots, all empty.
  void Slots(int n) {
    // The bought and free counts must agree with what the slots hold: with no card in them, both
    // are n.
    SaveInt("activeSlotCountKey", n);
    SaveInt("activeFreeSlotCountKey", n);
  }
  void Load() {
    rig.Load();
    // The tab is opened before the frame runs, so the panel has had one frame on screen by the
    // time a test presses something.
    SetShown(rig.ui().panelCards, true);  // the cards tab is open
    rig.Frames(1);
  }

  CardPanel& panel() { return *CardPanel::instance; }
  CardManager& cards() { return rig.cards(); }
  GameObject* Item(int card) { return panel().allCollectionItems[card].get(); }
  GameObject* SlotWidget(int s) { return panel().allActiveItems[s].get(); }
  // The slot-purchase widget at the end of the slot row; nullptr when there is none.
  GameObject* Purchase() {
    // The purchase widget shares its parent with the slots and is told apart by having no
    // CardSlot. Destroyed children are skipped because a sold widget can still be listed for a
    // moment.
    GameObject* found = nullptr;
    for (GameObject* c : panel().activeSkillParent->children()) {
      if (!c->destroyed() && !c->GetComponent<CardSlot>()) found = c;
    }
    return found;
  }
  bool Press(GameObject* w) {
    bool reacted = input.Press(w);
    // One frame follows the press, so work that waits for the next frame is done before the test
    // looks.
    rig.Frames(1);
    return reacted;
  }
  GameObject* Reveal() { return rig.engine.loop.scene()->FindObject("newCardUnlocked"); }
  int UnlockedCount() {
    int n = 0;
    // Statuses are 0 or 1, so their sum is the number of cards owned.
    for (int v : cards().cardUnlockStatus) n += v;
    return n;
  }
};

}  // namespace

// Five different seeds must all give card 0, which shows that the first unlock does not depend on
// the random draw.
TEST_F(CardPanelTest, TheFirstUnlockIsAlwaysCardZero) {
  for (uint64_t seed : {1u, 2u, 3u, 7u, 42u}) {
    // A fresh install at the tutorial's cards step.
    for (int i = 0; i < kCards; ++i) SaveInt("cardStatusKey" + std::to_string(i), 0);
    SaveInt("cardUnlockCountkey", 0);
    SaveInt("gemAmountKey", 100);
    SaveInt("tutkey", 4);
    Load();
    // Seeding comes after the load, so random numbers drawn while the scene is built cannot shift
    // the draw under test.
    rig.engine.random.Seed(seed);
    ASSERT_TRUE(ScreenRig::Shown(panel().btnUnlockNewCard));
    Press(panel().btnUnlockNewCard.get());

    EXPECT_EQ(cards().cardUnlockStatus[0], 1) << "seed " << seed;
    EXPECT_EQ(UnlockedCount(), 1);
    EXPECT_EQ(rig.gm().gemAmount, 50) << "a fresh install's 100 gems less one card";
    EXPECT_EQ(Saved("cardStatusKey0"), 1);
    EXPECT_EQ(Saved("cardUnlockCountkey"), 1);
    EXPECT_FALSE(Item(0)->GetChild(5)->activeSelf()) << "the lock cover comes off";
    ASSERT_NE(Reveal(), nullptr);
    EXPECT_EQ(ScreenRig::Text(Reveal()->GetChild(3)), "稀有度：<color=green>类型0</color>");
    EXPECT_EQ(ScreenRig::Text(Reveal()->GetChild(4)->GetChild(0)->GetChild(0)), "卡牌0");
    EXPECT_EQ(ScreenRig::Sprite(Reveal()->GetChild(2)), "card_0");
    // The tutorial moves on from its cards step and points at the first slot.
    EXPECT_EQ(rig.tutorial().tutorialLevel, 5);
    EXPECT_EQ(Saved("tutkey"), 5);
    EXPECT_FALSE(rig.tutorial().tutObjects[4]->activeSelf());
    EXPECT_TRUE(panel().firstSlot->GetChild(2)->activeSelf());
  }
}

TEST_F(CardPanelTest, ALaterUnlockDrawsALockedCardWithItsRarity) {
  for (int i = 0; i < kCards; ++i) {
    if (i != 17) Unlock(i);
  }
  // The saved count has to match the statuses above, as it is what tells this unlock apart from a
  // first one.
  SaveInt("cardUnlockCountkey", kCards - 1);
  SaveInt("gemAmountKey", 60);
  Load();
  Press(panel().btnUnlockNewCard.get());
  EXPECT_EQ(cards().cardUnlockStatus[17], 1) << "redraws until it meets the one locked card";
  EXPECT_EQ(ScreenRig::Text(Reveal()->GetChild(3)), "稀有度：<color=red>类型17</color>");
  EXPECT_EQ(rig.gm().gemAmount, 10);
  // Nothing is left to unlock, so neither unlock button stays up.
  EXPECT_FALSE(ScreenRig::Shown(panel().btnUnlockNewCard));
  EXPECT_FALSE(ScreenRig::Shown(panel().btnUnlockNewCardAd));
}

TEST_F(CardPanelTest, WithEveryCardOwnedAnUnlockTakesNothingAndAsksNoAdvertisement) {
  for (int i = 0; i < kCards; ++i) Unlock(i);
  SaveInt("cardUnlockCountkey", kCards);
  Load();
  EXPECT_FALSE(ScreenRig::Shown(panel().btnUnlockNewCard));
  EXPECT_FALSE(ScreenRig::Shown(panel().btnUnlockNewCardAd));
  rig.gm().GiveGem(5);  // a gem gain refreshes the buttons: still nothing to sell
  EXPECT_FALSE(ScreenRig::Shown(panel().btnUnlockNewCard));
  EXPECT_FALSE(ScreenRig::Shown(panel().btnUnlockNewCardAd));

  // Both ways to unlock are called directly, since the hidden buttons cannot be pressed; the
  // method itself must refuse when no card is left.
  panel().UnlockNewCard(0);
  panel().UnlockNewCard(1);
  rig.Advance(1);
  // A save without a gem record starts at 100, and the gift above adds 5; neither call took a gem.
  EXPECT_EQ(rig.gm().gemAmount, 105);
  EXPECT_EQ(Reveal(), nullptr);
  EXPECT_TRUE(rig.EventsNamed("video_ads_available").empty()) << "no advertisement was asked for";
  EXPECT_FALSE(ScreenRig::Shown(rig.ui().adNotLoadedpopup));
  EXPECT_TRUE(rig.sound().canPlaySound);
}

TEST_F(CardPanelTest, AnAdvertisementWatchedToTheEndWinsACard) {
  // Ten gems are below the price of 50, which is what brings up the advertisement button in place
  // of the gem button.
  SaveInt("gemAmountKey", 10);
  Load();
  ASSERT_TRUE(ScreenRig::Shown(panel().btnUnlockNewCardAd)) << "too few gems: the advertisement is offered";
  ASSERT_FALSE(ScreenRig::Shown(panel().btnUnlockNewCard));
  Press(panel().btnUnlockNewCardAd.get());
  EXPECT_FALSE(rig.sound().canPlaySound) << "silent while the advertisement plays";
  // The advertisement runs on the clock, so time has to pass before its reward arrives.
  rig.Advance(0.6);
  EXPECT_EQ(cards().cardUnlockStatus[0], 1);
  EXPECT_EQ(rig.gm().gemAmount, 10);
  EXPECT_TRUE(rig.sound().canPlaySound);
  auto watched = rig.EventsNamed("video_ads_watch");
  ASSERT_EQ(watched.size(), 1u);
  EXPECT_EQ(std::get<std::string>(watched[0].params[2].second), "watched");
  EXPECT_EQ(std::get<std::string>(watched[0].params[1].second), "OnFinishAdUnlockCard");

  // Right after, the lock is set: the player is told no advertisement is ready.
  ASSERT_TRUE(rig.engine.ads.rewardLock);
  Press(panel().btnUnlockNewCardAd.get());
  EXPECT_TRUE(ScreenRig::Shown(rig.ui().adNotLoadedpopup));
  // Still only the card won before: the refused press unlocked nothing.
  EXPECT_EQ(UnlockedCount(), 1);
}

TEST_F(CardPanelTest, SlotsCostFiftyMoreEachAndStopAtFive) {
  // 50 + 100 + 150 + 200 + 250 = 750, so a single gem charged too much would block the fifth slot
  // and one too few would leave a remainder.
  SaveInt("gemAmountKey", 750);  // exactly the five prices together
  Load();
  const int prices[] = {50, 100, 150, 200, 250};
  for (int bought = 0; bought < 5; ++bought) {
    GameObject* widget = Purchase();
    ASSERT_NE(widget, nullptr) << bought << " slots bought";
    EXPECT_EQ(ScreenRig::Text(widget->GetChild(0)), std::to_string(prices[bought]));
    // This goes straight to the input and not through the fixture's Press, which would run a frame
    // and might remove the sold widget before the second click reaches it.
    input.Press(widget);
    // A second click reaching the sold widget before it is gone sells nothing more.
    widget->GetComponent<Button>()->Click();
    rig.Frames(1);
    EXPECT_EQ(panel().activeSlotCount, bought + 1);
    EXPECT_EQ(panel().activeFreeSlotCount, bought + 1);
  }
  EXPECT_EQ(rig.gm().gemAmount, 0);
  EXPECT_EQ(Purchase(), nullptr) << "no purchase widget after the fifth slot";
  EXPECT_EQ(Saved("activeSlotCountKey"), 5);
  // Slots are numbered from 0, so key 4 is the fifth slot, saved as empty.
  EXPECT_EQ(Saved("slotFillStatusKey4"), 0);
  EXPECT_TRUE(rig.Logged("show first card hand"));
  EXPECT_TRUE(Item(0)->GetChild(7)->activeSelf()) << "the tutorial points at card 0 after the first slot";

  // The reload shows that the row is rebuilt from the save with five slots and still no purchase
  // widget.
  rig.Load();
  rig.Frames(1);
  EXPECT_EQ(panel().allActiveItems.size(), 5u);
  EXPECT_EQ(Purchase(), nullptr);
}

TEST_F(CardPanelTest, ASlotIsNotSoldForOneGemTooFew) {
  // One gem below the first price of 50, the nearest amount that must be refused.
  SaveInt("gemAmountKey", 49);
  Load();
  Press(Purchase());
  EXPECT_EQ(panel().activeSlotCount, 0);
  EXPECT_EQ(rig.gm().gemAmount, 49);
  ASSERT_NE(Purchase(), nullptr);
}

// Each case reduces a card's effect to one number, so the same steps can check an object being
// shown, a percentage or several fields at once. The number must rise by onEquip when the card
// goes in and return exactly to its start when it comes out.
TEST_F(CardPanelTest, EquipAndUnequipPutLiveEffectsOnAndTakeThemOffAgain) {
  struct Case {
    int card;
    std::function<float(CardPanelTest&)> probe;
    float onEquip;  // how much the probe grows while the card is equipped
  } cases[] = {
      {7, [](CardPanelTest& t) { return t.cards().quicksandFX->activeSelf() ? 1.f : 0.f; }, 1},
      {10, [](CardPanelTest& t) { return t.rig.tower().defensePercent; }, 5},
      {11,
       [](CardPanelTest& t) {
         GameManager& g = t.rig.gm();
         // The weights 1, 10 and 100 keep the three chances apart in one sum. A rise of 4 in each
         // gives 4 + 40 + 400 = 444, while a chance that was missed would leave a gap, such as
         // 404.
         return g.freeAtkChance + g.freeDefChance * 10 + g.freeUtilChance * 100;
       },
       444},
      {12, [](CardPanelTest& t) { return t.cards().lightningBall->activeSelf() ? 1.f : 0.f; }, 1},
      {16, [](CardPanelTest& t) { return t.cards().deathRay->activeSelf() ? 1.f : 0.f; }, 1},
      {20,
       [](CardPanelTest& t) {
         // The wing object counts 1 and the shield flag 2, so 3 means both came on and a lone 1 or
         // 2 shows which one did.
         return (t.cards().wingParent->activeSelf() ? 1.f : 0.f) + (t.cards().wingShielded ? 2.f : 0.f);
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("card " + std::to_string(c.card));
    Unlock(c.card);
    // The cases share one save, so each pass sets its slot and card back to empty and unequipped
    // before it loads.
    Slots(1);
    SaveInt("slotFillStatusKey0", 0);
    SaveInt("cardActiveStatusKey" + std::to_string(c.card), 0);
    Load();
    // The baseline is read after the load, because the tower's own values need not be 0.
    const float before = c.probe(*this);
    // Twice round: equipping again after an unequip lands where the first equip did.
    for (int round = 0; round < 2; ++round) {
      Press(Item(c.card));
      EXPECT_FLOAT_EQ(c.probe(*this), before + c.onEquip);
      EXPECT_EQ(cards().cardActiveStatus[c.card], 1);
      EXPECT_TRUE(Item(c.card)->GetChild(6)->activeSelf());
      // Pressing the filled slot, not the card, is what unequips.
      Press(SlotWidget(0));
      EXPECT_FLOAT_EQ(c.probe(*this), before);
      EXPECT_EQ(cards().cardActiveStatus[c.card], 0);
      EXPECT_FALSE(Item(c.card)->GetChild(6)->activeSelf());
    }
    EXPECT_EQ(Saved("cardActiveStatusKey" + std::to_string(c.card)), 0);
    EXPECT_EQ(panel().activeFreeSlotCount, 1);
  }
}

// A slot is filled, emptied and filled with another card, then reloaded. Its click must act on the
// card it holds now and not on the one it held before.
TEST_F(CardPanelTest, TheSlotTappedAfterARefillUnequipsTheCardNowInIt) {
  Unlock(3);
  Unlock(5);
  Slots(1);
  Load();
  Press(Item(3));
  Press(SlotWidget(0));
  Press(Item(5));
  EXPECT_EQ(Saved("currentCardKey0"), 5);
  EXPECT_EQ(ScreenRig::Text(SlotWidget(0)->GetChild(0)->GetChild(1)), "卡牌5");
  // Exactly one listener: if card 3's had stayed behind, one tap would act for both cards.
  EXPECT_EQ(SlotWidget(0)->GetComponent<Button>()->ListenerCount(), 1u);

  // Card 5 stays in the slot across a reload; the rebuilt slot still unequips it.
  rig.Load();
  SetShown(rig.ui().panelCards, true);
  rig.Frames(1);
  ASSERT_TRUE(SlotWidget(0)->GetChild(0)->activeSelf());
  EXPECT_EQ(panel().activeFreeSlotCount, 0);
  Press(Item(3));
  EXPECT_EQ(cards().cardActiveStatus[3], 0) << "no free slot: nothing is equipped";

  Press(SlotWidget(0));
  EXPECT_EQ(cards().cardActiveStatus[5], 0);
  EXPECT_EQ(cards().cardActiveStatus[3], 0);
  EXPECT_EQ(Saved("cardActiveStatusKey5"), 0);
  // An empty slot is saved as card -1, since 0 is a real card.
  EXPECT_EQ(Saved("currentCardKey0"), -1);
  EXPECT_EQ(Saved("slotFillStatusKey0"), 0);
  EXPECT_EQ(panel().activeFreeSlotCount, 1);
  EXPECT_FALSE(SlotWidget(0)->GetChild(0)->activeSelf());
  // An emptied slot keeps no listener, so tapping it does nothing.
  EXPECT_EQ(SlotWidget(0)->GetComponent<Button>()->ListenerCount(), 0u);
}

// The hold time is 0.45 s and a step is 0.02 s. 22 steps make 0.44 s and must not open the panel;
// 23 make 0.46 s and must.
TEST_F(CardPanelTest, OnlyAHoldOfTheFullTimeOpensTheCardInformation) {
  Load();  // card 12 is locked: its information opens all the same
  GameObject* item = Item(12);
  const Ref<GameObject>& info = panel().panelCardInfo;
  struct Hold {
    int steps;  // fixed steps of 0.02 game seconds with the finger down
    bool slideOff;
  } shortHolds[] = {{22, false}, {22, true}, {1, false}};
  for (const Hold& h : shortHolds) {
    input.PointerDown(item);
    rig.engine.loop.RunFixedSteps(h.steps);
    if (h.slideOff) {
      input.PointerExit(item);
    } else {
      input.PointerUp(item);
    }
    // Two more seconds pass after the release, enough for a hold that was not cancelled to fire
    // and be noticed.
    rig.engine.loop.RunFixedSteps(100);
    EXPECT_FALSE(info->activeSelf()) << h.steps << " steps";
  }

  input.PointerDown(item);
  rig.engine.loop.RunFixedSteps(23);  // 0.46 s: the first step at or past 0.45 s
  ASSERT_TRUE(info->activeSelf());
  input.PointerUp(item);
  EXPECT_EQ(ScreenRig::Text(panel().txtCardName), "卡牌12");
  EXPECT_EQ(ScreenRig::Text(panel().txtCardRarity), "类型12");
  EXPECT_EQ(ScreenRig::Text(panel().txtCardDetail), "说明12");
  EXPECT_EQ(ScreenRig::Sprite(panel().imgCard), "card_12");
  EXPECT_EQ(cards().cardActiveStatus[12], 0) << "the release clicks a locked card: nothing happens";

  Press(panel().btnCrossInfo.get());
  EXPECT_FALSE(info->activeSelf());
}
