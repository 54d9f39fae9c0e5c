// The workshop page as the content builds it from the game's data: the widget
// positions the workshop relies on are there, and a first unlock plays through.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "content/DataLoader.h"
#include "content/SceneParts.h"
#include "content/WorkshopContent.h"
#include "platform/Engine.h"
#include "platform/Label.h"
#include "platform/MemorySaveBackend.h"
#include "platform/Widget.h"
#include "platform/WidgetAccess.h"
#include "platform/WidgetEffects.h"
#include "platform/WidgetInput.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "upgrades/UpgradeManager.h"
#include "workshop/UpgradeWorkshopPanel.h"

using namespace th;

namespace {

// Test fixture that loads the real data from the source tree and runs it in an engine whose saves
// live in a memory backend. The scene callback captures this and reads data, so the rig has to
// stay in place and outlive the scene load.
struct ContentRig {
  GameData data = LoadGameData(TH_SOURCE_DIR "/data");
  Engine engine{std::make_unique<MemorySaveBackend>(), 1};
  WidgetInput input;

  // Builds the scene, loads it and opens the workshop. It returns void because ASSERT_TRUE can
  // only be used in a function that does.
  void Load() {
    engine.loop.RegisterScene("Game", [this](Scene& s) {
      SceneManagers m;
      // The three upgrade tables are filled in before BuildWorkshopPanel receives the managers
      // through m.
      m.upgrades = s.CreateObject("UpgradeManager")->AddComponent<UpgradeManager>();
      m.upgrades->atkData = data.upgrades.atk;
      m.upgrades->defData = data.upgrades.def;
      m.upgrades->utilData = data.upgrades.util;
      m.game = s.CreateObject("GameManager")->AddComponent<GameManager>();
      GameObject* player = s.CreateObject("player");
      m.gun = player->AddComponent<PlayerShoot>();
      m.tower = player->AddComponent<PlayerHealth>();
      m.game->player = player;
      m.ui = s.CreateObject("UIManager")->AddComponent<UIManager>();
      GameObject* start = s.CreateObject("panelStart");
      // The panel is the first child of panelStart, which is why the unlock test finds popups at
      // child indexes 1 and 2.
      m.ui->panelWorkshop = s.CreateObject("panelWorkshop", start);
      BuildWorkshopPanel(s, data, m, m.ui->panelWorkshop.get());
    });
    ASSERT_TRUE(engine.loop.LoadScene("Game"));
    // UIManager::instance is only usable here because the scene that creates the component has
    // been loaded.
    UIManager::instance->BtnOpenWorkshop();
  }
  UpgradeWorkshopPanel& panel() { return *UpgradeWorkshopPanel::instance; }
};

}  // namespace

TEST(WorkshopContentTest, TheBuiltPageCarriesEveryRowButtonAndStepOfTheData) {
  ContentRig rig;
  rig.Load();
  UpgradeWorkshopPanel& p = rig.panel();
  EXPECT_EQ(p.atkBtns.size(), 12u);
  EXPECT_EQ(p.defBtns.size(), 16u);
  EXPECT_EQ(p.utilBtns.size(), 10u);
  EXPECT_EQ(p.unlockDefUpgradePrice.size(), 7u);
  const UpgradeManager& um = *UpgradeManager::instance;
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    GameObject* row = p.DefRow(i);
    // A missing row ends the test here, before its children are read.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(TextOf(Ref<GameObject>(row->GetChild(0))), um.defNames[i]);
    EXPECT_EQ(TextOf(Ref<GameObject>(UpgradeWorkshopPanel::CostLabel(row))), std::to_string(um.defCostHome[i]));
    EXPECT_EQ(UpgradeWorkshopPanel::CostLabel(row)->parent(), p.defBtns[i].get()) << "the cost is the button's text";
  }
  GameObject* offer = p.unlockAtkItemObject.get();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(TextOf(Ref<GameObject>(UpgradeWorkshopPanel::OfferTitle(offer))), "解锁" + rig.data.workshop.atk[0].name);
  EXPECT_NE(offer->GetChild(0)->GetComponent<DissolveEffect>(), nullptr);
  EXPECT_FALSE(UpgradeWorkshopPanel::OfferPointer(offer)->activeSelf());
}

TEST(WorkshopContentTest, AFirstAttackUnlockPlaysThroughAndTheOfferFollowsTheLastGroupShown) {
  ContentRig rig;
  rig.Load();
  UpgradeWorkshopPanel& p = rig.panel();
  GameLoop& loop = rig.engine.loop;
  // One frame runs before any position is measured.
  loop.Frame(1.0 / 60.0);
  auto top = [](GameObject* o) { return o->GetComponent<Widget>()->anchoredPosition.y; };
  // Y grows upwards, so the bottom edge is the top minus the height: a top of -100 with height 50
  // gives -150.
  auto bottom = [&](GameObject* o) { return top(o) - o->GetComponent<Widget>()->sizeDelta.y; };
  GameObject* offer = p.unlockAtkItemObject.get();
  // Spacing between groups is measured, not hard-coded. With tops at -100 and -350 and a first
  // height of 200, the gap is 50; if group 2 ends at -550, the offer must start at -600.
  const float gap = top(p.atkItemParent1.get()) - top(p.atkItemParent2.get()) -
                    p.atkItemParent1->GetComponent<Widget>()->sizeDelta.y;
  EXPECT_FLOAT_EQ(top(offer), bottom(p.atkItemParent2.get()) - gap) << "the hidden groups take no room";

  ASSERT_TRUE(rig.input.Press(UpgradeWorkshopPanel::OfferThunderButton(offer)));  // 200 thunder on a fresh install
  loop.Advance(0.5);
  EXPECT_EQ(UpgradeManager::instance->atkUnlockCount, 1);
  EXPECT_TRUE(p.atkItemParent3->activeSelf());
  // The offer is read from the panel again, so the check holds even if the unlock put another
  // object there.
  GameObject* next = p.unlockAtkItemObject.get();
  ASSERT_NE(next, nullptr);
  // Group 3 is now the last one shown, so the offer sits below it by the same gap as before.
  EXPECT_FLOAT_EQ(top(next), bottom(p.atkItemParent3.get()) - gap);

  // Two popups name attack items 4 and 5; each closes itself.
  GameObject* start = UIManager::instance->panelWorkshop->parent();
  // Three children are the workshop panel plus the two popups.
  ASSERT_EQ(start->childCount(), 3);
  GameObject* popup = start->GetChild(1);
  EXPECT_EQ(TextOf(Ref<GameObject>(popup->FindByPath({1, 0, 0}))), UpgradeManager::instance->atkNames[4]);
  EXPECT_EQ(TextOf(Ref<GameObject>(start->GetChild(2)->FindByPath({1, 0, 0}))), UpgradeManager::instance->atkNames[5]);
  ASSERT_TRUE(rig.input.Press(popup->FindByPath({1, 1})));
  // After one more frame only the pressed popup is gone, taking the count from 3 to 2.
  loop.Frame(1.0 / 60.0);
  EXPECT_EQ(start->childCount(), 2);
}
