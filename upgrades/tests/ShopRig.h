#pragma once
// What the tests of both shop screens stand on: a small scene with a catalogue of plain items
// (the shipped effect kinds and label forms on them), the run controller, the tower with its gun,
// health and range, the orb ring and the defence volumes, the screen and sound managers; and a
// shop screen's pages of groups and rows. Each screen's rig (InRunPanelRig.h, WorkshopRig.h)
// adds its own parts. Time is stepped exactly.
#include <gtest/gtest.h>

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
#include "platform/EventReporter.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MemorySaveBackend.h"
#include "platform/WidgetAccess.h"
#include "platform/WidgetEffects.h"
#include "platform/WidgetInput.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "services/SoundManager.h"
#include "upgrades/ShopScreen.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/tests/ShippedItemKinds.h"

namespace th::testing {

enum Cat { kAtk, kDef, kUtil };
inline const char* CatName(Cat c) { return c == kAtk ? "atk" : c == kDef ? "def" : "util"; }

// Items priced 100 thunder and 10 coins (+5 a level), worth 1 (+1 a level).
inline std::vector<UpgradeData> PlainItems(int n, const char* prefix) {
  std::vector<UpgradeData> items(n);
  for (int i = 0; i < n; ++i) {
    items[i].name = std::string(prefix) + std::to_string(i);
    items[i].desc = std::string(prefix) + "desc" + std::to_string(i);
    items[i].price = 100;
    items[i].priceInGame = 10;
    items[i].priceIncrementInGame = 5;
    items[i].initvalue = 1;
    items[i].valueIncrement = 1;
  }
  return items;
}

inline GameObject* AddLabel(Scene& s, GameObject* parent, const std::string& name) {
  GameObject* o = s.CreateObject(name, parent);
  o->AddComponent<Label>();
  return o;
}

inline GameObject* AddButton(Scene& s, GameObject* parent, const std::string& name) {
  GameObject* o = s.CreateObject(name, parent);
  o->AddComponent<Button>();
  AddLabel(s, o, name + "Text");
  return o;
}

// The four ways a rewarded advertisement can go, for the advertisement paths of both shops.
struct AdOutcome {
  const char* name;
  bool fill, finish, lockSet;
  bool granted;             // the purchase or the unlock happens
  bool popup;               // the no-advertisement popup shows
  const char* watchResult;  // nullptr: no completion report
};
inline constexpr AdOutcome kAdOutcomes[] = {
    {"watched", true, true, false, true, false, "watched"},
    {"abandoned", true, false, false, false, false, "didn't finish"},
    {"none to show", false, true, false, false, true, nullptr},
    {"locked", true, true, true, false, true, nullptr},
};

// The scene's catalogue, run, tower and screens, with a small rig's defaults.
class ShopRig {
 public:
  Engine engine{std::make_unique<MemorySaveBackend>(), 1};
  std::vector<UpgradeData> atk = PlainItems(12, "atk");
  std::vector<UpgradeData> def = PlainItems(16, "def");
  std::vector<UpgradeData> util = PlainItems(10, "util");
  WidgetInput input;

  virtual ~ShopRig() = default;
  virtual ShopScreen& screen() = 0;

  UpgradeManager& um() { return *UpgradeManager::instance; }
  GameManager& gm() { return *GameManager::instance; }
  UIManager& ui() { return *UIManager::instance; }
  PlayerShoot& gun() { return *gm().player->GetComponent<PlayerShoot>(); }
  PlayerHealth& tower() { return *gm().player->GetComponent<PlayerHealth>(); }

  GameObject* Row(Cat c, int i) {
    return c == kAtk ? screen().AtkRow(i) : c == kDef ? screen().DefRow(i) : screen().UtilRow(i);
  }
  static std::string Text(GameObject* o) { return TextOf(Ref<GameObject>(o)); }
  std::string Value(Cat c, int i) { return Text(ShopScreen::ValueLabel(Row(c, i))); }
  std::string Price(Cat c, int i) { return Text(ShopScreen::PriceLabel(Row(c, i))); }
  Ref<GameObject> BuyButton(Cat c, int i) {
    return (c == kAtk ? screen().atkBtns : c == kDef ? screen().defBtns : screen().utilBtns)[i];
  }
  int Level(Cat c, int i) { return um().Levels(c)[i]; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.loop.Frame(1.0 / 60.0);
  }
  // The first `atk`, `def` and `util` groups of the categories are shown, the rest hidden.
  void ExpectGroupsShown(int atk, int def, int util) {
    const int shown[] = {atk, def, util};
    const char* names[] = {"attack", "defence", "utility"};
    for (int c = 0; c < 3; ++c) {
      const int groups = c == 0 ? 6 : c == 1 ? 8 : 5;
      for (int g = 1; g <= groups; ++g) {
        GameObject* row = Row(static_cast<Cat>(c), 2 * g - 2);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->parent()->activeSelf(), g <= shown[c]) << names[c] << " group " << g;
      }
    }
  }
  // The advertisement service answers the next request as `o` says; the event log starts empty.
  void Expect(const AdOutcome& o) {
    engine.ads.settings.fill = o.fill;
    engine.ads.settings.finish = o.finish;
    engine.ads.rewardLock = o.lockSet;
    engine.events.ClearLog();
  }
  // The rewarded advertisement's completion was reported for `placement` with `result`, or
  // (nullptr) no completion was reported at all.
  void ExpectAdReport(const char* placement, const char* result) {
    bool reported = false;
    for (const ReportedEvent& e : engine.events.log()) {
      if (e.name != "video_ads_watch") continue;
      reported = true;
      ASSERT_NE(result, nullptr);
      ASSERT_GE(e.params.size(), 3u);
      EXPECT_EQ(std::get<std::string>(e.params[1].second), placement);
      EXPECT_EQ(std::get<std::string>(e.params[2].second), result);
    }
    EXPECT_EQ(reported, result != nullptr);
  }

 protected:
  // The camera, the catalogue, the run controller with the tower, its gun, health bar and range,
  // the orb ring and the hidden defence volumes, and the screen and sound managers.
  UIManager* BuildWorld(Scene& s) {
    Camera* cam = s.CreateObject("camera")->AddComponent<Camera>();
    cam->fieldOfView = 30;
    s.SetMainCamera(cam);

    UpgradeManager* u = s.CreateObject("catalogue")->AddComponent<UpgradeManager>();
    u->atkData = atk;
    u->defData = def;
    u->utilData = util;
    TakeShippedKinds(*u);

    GameManager* g = s.CreateObject("run")->AddComponent<GameManager>();
    GameObject* player = s.CreateObject("player");
    player->AddComponent<PlayerShoot>();
    PlayerHealth* health = player->AddComponent<PlayerHealth>();
    GameObject* bar = s.CreateObject("healthBar");
    bar->AddComponent<Image>()->filled = true;
    health->healthBar = bar;
    g->player = player;
    player_ = player;
    s.CreateObject("range")->AddComponent<PlayerShootRadius>();
    GameObject* ring = s.CreateObject("orbParent");
    ring->AddComponent<AutoRotate>();
    g->orbParent = ring;
    for (int i = 0; i < 6; ++i) {
      GameObject* orb = s.CreateObject("orb" + std::to_string(i), ring);
      orb->SetActive(false);
      g->orbObjects.emplace_back(orb);
    }
    for (Ref<GameObject>* hidden : {&g->fence, &g->knockbackCircle, &g->shockwaveCircle}) {
      GameObject* o = s.CreateObject("volume");
      o->SetActive(false);
      *hidden = o;
    }

    UIManager* screens = s.CreateObject("screens")->AddComponent<UIManager>();
    screens->txtHealthAmount = AddLabel(s, nullptr, "txtHealthAmount");
    screens->adNotLoadedpopup = s.CreateObject("adNotLoadedpopup");
    screens->adNotLoadedpopup->SetActive(false);
    SoundManager* sound = s.CreateObject("sound")->AddComponent<SoundManager>();
    sound->upgradeSkill = "upgradeSkill";
    sound->unlockSkill = "unlockSkill";
    sound->btnTapLight = "btnTapLight";
    return screens;
  }

  // A screen's three pages under `root`, its tabs (a shine each) and its groups of two rows; a
  // row has its name and value labels, the buy button as its price holder (the price is the
  // button's text) and, when `ads` is given, the advertisement button after it.
  static void BuildPages(Scene& s, GameObject* root, ShopScreen& p,
                         std::vector<Ref<GameObject>>* const (&ads)[3] = kNoAds) {
    p.parentAtk = s.CreateObject("parentAtk", root);
    p.parentDef = s.CreateObject("parentDef", root);
    p.parentUtil = s.CreateObject("parentUtil", root);
    for (Ref<GameObject>* tab : {&p.btnOpenAtk, &p.btnOpenDef, &p.btnOpenUtil}) {
      GameObject* b = s.CreateObject("tab", root);
      b->AddComponent<Button>();
      s.CreateObject("shine", b)->AddComponent<ShineEffect>();
      *tab = b;
    }
    const std::vector<Ref<GameObject>*> groups[3] = {
        {&p.atkItemParent1, &p.atkItemParent2, &p.atkItemParent3, &p.atkItemParent4, &p.atkItemParent5,
         &p.atkItemParent6},
        {&p.defItemParent1, &p.defItemParent2, &p.defItemParent3, &p.defItemParent4, &p.defItemParent5,
         &p.defItemParent6, &p.defItemParent7, &p.defItemParent8},
        {&p.utilsItemParent1, &p.utilsItemParent2, &p.utilsItemParent3, &p.utilsItemParent4, &p.utilsItemParent5},
    };
    GameObject* pages[3] = {p.parentAtk.get(), p.parentDef.get(), p.parentUtil.get()};
    std::vector<Ref<GameObject>>* buttons[3] = {&p.atkBtns, &p.defBtns, &p.utilBtns};
    for (int c = 0; c < 3; ++c) {
      const std::string prefix = CatName(static_cast<Cat>(c));
      for (int g = 0; g < static_cast<int>(groups[c].size()); ++g) {
        GameObject* group = s.CreateObject(prefix + "Group" + std::to_string(g + 1), pages[c]);
        *groups[c][g] = group;
        for (int r = 0; r < 2; ++r) {
          const std::string k = prefix + std::to_string(2 * g + r);
          GameObject* row = s.CreateObject(k, group);
          AddLabel(s, row, k + "Name");
          AddLabel(s, row, k + "Value");
          buttons[c]->emplace_back(AddButton(s, row, k + "Buy"));
          if (ads[c]) ads[c]->emplace_back(AddButton(s, row, k + "Ad"));
        }
      }
    }
  }

  GameObject* player_ = nullptr;  // the tower, once BuildWorld has made it

 private:
  static constexpr std::vector<Ref<GameObject>>* kNoAds[3] = {nullptr, nullptr, nullptr};
};

}  // namespace th::testing
