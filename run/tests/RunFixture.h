/*
 * Builds a battle scene in code, on an in-memory save, so that run tests need no scene file. A
 * test may fill `configure`, then calls `Load`, which registers the "Game" scene and loads it;
 * `Build` creates the managers, wires their references by hand and runs `configure` last. After
 * that the test reaches the managers through their static instances, and checks results by
 * counting objects by name or reading the event log. The game manager and the spawner hold plain
 * pointers to the fixture's templates, so the fixture must outlive the scene.
 */
#pragma once
// A small battle scene for the run controller's and the spawner's tests: the
// catalogues, the screen manager with the labels the run writes, the tutorial,
// the sound manager, the in-run upgrade panel's buy buttons, a camera on a rig, four maps, four spawn points at height
// 3 and plain templates (an enemy is an empty object named after its kind).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cards/CardManager.h"
#include "platform/AutoRotate.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MemorySaveBackend.h"
#include "platform/ParticleEffect.h"
#include "platform/Scene.h"
#include "platform/WidgetAccess.h"
#include "run/EnemySpawner.h"
#include "run/GameManager.h"
#include "screens/TutorialManager.h"
#include "screens/UIManager.h"
#include "services/SoundManager.h"
#include "upgrades/tests/ShippedItemKinds.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradePanelUI.h"

namespace th::test {

// The lambda holds its own copy of `name`, so the template stays usable after the argument is
// gone.
inline Template Plain(const std::string& name) {
  return Template{name, [name](Scene& s) { return s.CreateObject(name); }};
}

// A seed whose first draws of a 0..100 roll are as asked: a number, or -1 for
// "anything but 0".
inline uint64_t SeedWithRolls(const std::vector<int>& rolls) {
  // Takes the lowest seed that fits: {0, -1} gives the first one whose first roll is 0 and whose
  // second is 1 to 100. Each exact number fits about one seed in 101, so two need some 10,000
  // tries and three about a million, which is more than this loop makes.
  for (uint64_t seed = 1; seed < 1000000; ++seed) {
    Random r(seed);
    bool match = true;
    for (int want : rolls) {
      int got = r.Range(0, 101);
      // Any negative entry means "not 0", not just -1. An entry above 100 can never match.
      if (want < 0 ? got == 0 : got != want) {
        match = false;
        break;
      }
    }
    // An empty list matches at once and gives seed 1.
    if (match) return seed;
  }
  // ADD_FAILURE marks the test as failed but does not stop it, so a usable seed still has to be
  // returned.
  ADD_FAILURE() << "no seed gives these rolls";
  return 1;
}

// Members are destroyed in reverse order, so the engine and its scene go before the templates
// declared above it.
struct RunFixture : ::testing::Test {
  // Templates outlive the scene.
  Template fighterA = Plain("fighterA"), fighterB = Plain("fighterB"), tank = Plain("tank"),
           shotgun = Plain("shotgun"), shieldBearer = Plain("shieldBearer"), sniper = Plain("sniper"),
           boss = Plain("boss"), fighterSpecial = Plain("fighterSpecial"), spawnFX = Plain("spawnFX"),
           firstAid = Plain("firstAid"), mine = Plain("mine"), helicopter = Plain("helicopter");

  // GoogleTest constructs a new fixture for each test, so each one starts with its own save
  // backend.
  Engine engine{std::make_unique<MemorySaveBackend>(), 11};
  // Runs while the scene is built, before its creation steps: quotas, cards, levels.
  std::function<void(GameManager&, EnemySpawner&, UpgradeManager&, CardManager&)> configure;

  // Set `configure` before this call, since the build reads it. A failed ASSERT leaves only this
  // function; the test body that called it goes on.
  void Load() {
    engine.loop.RegisterScene("Game", [this](Scene& s) { Build(s); });
    ASSERT_TRUE(engine.loop.LoadScene("Game"));
  }

  // These accessors dereference the static instances without a check, so they are for use after
  // `Load`.
  GameManager& gm() { return *GameManager::instance; }
  EnemySpawner& spawner() { return *EnemySpawner::instance; }
  UIManager& ui() { return *UIManager::instance; }
  CardManager& cards() { return *CardManager::instance; }
  UpgradeManager& upgrades() { return *UpgradeManager::instance; }
  UpgradePanelUI& panel() { return *UpgradePanelUI::instance; }
  Scene& scene() { return *engine.loop.scene(); }

  // Writes the status straight into the live manager. A card that must be active before the
  // creation steps belongs in `configure` instead.
  void Equip(int card) { cards().cardActiveStatus[card] = 1; }
  // Looks at root objects only, so a parented object such as the camera is not counted. Objects
  // already marked destroyed but still listed are skipped: three fighterA roots with one destroyed
  // give 2.
  int Count(const std::string& name) const {
    int n = 0;
    for (GameObject* o : engine.loop.scene()->roots()) n += o->name == name && !o->destroyed();
    return n;
  }
  GameObject* Find(const std::string& name) const { return engine.loop.scene()->FindObject(name); }
  // The events reported since the log was last cleared, by name.
  std::vector<const ReportedEvent*> EventsNamed(const std::string& name) const {
    // The pointers lead into the engine's own log, so use them before the log is cleared or grows.
    std::vector<const ReportedEvent*> out;
    for (const ReportedEvent& e : engine.events.log())
      if (e.name == name) out.push_back(&e);
    return out;
  }
  // Returns the first value under `key`, or null when the event has none. The pointer is into `e`
  // and lives only as long as it does.
  static const EventValue* Param(const ReportedEvent& e, const std::string& key) {
    for (const auto& [k, v] : e.params)
      if (k == key) return &v;
    return nullptr;
  }

 private:
  static Ref<GameObject> Text(Scene& s, const char* name) {
    GameObject* o = s.CreateObject(name);
    o->AddComponent<Label>();
    return o;
  }
  // Starts inactive, so a test can tell when the run shows it.
  static Ref<GameObject> Hidden(Scene& s, const char* name) {
    GameObject* o = s.CreateObject(name);
    o->SetActive(false);
    return o;
  }

  // Fields are filled here before the components' creation steps run, so those steps already see
  // the finished wiring.
  void Build(Scene& s) {
    auto* upg = s.CreateObject("UpgradeManager")->AddComponent<UpgradeManager>();
    // The sizes 12, 16 and 10 match the buy button counts below; change them together.
    upg->atkData.resize(12);
    upg->defData.resize(16);
    upg->utilData.resize(10);
    th::testing::TakeShippedKinds(*upg);
    auto* panel = s.CreateObject("UpgradePanelUI")->AddComponent<UpgradePanelUI>();
    // Only the first entry names std::pair; the others take its type, so the three button lists
    // must share one type. The loop makes 38 objects, all called "buyButton", so a search by name
    // cannot tell them apart.
    for (auto [buttons, n] : {std::pair{&panel->atkBtns, 12}, {&panel->defBtns, 16}, {&panel->utilBtns, 10}})
      for (int i = 0; i < n; ++i) buttons->push_back(s.CreateObject("buyButton"));
    auto* cm = s.CreateObject("CardManager")->AddComponent<CardManager>();
    cm->cardName.resize(CardManager::kCardCount);
    th::testing::TakeShippedModifiers(*cm);

    GameObject* rig = s.CreateObject("cameraRig");
    // Disabled, so the rig keeps still unless something enables the component.
    rig->AddComponent<AutoRotate>()->SetEnabled(false);
    s.SetMainCamera(s.CreateObject("camera", rig)->AddComponent<Camera>());

    s.CreateObject("SoundManager")->AddComponent<SoundManager>()->waveStart = "waveStart";
    // It gets no tutorial objects, so its `Start` finds step 0 not below size 0 and shows nothing.
    s.CreateObject("TutorialManager")->AddComponent<TutorialManager>();

    auto* ui = s.CreateObject("UIManager")->AddComponent<UIManager>();
    ui->txtCoinAmount = Text(s, "txtCoinAmount");
    ui->txtThunderAmount = Text(s, "txtThunderAmount");
    ui->txtThunderAmountHome = Text(s, "txtThunderAmountHome");
    ui->txtGemAmount = Text(s, "txtGemAmount");
    ui->txtGemAmountHome = Text(s, "txtGemAmountHome");
    ui->txtWaveCount = Text(s, "txtWaveCount");
    ui->txtWaveNotify = Text(s, "txtWaveNotify");
    ui->txttimeSurvived = Text(s, "txttimeSurvived");
    ui->txtwaveSurvived = Text(s, "txtwaveSurvived");
    ui->txtkillFigh = Text(s, "txtkillFigh");
    ui->txtkillBoss = Text(s, "txtkillBoss");
    ui->txtGameoverThunderAmount = Text(s, "txtGameoverThunderAmount");
    ui->txtGameoverGemAmount = Text(s, "txtGameoverGemAmount");
    GameObject* bar = s.CreateObject("imgWaveBar");
    bar->AddComponent<Image>()->filled = true;
    ui->imgWaveBar = bar;
    ui->panelBoss = Hidden(s, "panelBoss");
    ui->bossComing = Hidden(s, "bossComing");
    ui->newMapUnlockedPopup = Hidden(s, "newMapUnlockedPopup");

    auto* g = s.CreateObject("GameManager")->AddComponent<GameManager>();
    // Every quota list gets 30 entries of zero, then the fighters' list is refilled with ones: by
    // default a wave asks for one fighter and nothing else.
    for (auto* quota : {&g->fighterPerWave, &g->tankPerWave, &g->shotgunPerWave, &g->shieldBearerPerWave,
                        &g->sniperPerWave, &g->bossPerWave, &g->fighterSpecialPerWave})
      quota->assign(30, 0);
    g->fighterPerWave.assign(30, 1);
    for (int i = 0; i < 4; ++i) {
      g->mapObjects.push_back(Hidden(s, ("map" + std::to_string(i)).c_str()));
      // The display name differs from the object's name: index 0 is object "map0" with the name
      // "地图0".
      g->mapNames.push_back("地图" + std::to_string(i));
    }
    for (int i = 0; i < 2; ++i) {
      GameObject* p = s.CreateObject("firstAidPos");
      // Gives x = -3 and x = 3, both at z = 4.
      p->SetPosition({-3.0f + 6.0f * i, 0, 4});
      g->firstAidPos.push_back(p);
    }
    g->shockwaveCircle = Hidden(s, "shockwaveCircle");
    GameObject* fx = s.CreateObject("shockwaveFX");
    fx->AddComponent<ParticleEffect>();
    g->shockwaveFX = fx;
    // Addresses of fixture members, not copies.
    g->enemySpawnFX = &spawnFX;
    g->firstAidTemplate = &firstAid;
    g->mineTemplate = &mine;
    g->helicopterTemplate = &helicopter;

    auto* sp = s.CreateObject("EnemySpawner")->AddComponent<EnemySpawner>();
    sp->fighterTemplates = {&fighterA, &fighterB};
    sp->tankTemplate = &tank;
    sp->shotgunTemplate = &shotgun;
    sp->shieldBearerTemplate = &shieldBearer;
    sp->sniperTemplate = &sniper;
    sp->bossTemplate = &boss;
    sp->fighterSpecialTemplate = &fighterSpecial;
    for (int i = 0; i < 4; ++i) {
      GameObject* p = s.CreateObject("spawnPos");
      // Gives x = -15, -5, 5 and 15, all at z = 25.
      p->SetPosition({-15.0f + 10.0f * i, 3, 25});
      sp->spawnPos.push_back(p);
    }
    // Last, so a test can override any default set above. An empty std::function must not be
    // called, hence the check.
    if (configure) configure(*g, *sp, *upg, *cm);
  }
};

}  // namespace th::test
