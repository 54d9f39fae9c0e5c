// The effect table against the game as the shipped data builds it: whatever writes a value (the
// start of a run, an in-run purchase, a workshop purchase), the value is the one the start of a
// run gives at the level in force, with the equipped cards and the bursts under way.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cards/CardManager.h"
#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "combat/PlayerShootRadius.h"
#include "content/DataLoader.h"
#include "content/GameScene.h"
#include "platform/AutoRotate.h"
#include "platform/Label.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MemorySaveBackend.h"
#include "run/GameManager.h"
#include "run/SavedState.h"
#include "screens/UIManager.h"
#include "upgrades/UpgradeEffects.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradePanelUI.h"
#include "workshop/UpgradeWorkshopPanel.h"

namespace th {
namespace {

// Indexed by the category number used throughout these tests, 0 attack, 1 defence and 2 utility,
// so the order must match the one BuyOne branches on and Levels(c) takes.
const char* const kCategoryKey[] = {SavedState::kAtkLevel, SavedState::kDefLevel, SavedState::kUtilLevel};

// One game on the shipped data, with a save prepared before the scene loads.
class Game {
 public:
  // The body of the destructor puts the old sink back, so Games alive at the same time must end in
  // reverse order of creation, as nested scopes do. The engine is declared before previousSink_
  // and is therefore built before the log is silenced and destroyed after it is restored.
  Game() : previousSink_(Log::SetSink([](const std::string&) {})) {}
  ~Game() { Log::SetSink(previousSink_); }

  // The data is read from disk on the first call and then shared as const by every Game, which
  // keeps the many scene loads of the item test from parsing it again.
  static std::shared_ptr<const GameContent> Content() {
    static const auto content = std::make_shared<const GameContent>(LoadGameData(TH_SOURCE_DIR "/data"));
    return content;
  }

  Engine engine{std::make_unique<MemorySaveBackend>(), 7};

  void Level(int category, int i, int level) {
    engine.save.SetInt(SavedState::Indexed(kCategoryKey[category], i), level);
  }
  void Equip(int card) { engine.save.SetInt(SavedState::Indexed(SavedState::kCardActiveStatus, card), 1); }
  // The scene has to be registered with the loop before it can be loaded by name. The ASSERT
  // leaves only this function when loading fails; the calling test carries on.
  void Load() {
    RegisterGameScene(engine.loop, Content());
    ASSERT_TRUE(engine.loop.LoadScene(kGameSceneName));
  }
  // Long enough for every growth animation a purchase starts.
  void Settle() { engine.loop.RunFixedSteps(50); }

  // These accessors dereference static instances, so they are usable only after Load. The
  // instances belong to the process and not to this Game: with two Games alive, both objects'
  // accessors go through the same pointers.
  GameManager& gm() { return *GameManager::instance; }
  UpgradeManager& um() { return *UpgradeManager::instance; }
  PlayerShoot& gun() { return *gm().player->GetComponent<PlayerShoot>(); }
  PlayerHealth& tower() { return *gm().player->GetComponent<PlayerHealth>(); }

 private:
  Log::Sink previousSink_;
};

// Every value an item can feed, by name.
struct Reading {
  const char* name;
  std::function<double(Game&)> read;
};

// A missing object reads as a default Vec3 instead of being dereferenced, so the reading can still
// be compared.
Vec3 ScaleOf(const Ref<GameObject>& o) { return o ? o->localScale() : Vec3{}; }

// Flags are turned into 1.0 or 0.0 so that all readings compare as doubles. A value that an item
// feeds but that has no row here is not compared by the item test, so a new effect needs its row
// added.
const std::vector<Reading>& Readings() {
  static const std::vector<Reading> readings = {
      {"damage", [](Game& g) { return g.gun().damage; }},
      {"fireRate", [](Game& g) { return g.gun().fireRate; }},
      {"criticalChance", [](Game& g) { return g.gun().criticalChance; }},
      {"criticalFactor", [](Game& g) { return g.gun().criticalFactor; }},
      {"multishotChance", [](Game& g) { return g.gun().multishotChance; }},
      {"multishotTargets", [](Game& g) { return g.gun().multishotTargets; }},
      {"rapidFireChance", [](Game& g) { return g.gun().rapidFireChance; }},
      {"rapidFireDuration", [](Game& g) { return g.gun().rapidFireDuration; }},
      {"bounceshotChance", [](Game& g) { return g.gun().bounceshotChance; }},
      {"range scale", [](Game& g) { return PlayerShootRadius::instance->gameObject()->localScale().x; }},
      {"maxHeatlh", [](Game& g) { return g.tower().maxHeatlh; }},
      {"defensePercent", [](Game& g) { return g.tower().defensePercent; }},
      {"absDefense", [](Game& g) { return g.tower().absDefense; }},
      {"deathDefyChance", [](Game& g) { return g.tower().deathDefyChance; }},
      {"fence shown", [](Game& g) { return g.gm().fence->activeSelf() ? 1.0 : 0.0; }},
      {"knockbackCircle shown", [](Game& g) { return g.gm().knockbackCircle->activeSelf() ? 1.0 : 0.0; }},
      {"knockbackChance", [](Game& g) { return g.gm().knockbackChance; }},
      {"knockbackDistance", [](Game& g) { return g.gm().knockbackDistance; }},
      {"orb spin", [](Game& g) { return g.gm().orbParent->GetComponent<AutoRotate>()->degreesPerSecond.y; }},
      {"shockwave scale", [](Game& g) { return ScaleOf(g.gm().shockwaveCircle).x; }},
      {"shockwaveFrequency", [](Game& g) { return g.gm().shockwaveFrequency; }},
      {"mineChance", [](Game& g) { return g.gm().mineChance; }},
      {"coinBonus", [](Game& g) { return g.gm().coinBonus; }},
      {"waveBonus", [](Game& g) { return g.gm().waveBonus; }},
      {"thunderBonus", [](Game& g) { return g.gm().thunderBonus; }},
      {"waveThunderBonus", [](Game& g) { return g.gm().waveThunderBonus; }},
      {"freeAtkChance", [](Game& g) { return g.gm().freeAtkChance; }},
      {"freeDefChance", [](Game& g) { return g.gm().freeDefChance; }},
      {"freeUtilChance", [](Game& g) { return g.gm().freeUtilChance; }},
      {"interestFactor", [](Game& g) { return g.gm().interestFactor; }},
      {"firstaidFactor", [](Game& g) { return g.gm().firstaidFactor; }},
      {"firstaidChance", [](Game& g) { return g.gm().firstaidChance; }},
  };
  return readings;
}

// The results keep the order of Readings(), so index r means the same value in two results and in
// the table that names it.
std::vector<double> ReadAll(Game& g) {
  std::vector<double> out;
  for (const Reading& r : Readings()) out.push_back(r.read(g));
  return out;
}

// The cards whose modifiers touch a kind, as shipped.
std::vector<int> CardsTouching(ItemEffect kind) {
  std::vector<int> cards;
  const std::vector<CardData>& all = Game::Content()->data.cards.cards;
  for (int n = 0; n < static_cast<int>(all.size()); ++n) {
    for (const CardModifier& m : all[n].modifiers) {
      if (m.stat == kind) {
        cards.push_back(n);
        // One match is enough: a card with two modifiers of the same kind is still listed once, so
        // the item test does not run it twice.
        break;
      }
    }
  }
  return cards;
}

// The enumerators index kShopName, so both lists must stay in the same order.
enum class Shop { InRunCoins, InRunFree, Workshop };
const char* const kShopName[] = {"in-run coins", "in-run free level", "workshop"};

// Buys one level by calling the shop's own method, with no button pressed. For the two paid ways
// the balance is first raised far above any price, so that money cannot be why a purchase fails;
// the free level leaves the balance alone.
void BuyOne(Game& g, Shop shop, int category, int i) {
  switch (shop) {
    case Shop::InRunCoins: g.gm().coinAmount = 1e9f; break;
    case Shop::Workshop: g.gm().thunderAmount = 1e9f; break;
    case Shop::InRunFree: break;
  }
  const bool free = shop == Shop::InRunFree;
  if (shop == Shop::Workshop) {
    UpgradeWorkshopPanel& w = *UpgradeWorkshopPanel::instance;
    category == 0 ? w.UpgradeAttack(i) : category == 1 ? w.UpgradeDefense(i) : w.UpgradeUtil(i);
  } else {
    UpgradePanelUI& p = *UpgradePanelUI::instance;
    category == 0 ? p.UpgradeAttack(i, free, false) : category == 1 ? p.UpgradeDefense(i, free, false)
                                                    : p.UpgradeUtil(i, free, false);
  }
}

// A level up from 2 to 3 is still inside every shipped item's cap.
constexpr int kLevel = 3;

// For each item and each card set, one Game loads with the item already at level 3 and gives the
// wanted readings. Three more Games load at level 2, each buys one level in its own way, and all
// must end with the same readings.
TEST(UpgradeEffectsTest, EveryItemBoughtInEitherShopLeavesWhatTheStartOfARunGivesWithAndWithoutEachCardOnIt) {
  const GameData& data = Game::Content()->data;
  const std::vector<UpgradeData>* categories[] = {&data.upgrades.atk, &data.upgrades.def, &data.upgrades.util};
  int checked = 0;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < static_cast<int>(categories[c]->size()); ++i) {
      const ItemEffect kind = (*categories[c])[i].effect;
      if (kind == ItemEffect::Orbs) continue;  // counted and saved, not worked out: its own test
      std::vector<int> cardSets = CardsTouching(kind);
      // The run without a card comes first, and -1 is never passed to Equip. An item that no card
      // touches is still checked once this way.
      cardSets.insert(cardSets.begin(), -1);  // no card
      for (int card : cardSets) {
        Game atStart;
        atStart.Level(c, i, kLevel);
        if (card >= 0) atStart.Equip(card);
        atStart.Load();
        // The readings are copied out now because the next Game's Load brings up another scene
        // behind the same static instances.
        const std::vector<double> want = ReadAll(atStart);
        for (Shop shop : {Shop::InRunCoins, Shop::InRunFree, Shop::Workshop}) {
          Game bought;
          bought.Level(c, i, kLevel - 1);
          if (card >= 0) bought.Equip(card);
          bought.Load();
          BuyOne(bought, shop, c, i);
          bought.Settle();
          // A refused purchase would leave level 2, and every comparison below would then fail for
          // the wrong reason, so the test stops here.
          ASSERT_EQ(bought.um().Levels(c)[i], kLevel);
          const std::vector<double> got = ReadAll(bought);
          // All readings are compared, not just the one the item feeds, so a purchase that
          // disturbs an unrelated value fails too. The tolerance is relative: a wanted 12.5 allows
          // 0.0000125, while a wanted 0 must be met exactly.
          for (size_t r = 0; r < want.size(); ++r) {
            // The growth of a volume is added step by step; its sum may differ in the last bit.
            EXPECT_NEAR(got[r], want[r], std::abs(want[r]) * 1e-6)
                << ItemEffectName(kind) << " (" << c << "." << i << ") card " << card << ", " << kShopName[static_cast<int>(shop)]
                << ": " << Readings()[r].name;
          }
          ++checked;
        }
      }
    }
  }
  // Each pair of item and card set adds 3, so at least 34 pairs must have run. This catches loops
  // that pass because the data gave them nothing to do.
  EXPECT_GT(checked, 100);
}

// The three purchases that used to leave the gun weaker than the start of a run would.
TEST(UpgradeEffectsTest, ADamageOrFireRatePurchaseWithItsCardOnOrDuringABurstMakesTheGunStronger) {
  struct Case {
    const char* what;
    int card;          // -1: none
    int item;          // attack item bought
    bool burst;        // a rapid-fire burst runs while buying
    // For damage a larger number is stronger, but fireRate is the interval between shots, so there
    // a smaller one is.
    float before, after, afterBurst;
    float PlayerShoot::*field;
  };
  // Damage goes from 10 to 12 and its card multiplies by 1.25, giving 12.5 and 15. The interval
  // goes from 1.75 to 1.7375: its card multiplies by 0.875, giving 1.53125 and 1.5203125, and a
  // burst divides by 4, giving 0.4375 and 0.434375.
  const Case cases[] = {
      {"damage card", 0, 0, false, 12.5f, 15.0f, 15.0f, &PlayerShoot::damage},
      {"fire-rate card", 1, 1, false, 1.53125f, 1.5203125f, 1.5203125f, &PlayerShoot::fireRate},
      {"rapid fire", -1, 1, true, 0.4375f, 0.434375f, 1.7375f, &PlayerShoot::fireRate},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Game g;
    if (k.card >= 0) g.Equip(k.card);
    g.Load();
    PlayerShoot& gun = g.gun();
    // The burst is started by hand, so the case does not depend on the chance of one. Its duration
    // is fixed at 1 to let it end within the steps run below.
    if (k.burst) {
      gun.rapidFireDuration = 1;
      gun.fireRate = PlayerShoot::Quickened(gun.fireRate);
      gun.StartRoutine(gun.RapidFireOff());
    }
    EXPECT_FLOAT_EQ(gun.*k.field, k.before);
    BuyOne(g, Shop::InRunFree, 0, k.item);
    EXPECT_FLOAT_EQ(gun.*k.field, k.after);
    g.engine.loop.RunFixedSteps(60);  // past the burst
    EXPECT_FALSE(gun.rapidFireOn);
    // After a burst the interval must be that of the new level, 1.7375, and not the 1.75 in force
    // when the burst began. In the cases without a burst the extra steps must change nothing.
    EXPECT_FLOAT_EQ(gun.*k.field, k.afterBurst);
  }
}

// The home screen's statistics follow a workshop purchase of each value they show.
TEST(UpgradeEffectsTest, TheHomeStatisticsShowTheValueAWorkshopPurchaseLeaves) {
  struct Case {
    int category, item;
    // A pointer to member lets each row name the UIManager label it checks.
    Ref<GameObject> UIManager::*label;
    const char* shown;
  };
  const Case cases[] = {
      {0, 0, &UIManager::txtPlayerDamage, "12"},
      {1, 1, &UIManager::txtPlayerRegen, "0.6/秒"},
      {2, 2, &UIManager::txtPlayerThunder, "x0.275"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Game g;
    g.Load();
    BuyOne(g, Shop::Workshop, c.category, c.item);
    GameObject* label = (UIManager::instance.get()->*c.label).get();
    ASSERT_TRUE(label && label->GetComponent<Label>());
    // Read straight after the purchase with no frame run in between, so the purchase itself must
    // have rewritten the text.
    EXPECT_EQ(label->GetComponent<Label>()->text, c.shown);
  }
}

// Putting a card on or taking it off on the home screen moves the values it modifies at once.
TEST(UpgradeEffectsTest, ACardPutOnOrTakenOffMovesTheValuesItModifiesAtOnce) {
  Game g;
  g.Load();
  CardManager& cards = *CardManager::instance;
  // Gathered from the loaded scene, so this must come after Load; the same targets then serve
  // every change below.
  const EffectTargets targets = EffectTargets::OfScene();
  // The status is written first because Apply is told only the kind of value, not which card
  // changed. Applied before the write, it would work from the old set of cards.
  auto change = [&](int card, int on) {
    cards.cardActiveStatus[card] = on;
    for (const CardModifier& m : cards.cardModifiers[card]) UpgradeEffects::Apply(m.stat, targets, EffectMoment::CardChange);
  };
  const float damage = g.gun().damage;
  const float health = g.tower().maxHeatlh;
  GameObject* range = PlayerShootRadius::instance->gameObject();
  const float reach = range->localScale().x;
  change(20, 1);
  change(0, 1);
  // With a base damage of 10, card 20 makes it 30 and card 0 then makes it 37.5.
  EXPECT_FLOAT_EQ(g.gun().damage, damage * 1.25f * 3.0f) << "both damage cards multiply";
  change(2, 1);
  EXPECT_FLOAT_EQ(g.tower().maxHeatlh, health * 1.5f);
  change(4, 1);
  EXPECT_FLOAT_EQ(range->localScale().x, reach * 1.05f) << "the range volume widens by the card's factor";
  // Raising the maximum by half must raise the current health with it, or the tower would stand at
  // two thirds.
  EXPECT_FLOAT_EQ(g.tower().currentHealth, g.tower().maxHeatlh) << "the tower is full on the home screen";
  change(20, 0);
  change(0, 0);
  change(2, 0);
  change(4, 0);
  // With the cards off, the values must return to those read before any card went on, so no factor
  // may linger or be applied twice.
  EXPECT_FLOAT_EQ(g.gun().damage, damage);
  EXPECT_FLOAT_EQ(range->localScale().x, reach);
  EXPECT_FLOAT_EQ(g.tower().maxHeatlh, health);
}

}  // namespace
}  // namespace th
