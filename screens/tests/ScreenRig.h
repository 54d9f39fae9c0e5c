/*
 * Builds a complete small game scene in memory and gives tests short ways to step it, press its
 * widgets and read its state. The constructor only registers the builder under the name "Game";
 * Load runs it, making the managers first, then the screens, then whatever the test adds through
 * its hook. Settings the builder reads, and save values the scene should start with, therefore
 * have to be in place before Load. The accessors go through the managers' static instances and are
 * of use only once the scene is loaded.
 */
#pragma once
// A small scene for the screen and service tests: the managers the screens talk
// to (run controller, spawner, upgrade and card catalogues, sound, tutorial,
// analytics) and a screen manager whose every widget is a bare object with the
// children it relies on. Time is stepped exactly: frames of 1/60 real second.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cards/CardManager.h"
#include "combat/PlayerHealth.h"
#include "content/DataLoader.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/MemorySaveBackend.h"
#include "platform/Widget.h"
#include "platform/WidgetAccess.h"
#include "run/EnemySpawner.h"
#include "run/GameManager.h"
#include "screens/TutorialManager.h"
#include "screens/UIManager.h"
#include "services/AnalyticsService.h"
#include "services/SoundManager.h"
#include "upgrades/tests/ShippedItemKinds.h"
#include "upgrades/UpgradeManager.h"

namespace th::test {

// The log sink and the scene builder both hold a pointer to the rig, so it must stay at one
// address for its whole life; that is why copying is deleted. Rigs that overlap have to end in the
// reverse order of their making, because each puts back the sink it found.
class ScreenRig {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr int kMaps = 4;

  // The save lives in memory, so nothing carries over from one rig to the next or reaches the
  // disk.
  Engine engine{std::make_unique<MemorySaveBackend>(), 1};
  // Read while the scene is built: a change after Load has no effect on the scene already there.
  int tutorialHints = 5;
  // Runs on the new scene after the standard objects are made, before its steps.
  std::function<void(Scene&)> extra;

  // The debug lines written while the rig lives.
  std::vector<std::string> log;

  ScreenRig() {
    previousSink_ = Log::SetSink([this](const std::string& line) { log.push_back(line); });
    // Short times keep the tests quick, but they are also numbers the tests count on: a step of
    // 0.6 s passes the end of a 0.5 s advertisement. A test that needs another length sets it
    // after construction.
    engine.ads.settings.rewarded.lengthSeconds = 0.5;
    engine.ads.settings.rewardLockClearSeconds = 0.25;
    engine.loop.RegisterScene("Game", [this](Scene& s) { Build(s); });
  }

  // The sink goes back before the members are destroyed. The log vector is declared after the
  // engine and so dies before it; a line written during the engine's teardown would otherwise be
  // pushed into a dead vector.
  ~ScreenRig() { Log::SetSink(previousSink_); }
  ScreenRig(const ScreenRig&) = delete;
  ScreenRig& operator=(const ScreenRig&) = delete;

  // Matches the whole line exactly, not a part of it.
  bool Logged(const std::string& line) const {
    for (const std::string& l : log) {
      if (l == line) return true;
    }
    return false;
  }

  void Load() { engine.loop.LoadScene("Game"); }
  // The seconds are real ones: at a time scale of 1.65, Advance(6) moves the game on by 9.9 s.
  void Advance(double seconds) { engine.loop.Advance(seconds, kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.loop.Frame(kFrame);
  }

  UIManager& ui() { return *UIManager::instance; }
  GameManager& gm() { return *GameManager::instance; }
  CardManager& cards() { return *CardManager::instance; }
  TutorialManager& tutorial() { return *TutorialManager::instance; }
  SoundManager& sound() { return *SoundManager::Instance; }
  // Looked up anew at each call through the game manager's player, which Build gives its
  // PlayerHealth.
  PlayerHealth& tower() { return *GameManager::instance->player->GetComponent<PlayerHealth>(); }
  float speed() { return engine.loop.time().timeScale; }

  // If no button is found the press does nothing and reports nothing, so a test has to check the
  // effect of the press.
  static void Press(const Ref<GameObject>& widget) {
    if (Button* b = ButtonOf(widget)) b->Click();
  }
  // A null reference counts as hidden, so a check that something is not shown also passes when it
  // does not exist.
  static bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
  static bool Shown(GameObject* o) { return o && o->activeSelf(); }
  static std::string Sprite(GameObject* o) {
    Image* i = o ? o->GetComponent<Image>() : nullptr;
    return i ? i->sprite : "<none>";
  }
  static std::string Sprite(const Ref<GameObject>& o) { return Sprite(o.get()); }
  static std::string Text(GameObject* o) {
    Label* l = o ? o->GetComponent<Label>() : nullptr;
    return l ? l->text : "<none>";
  }
  static std::string Text(const Ref<GameObject>& o) { return Text(o.get()); }

  // Events of one name sent so far, oldest first.
  std::vector<ReportedEvent> EventsNamed(const std::string& name) const {
    // The matching events are copied out, so a test may keep the list while further frames add to
    // the engine's log.
    std::vector<ReportedEvent> out;
    for (const ReportedEvent& e : engine.events.log()) {
      if (e.name == name) out.push_back(e);
    }
    return out;
  }

 private:
  Log::Sink previousSink_;

  // A widget with every part a screen may touch: layout, picture, button, text.
  static GameObject* W(Scene& s, const std::string& name, GameObject* parent, int children = 0) {
    // Children are made by the same function with its default count of 0, so the recursion stops
    // one level down. They are created in index order and named after the parent: "box" with 3
    // children gets "box/0" to "box/2".
    GameObject* o = s.CreateObject(name, parent);
    o->AddComponent<Widget>();
    o->AddComponent<Image>();
    o->AddComponent<Button>();
    o->AddComponent<Label>();
    for (int i = 0; i < children; ++i) W(s, name + "/" + std::to_string(i), o);
    return o;
  }

  static const UpgradeCatalogueData& Upgrades() {
    // A function-local static: the game data is read from the source tree once per test process
    // and shared by all rigs, hence const. TH_SOURCE_DIR has to be a string literal for the path
    // to join at compile time.
    static const UpgradeCatalogueData data = LoadGameData(TH_SOURCE_DIR "/data").upgrades;
    return data;
  }

  void Build(Scene& s) {
    GameObject* cam = s.CreateObject("camera");
    // Set before the test's hook runs, so the hook can attach components to the main camera.
    s.SetMainCamera(cam->AddComponent<Camera>());

    auto* upgrades = s.CreateObject("upgrades")->AddComponent<UpgradeManager>();
    upgrades->atkData = Upgrades().atk;
    upgrades->defData = Upgrades().def;
    upgrades->utilData = Upgrades().util;

    auto* cards = s.CreateObject("cards")->AddComponent<CardManager>();
    // Every card index needs an entry, and the text is only a placeholder; the modifiers in the
    // next step are the shipped ones.
    cards->cardName.assign(CardManager::kCardCount, "card");
    th::testing::TakeShippedModifiers(*cards);
    cards->deathRay = s.CreateObject("deathRay");
    cards->capacitorFX = s.CreateObject("capacitorFX");
    cards->ankhShield = s.CreateObject("ankhShield");
    for (GameObject* o : {cards->deathRay.get(), cards->capacitorFX.get(), cards->ankhShield.get()}) {
      o->SetActive(false);
    }

    auto* gm = s.CreateObject("game")->AddComponent<GameManager>();
    // Objects and names are filled in step, so index i means the same map in both lists.
    for (int i = 0; i < kMaps; ++i) {
      GameObject* map = s.CreateObject("map" + std::to_string(i));
      map->SetActive(false);
      gm->mapObjects.push_back(map);
      gm->mapNames.push_back("地图" + std::to_string(i));
    }
    gm->player = s.CreateObject("player");
    gm->player->AddComponent<PlayerHealth>();
    gm->lobbyDemoGun = s.CreateObject("lobbyDemoGun");
    gm->mainGun = s.CreateObject("mainGun");

    s.CreateObject("spawner")->AddComponent<EnemySpawner>();

    auto* sound = s.CreateObject("sound")->AddComponent<SoundManager>();
    sound->bgSound = s.CreateObject("bgSound");
    // Each clip is named after its field, so a test can count plays by that name, as with
    // "towerDestroy".
    sound->btnTap = "btnTap";
    sound->btnTapLight = "btnTapLight";
    sound->gameStart = "gameStart";
    sound->waveStart = "waveStart";
    sound->rewardSFX = "rewardSFX";
    sound->towerDestroy = "towerDestroy";

    auto* tut = s.CreateObject("tutorial")->AddComponent<TutorialManager>();
    for (int i = 0; i < tutorialHints; ++i) {
      GameObject* hint = s.CreateObject("hint" + std::to_string(i));
      hint->SetActive(false);
      tut->tutObjects.push_back(hint);
    }

    s.CreateObject("analytics")->AddComponent<AnalyticsService>();

    BuildScreens(s);
    // Calling an empty std::function throws, so a rig without a hook has to skip it.
    if (extra) extra(s);
  }

  void BuildScreens(Scene& s) {
    GameObject* canvas = s.CreateObject("canvas");
    canvas->AddComponent<Widget>();
    auto* ui = s.CreateObject("screens")->AddComponent<UIManager>();

    // Pointers to members let one loop fill all the plain widgets; a new one needs only an entry
    // here. They all get the same name, so tests reach them through the UIManager fields and not
    // by name.
    Ref<GameObject> UIManager::*plain[] = {
        &UIManager::panelHome, &UIManager::panelWorkshop, &UIManager::panelCards, &UIManager::panelMarket,
        &UIManager::panelStart, &UIManager::panelGame, &UIManager::panelSettingsIG, &UIManager::panelSettingsHome,
        &UIManager::panelGameover, &UIManager::panelBoss, &UIManager::panelCloud, &UIManager::panelHurt,
        &UIManager::workshopNotify, &UIManager::newMapUnlockedPopup, &UIManager::adNotLoadedpopup,
        &UIManager::mapLockImg, &UIManager::bossComing, &UIManager::bossDefeated, &UIManager::panelPause,
        &UIManager::btnResume, &UIManager::btnPauseSettings, &UIManager::btnStart,
        &UIManager::btnMapLeft, &UIManager::btnTimeDown, &UIManager::btnTimeUp, &UIManager::btnPause,
        &UIManager::btnEarnDouble, &UIManager::btnNext, &UIManager::btnLastChance, &UIManager::btnOpenSettings,
        &UIManager::btnCloseSettings, &UIManager::btnEndBattle, &UIManager::btnOpenSettingsHome,
        &UIManager::btnCloseSettingsHome, &UIManager::txtCoinAmount, &UIManager::txtThunderAmount,
        &UIManager::txtGemAmount, &UIManager::txtThunderAmountHome, &UIManager::txtGemAmountHome,
        &UIManager::txtWaveCount, &UIManager::txtWaveNotify, &UIManager::txtTime, &UIManager::imgWaveBar,
        &UIManager::txtHealthAmount, &UIManager::txtMapName, &UIManager::txtMaxWave, &UIManager::txtUnlocksAtWave,
        &UIManager::txtPlayerDamage, &UIManager::txtPlayerRegen, &UIManager::txtPlayerThunder,
        &UIManager::txtEnemyDamage, &UIManager::txtEnemyHealth, &UIManager::txttimeSurvived,
        &UIManager::txtwaveSurvived, &UIManager::txtkillFigh, &UIManager::txtkillTank, &UIManager::txtkillShot,
        &UIManager::txtkillSnip, &UIManager::txtkillShie, &UIManager::txtkillBoss,
        &UIManager::txtGameoverThunderAmount, &UIManager::txtGameoverGemAmount};
    for (auto field : plain) ui->*field = W(s, "w", canvas);
    // One child: an icon or a hint.
    Ref<GameObject> UIManager::*withIcon[] = {
        &UIManager::btnHome,        &UIManager::btnWorkshop,        &UIManager::btnCards,
        &UIManager::btnMarket,      &UIManager::btnSoundToggle,     &UIManager::btnHapticToggle,
        &UIManager::btnSoundToggleHome, &UIManager::btnHapticToggleHome, &UIManager::btnMapRight};
    for (auto field : withIcon) ui->*field = W(s, "w", canvas, 1);
    // Child 0 starts hidden here, unlike the icons of the other buttons in the list.
    ui->btnMapRight->GetChild(0)->SetActive(false);
    ui->newBestWave = W(s, "newBestWave", canvas, 1);  // its label as child 0
    ui->panelUpgradeingame = W(s, "panelUpgradeingame", canvas, 2);
    ui->panelLastChance = W(s, "panelLastChance", canvas);
    // The inner call runs first and gives the box its three children, so the countdown becomes
    // child 3 of child 0. Tests find it by the path {0, 3}; a child added before it would break
    // them.
    W(s, "countdown", W(s, "box", ui->panelLastChance.get(), 3));
    for (int i = 0; i < 10; ++i) ui->imgWaveCounters.push_back(W(s, "counter", canvas, 1));
    // Screens that start hidden.
    for (const Ref<GameObject>* o : {&ui->panelGameover, &ui->panelLastChance, &ui->panelSettingsIG,
                                     &ui->panelSettingsHome, &ui->adNotLoadedpopup, &ui->newMapUnlockedPopup,
                                     &ui->panelBoss, &ui->bossComing, &ui->bossDefeated, &ui->panelHurt,
                                     &ui->txtWaveNotify, &ui->panelCloud, &ui->panelPause,
                                     &ui->newBestWave}) {
      (*o)->SetActive(false);
    }

    // In these pairs the order carries meaning: a running game shows entry 0 of pauseplayIcon,
    // "pause", on the pause button.
    ui->homeBtnSelectDetector = {"tabOff", "tabOn"};
    ui->pauseplayIcon = {"pause", "play"};
    ui->playBtnStatusSprite = {"playable", "locked"};
    ui->btnSoundSprite = {"soundOn", "soundOff"};
    ui->btnHapticSprite = {"hapticOn", "hapticOff"};
  }
};

}  // namespace th::test
