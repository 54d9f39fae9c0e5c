#include "screens/UIManager.h"

#include <algorithm>
#include <string>

#include "cards/CardManager.h"
#include "combat/PlayerHealth.h"
#include "platform/AdService.h"
#include "platform/Engine.h"
#include "platform/SaturatingMath.h"
#include "platform/StoredRange.h"
#include "platform/Tweens.h"
#include "platform/Widget.h"
#include "platform/WidgetAccess.h"
#include "run/EnemySpawner.h"
#include "run/GameManager.h"
#include "screens/TutorialManager.h"
#include "services/AnalyticsService.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradeNumberFormat.h"
#include "workshop/UpgradeWorkshopPanel.h"

namespace th {
namespace {

// Both rewarded requests of the end of a run use this placement.
constexpr const char* kPlacement = "none";

// The picture at index i of a two-sprite list; a list left short in the scene changes nothing.
void SetSpriteAt(GameObject* widget, const std::vector<std::string>& sprites, int i) {
  if (i >= 0 && i < static_cast<int>(sprites.size())) SetSprite(widget, sprites[i]);
}

// Passes an unset reference on as null, so that lookups can be chained, as in
// WidgetOf(ChildOf(panel, 0)).
GameObject* ChildOf(const Ref<GameObject>& object, int index) { return object ? object->GetChild(index) : nullptr; }

Widget* WidgetOf(GameObject* object) { return object ? object->GetComponent<Widget>() : nullptr; }

// Wave counts start at zero: a waveCount of 0 gives "Level1" and 9 gives "Level10".
std::string LevelName(int waveCount) { return "Level" + std::to_string(waveCount + 1); }

}  // namespace

void UIManager::Awake() { instance = this; }

// ------------------------------------------------------------------ start-up

void UIManager::Start() {
  StartRoutine(StartPanelAnimation());
  StartRoutine(Cloud());

  um = UpgradeManager::instance;
  gm = GameManager::instance;
  canVibrate = true;

  if (gm) {
    SetText(txtCoinAmount, GameManager::KMBMaker(gm->coinAmount));
    SetText(txtWaveCount, "波次" + std::to_string(gm->waveCount + 1));
    SetText(txtThunderAmount, GameManager::KMBMaker(gm->thunderAmount));
    SetText(txtGemAmount, GameManager::KMBMaker(gm->gemAmount));
  }

  Bind(btnTimeDown, [this] { BtnTimeDown(); });
  Bind(btnTimeUp, [this] { BtnTimeUp(); });
  Bind(btnPause, [this] { BtnPause(); });
  Bind(btnEarnDouble, [this] { BtnEarn2X(); });
  Bind(btnNext, [this] { BtnNext(); });
  Bind(btnStart, [this] { BtnStartGame(); });
  Bind(btnHome, [this] { BtnOpenHome(); });
  Bind(btnWorkshop, [this] { BtnOpenWorkshop(); });
  Bind(btnCards, [this] { BtnOpenCards(); });
  Bind(btnMarket, [this] { BtnOpenShop(); });
  Bind(btnOpenSettings, [this] { BtnOpenSettingsIG(); });
  Bind(btnCloseSettings, [this] { BtnCloseSettingsIG(); });
  Bind(btnEndBattle, [this] { BtnEndBattle(); });
  Bind(btnResume, [this] { BtnPause(); });
  Bind(btnPauseSettings, [this] { BtnOpenSettingsIG(); });

  SetShown(panelGame, false);
  SetShown(panelHome, true);

  Bind(btnOpenSettingsHome, [this] { BtnOpenSettings(); });
  Bind(btnCloseSettingsHome, [this] { BtnCloseSettings(); });

  GetMapStat(true);
  GetCurrentMapStats();

  // The home screen runs at the first speed step too.
  Time().timeScale = kSpeeds[0];

  SetShown(panelUpgradeingame, false);

  if (gm) {
    SetText(txtThunderAmountHome, GameManager::KMBMaker(gm->thunderAmount));
    SetText(txtGemAmountHome, GameManager::KMBMaker(gm->gemAmount));
  }

  GetPlayerEnemyStats();
  BtnOpenHome();

  if (gm) {
    SetShown(gm->lobbyDemoGun, true);
    SetShown(gm->mainGun, false);
  }

  // The upgrade content waits below the screen until a run starts.
  Tweens::AnchorPosY(WidgetOf(ChildOf(panelUpgradeingame, 0)), -520, 0.01f);

  Bind(btnMapLeft, [this] { BtnLeftMap(); });
  Bind(btnMapRight, [this] { BtnRightMap(); });

  GetWaveCounterStat();

  Bind(btnLastChance, [this] { BtnLastChanceCallback(); });
  Bind(btnSoundToggleHome, [this] { BtnSoundHome(); });
  Bind(btnHapticToggleHome, [this] { BtnHapticHome(); });
  Bind(btnSoundToggle, [this] { BtnSoundIG(); });
  Bind(btnHapticToggle, [this] { BtnHapticIG(); });
}

void UIManager::FixedUpdate() {
  // Closes the popup after 1.5 game seconds even if its own routine is still waiting.
  if (!adNotLoadPopup) return;
  // At the first speed step 1.5 game seconds take about 0.9 real seconds (1.5 / 1.65), so this
  // count can close the popup before the routine does. At speed 0 no fixed step runs, and the
  // routine's real-time wait closes it instead.
  adNotLoadPopupDuration += Time().fixedDeltaTime();
  if (adNotLoadPopupDuration >= kAdPopupSeconds) {
    adNotLoadPopup = false;
    SetShown(adNotLoadedpopup, false);
    adNotLoadPopupDuration = 0;
  }
}

// ------------------------------------------------------------------ run start

void UIManager::BtnStartGame() {
  if (!gm || gm->isGameStart) return;  // one run per scene

  // The chooser's arrows change currentMapIndex in memory only; the choice is stored here, once a
  // run begins on it.
  th::Save().SetInt(gm->currentMapIndexKey, gm->currentMapIndex);
  if (EnemySpawner* spawner = EnemySpawner::instance.get()) {
    // Later maps get a shorter longest delay: map 0 gives 2.25, map 4 gives 2.25 - 0.5 = 1.75. The
    // result stays above zero for indexes below 18.
    spawner->spawnDelayMax = 2.25f - 0.125f * static_cast<float>(gm->currentMapIndex);
  }
  // The banner stays for the whole run.
  Ads().SetBannerShown(true, BannerPosition::BottomCenter);

  // The upgrade content slides up; its top element shows once it is in place.
  GameObject* content = ChildOf(panelUpgradeingame, 0);
  SetShown(ChildOf(panelUpgradeingame, 1), false);
  // The callback holds its own copy of the reference and tests it, so it does not rely on this
  // manager or the panel still being there when the two-second slide ends.
  Tweens::AnchorPosY(WidgetOf(content), 0, 2.0f).OnComplete([panel = panelUpgradeingame] {
    if (panel) SetShown(panel->GetChild(1), true);
  });

  StartRoutine(Cloud());
  gm->StartCameraTransition();
  // From here on the check at the top turns further taps on the start button away.
  gm->isGameStart = true;

  SetShown(panelStart, false);
  SetShown(panelGame, true);
  SetShown(panelUpgradeingame, true);

  SoundManager::Play(&SoundManager::gameStart);

  SetShown(gm->lobbyDemoGun, false);
  SetShown(gm->mainGun, true);

  // Takes effect only at step 0, where it stores step 1; a player further on keeps their step.
  if (TutorialManager* tut = TutorialManager::instance.get()) tut->Advance(0);

  if (CardManager::CardActive(18)) {
    // The routine is started on the card manager, so it belongs to that component and not to this
    // one.
    CardManager* cards = CardManager::instance.get();
    cards->StartRoutine(cards->StartCapacitorAfterDelay());
  }

  // The home toggles may have changed the settings while redrawing only their own icons, so the
  // in-game icons are brought into line now.
  CheckSoundIG();
  CheckHapticIG();
}

// ------------------------------------------------------------------ tab bar

void UIManager::OpenTab(Tab tab) {
  // Both arrays must keep the order of the Tab enum, because its value is the index: Tab::Cards is
  // 2, which picks panelCards and btnCards. A new tab needs an entry in each and a higher loop
  // limit.
  const Ref<GameObject>* panels[] = {&panelHome, &panelWorkshop, &panelCards, &panelMarket};
  const Ref<GameObject>* buttons[] = {&btnHome, &btnWorkshop, &btnCards, &btnMarket};
  const int chosen = static_cast<int>(tab);
  for (int i = 0; i < 4; ++i) {
    const bool selected = i == chosen;
    SetShown(*panels[i], selected);
    Tweens::Scale(buttons[i]->get(), selected ? 1.15f : 1.0f, 0.1f);
    SetSpriteAt(ChildOf(*buttons[i], 0), homeBtnSelectDetector, selected ? 1 : 0);
  }
  SoundManager::Play(&SoundManager::btnTap);
}

void UIManager::BtnOpenHome() { OpenTab(Tab::Home); }

void UIManager::BtnOpenWorkshop() {
  OpenTab(Tab::Workshop);
  TutorialManager* tut = TutorialManager::instance.get();
  // Advance succeeds only from step 1, so later visits to the tab leave the hints alone. It has to
  // come before ShowNextTut, which shows the hint of the step just reached.
  if (tut && tut->Advance(1)) {
    tut->HidePrevTut(1);
    tut->ShowNextTut();
  }
}

void UIManager::BtnOpenCards() {
  OpenTab(Tab::Cards);
  TutorialManager* tut = TutorialManager::instance.get();
  // Works like the workshop tab, but from step 3 to 4. Opening the cards at an earlier step, say
  // 2, does not move the tutorial.
  if (tut && tut->Advance(3)) {
    tut->HidePrevTut(3);
    tut->ShowNextTut();
  }
}

void UIManager::BtnOpenShop() { OpenTab(Tab::Market); }

// ------------------------------------------------------------------ speed and pause

void UIManager::ApplySpeedStep() {
  // A step outside the table can only come from a script; the nearest step stands.
  if (timeIncreased < 0) timeIncreased = 0;
  if (timeIncreased >= kSpeedSteps) timeIncreased = kSpeedSteps - 1;
  // Whatever gives the chosen speed back while the tower is down (the interstitial closing, the
  // pause button) leaves the countdown at its own speed.
  Time().timeScale = LastChanceRunning() ? kLastChanceSpeed : kSpeeds[timeIncreased];
  SetText(txtTime, kSpeedLabels[timeIncreased]);
}

void UIManager::ClearPause() {
  paused = false;
  SetSpriteAt(btnPause.get(), pauseplayIcon, 0);
  ShowPauseScreen(false);
}

void UIManager::ShowPauseScreen(bool shown) { SetShown(panelPause, shown); }

void UIManager::BtnTimeUp() {
  // At the top step nothing happens, not even an end to a pause. From a lower step a tap while
  // paused also resumes: paused at step 1, it goes to step 2 and runs at 3.25.
  if (timeIncreased >= kSpeedSteps - 1) return;
  ++timeIncreased;
  ApplySpeedStep();
  ClearPause();
}

void UIManager::BtnTimeDown() {
  // The lowest step is likewise left untouched, which matters to OnFinishAds2ndChance when it uses
  // this method to reset the speed.
  if (timeIncreased <= 0) return;
  --timeIncreased;
  ApplySpeedStep();
  ClearPause();
}

void UIManager::BtnPause() {
  if (!paused) {
    Time().timeScale = 0;
    paused = true;
    SetText(txtTime, kPausedLabel);
    SetSpriteAt(btnPause.get(), pauseplayIcon, 1);
    ShowPauseScreen(true);
  } else {
    ApplySpeedStep();
    ClearPause();
  }
}

// ------------------------------------------------------------------ settings

void UIManager::TurnSettingsButton(const Ref<GameObject>& button, bool open) {
  // The turn is given in radians; the gear turns on real time so that it moves
  // while the game behind the panel is paused.
  constexpr float kDegrees = kSettingsTurnRadians * 180.0f / 3.14159265358979f;
  // The constant comes to about -5156.6 degrees, which is fourteen full turns and a further 116.6
  // degrees in the negative direction.
  Vec3 target = open ? Vec3{0, 0, kDegrees} : Vec3{0, 0, 0};
  Tweens::Rotate(button.get(), target, 0.2f).SetRealTime();
}

void UIManager::BtnOpenSettingsIG() {
  SetShown(panelSettingsIG, true);
  ShowPauseScreen(false);
  TurnSettingsButton(btnOpenSettings, true);
  Time().timeScale = 0;
  paused = true;
  SoundManager::Play(&SoundManager::btnTap);
}

void UIManager::BtnCloseSettingsIG() {
  SetShown(panelSettingsIG, false);
  TurnSettingsButton(btnOpenSettings, false);
  ApplySpeedStep();
  paused = false;  // the pause button keeps whatever image it had
  ShowPauseScreen(false);
  SoundManager::Play(&SoundManager::btnTap);
}

void UIManager::BtnOpenSettings() {
  SetShown(panelSettingsHome, true);
  SoundManager::Play(&SoundManager::btnTap);
  TurnSettingsButton(btnOpenSettingsHome, true);
}

void UIManager::BtnCloseSettings() {
  SetShown(panelSettingsHome, false);
  SoundManager::Play(&SoundManager::btnTap);
  TurnSettingsButton(btnOpenSettingsHome, false);
}

// Redraws only the icon of the toggle passed in; CheckSoundIG brings the in-game one up to date at
// the start of a run. The setting is kept in soundValue and is not written to the save here.
void UIManager::SetSoundOn(bool on, const Ref<GameObject>& toggle) {
  if (SoundManager* sound = SoundManager::Instance.get()) {
    SetShown(sound->bgSound, on);
    sound->canPlaySound = on;
  }
  // Zero means on, so the value doubles as the index into the two-sprite list.
  soundValue = on ? 0 : 1;
  SetSpriteAt(ChildOf(toggle, 0), btnSoundSprite, soundValue);
}

void UIManager::SetHapticOn(bool on, const Ref<GameObject>& toggle) {
  // The map arrows read this flag before they vibrate.
  canVibrate = on;
  hapticValue = on ? 0 : 1;
  SetSpriteAt(ChildOf(toggle, 0), btnHapticSprite, hapticValue);
}

// Asking for "on" exactly when the value says off makes each press a flip. The home and in-game
// buttons share the value and differ only in the icon they redraw.
void UIManager::BtnSoundHome() { SetSoundOn(soundValue == 1, btnSoundToggleHome); }
void UIManager::BtnSoundIG() { SetSoundOn(soundValue == 1, btnSoundToggle); }
void UIManager::BtnHapticHome() { SetHapticOn(hapticValue == 1, btnHapticToggleHome); }
void UIManager::BtnHapticIG() { SetHapticOn(hapticValue == 1, btnHapticToggle); }

void UIManager::CheckSoundIG() { SetSpriteAt(ChildOf(btnSoundToggle, 0), btnSoundSprite, soundValue); }
void UIManager::CheckHapticIG() { SetSpriteAt(ChildOf(btnHapticToggle, 0), btnHapticSprite, hapticValue); }

// ------------------------------------------------------------------ end of the run

PlayerHealth* UIManager::Tower() const {
  // Null without a game manager, without a player, or when the player has no PlayerHealth, so
  // callers test the result.
  return gm && gm->player ? gm->player->GetComponent<PlayerHealth>() : nullptr;
}

bool UIManager::LastChanceRunning() const { return gm && gm->isGameOver && !gameoverStarted_; }

void UIManager::ShowAdNotLoaded() { StartRoutine(AdnotLoadedPopup()); }

void UIManager::BtnLastChanceCallback() {
  // Both rewarded buttons obey this lock, and both finish callbacks set it. While it is set, a tap
  // brings up the popup and makes no request.
  if (Ads().rewardLock) {
    ShowAdNotLoaded();
    return;
  }
  if (!gm) return;
  gm->lastChanceUsed = true;  // no second revive in this run
  // Sound goes off before the request is made. If the advertisement is shown, the callback turns
  // sound back on; if it is refused, the lines below do.
  SoundManager::SetCanPlaySound(false);
  int result = Ads().RequestRewarded(id(), [this](bool success) { OnFinishAds2ndChance(success); }, kPlacement);
  if (result == AdService::kShown) return;
  // The countdown keeps running; the button may be pressed again meanwhile.
  SoundManager::SetCanPlaySound(true);
  gm->lastChanceUsedAdWatched = false;
  ShowAdNotLoaded();
}

void UIManager::OnFinishAds2ndChance(bool Success) {
  // An advertisement that ends after the countdown has already let the tower
  // fall changes nothing more: the game-over screen is on its way.
  const bool towerFell = gameoverStarted_ || !gm;
  // There are three outcomes: a success while the tower still stands revives it, a failure then
  // lets it die, and a result that comes after the fall only restores the sound, clears the
  // watched flag and sets the lock.
  if (Success && !towerFell) {
    gm->lastChanceUsedAdWatched = true;
    gm->isGameOver = false;
    SetShown(panelLastChance, false);
    // Back to the first speed step, un-paused.
    timeIncreased = 1;
    // The step is set to 1 first because BtnTimeDown returns early at 0. From 1 it drops to 0,
    // applies speed 1.65 and clears the pause in one call.
    BtnTimeDown();
    SoundManager::SetCanPlaySound(true);
    if (PlayerHealth* tower = Tower()) tower->RestoreHealth();
  } else {
    if (!towerFell) {
      if (PlayerHealth* tower = Tower()) tower->PlayerDeath();
    }
    SoundManager::SetCanPlaySound(true);
    if (gm) gm->lastChanceUsedAdWatched = false;
  }
  Ads().rewardLock = true;
}

void UIManager::StartGameover(bool death) {
  // The flag is raised before the routine starts, so a second cause, such as the tower falling
  // after the battle was ended, cannot open the panel again. OnFinishAds2ndChance reads it to
  // recognise a late result.
  if (gameoverStarted_) return;
  gameoverStarted_ = true;
  StartRoutine(OpenGameover(death));
}

Routine UIManager::OpenGameover(bool death) {
  gameoverStarted_ = true;
  if (death) co_await WaitForSecondsRealtime(1.5);
  SetShown(panelGame, false);
  ShowNewBestWave();
  if (gm) gm->GetGameoverStats();
  SetShown(panelGameover, true);
  SetShown(btnNext, false);
  co_await WaitForSecondsRealtime(1.25);
  SetShown(btnNext, true);
}

void UIManager::ShowNewBestWave() {
  const bool record = gm && gm->BeatsMapRecord();
  SetShown(newBestWave, record);
  if (!record) return;
  // The wave as the home screen's record shows it: the one the player reached.
  SetText(ChildOf(newBestWave, 0), "新纪录！最佳波次：" + std::to_string(gm->waveCountTemp + 1));
  SoundManager::Play(&SoundManager::newBestWave);
  // The game may be nearly frozen behind the panel (an ended battle): the banner moves on real time.
  Tweens::PunchScale(newBestWave.get(), Vec3{0.25f, 0.25f, 0.25f}, 0.6f, 6, 0.8f).SetRealTime();
}

void UIManager::BtnEndBattle() {
  Time().timeScale = kEndBattleSpeed;
  // The panel is hidden directly and not through BtnCloseSettingsIG, which would put the game back
  // to its running speed.
  SetShown(panelSettingsIG, false);
  StartGameover(false);
}

void UIManager::BtnEarn2X() {
  if (Ads().rewardLock) {
    ShowAdNotLoaded();
    return;
  }
  SoundManager::SetCanPlaySound(false);
  SetShown(btnEarnDouble, false);  // one try: it does not come back
  int result = Ads().RequestRewarded(id(), [this](bool success) { OnFinishAds2XReward(success); }, kPlacement);
  // Once the advertisement is shown, the rest of the work, including the sound, is left to
  // OnFinishAds2XReward.
  if (result == AdService::kShown) return;
  SoundManager::SetCanPlaySound(true);
  ShowAdNotLoaded();
}

void UIManager::OnFinishAds2XReward(bool Success) {
  SoundManager::SetCanPlaySound(true);
  if (!Success || !gm) {
    Ads().rewardLock = true;
    BtnNext();
    return;
  }
  // Take the run's earnings back and pay them twice.
  gm->TakeThunder(gm->ingameThunderAmount);
  gm->TakeGem(gm->ingameGemAmount);
  gm->ingameThunderAmount = AddToBalance(gm->ingameThunderAmount, gm->ingameThunderAmount, SavedState::kCurrencyCeiling);
  gm->ingameGemAmount = AddToBalance(gm->ingameGemAmount, gm->ingameGemAmount, SavedState::kMaxGems);
  // What the run pays in all now. (Giving adds to the run's tally again, so the tally itself ends
  // at four times the earnings; the panel shows what the player got.)
  const float doubledThunder = gm->ingameThunderAmount;
  const int doubledGems = gm->ingameGemAmount;
  gm->GiveThunder(gm->ingameThunderAmount);
  gm->GiveGem(gm->ingameGemAmount);
  // The player sees the doubled amounts on the game-over panel before the home screen comes back.
  gm->ShowGameoverRewards(doubledThunder, doubledGems);
  StartRoutine(LeaveAfterDoubling());
  Ads().rewardLock = true;
}

Routine UIManager::LeaveAfterDoubling() {
  co_await WaitForSecondsRealtime(kDoubledRewardShownSeconds);
  BtnNext();  // nothing more when the player pressed it meanwhile
}

void UIManager::BtnNext() {
  // A second press before the reload ends nothing more.
  if (leaving_) return;
  leaving_ = true;
  if (gm) {
    AnalyticsService::LevelFinish(true, LevelName(gm->waveCount), static_cast<int>(gm->timeSurvived), false);
  }
  Ads().SetBannerShown(false, BannerPosition::BottomCenter);
  Engine::Get().loop.RequestLoad("Game");
}

void UIManager::OpenBtnNext() {
  // The template, the button whose place is copied and the parent panel are all needed; with one
  // of them unset no button is made.
  if (!btnNextTemplate || !btnNext || !panelGameover) return;
  GameObject* created = scene().Instantiate(*btnNextTemplate, btnNext->position(), Quat::Identity(),
                                            panelGameover.get());
  // A widget is placed by its anchors: the copy takes the next button's place.
  Widget* from = btnNext->GetComponent<Widget>();
  Widget* to = created->GetComponent<Widget>();
  // Copying the anchors, pivot and anchored position together makes the copy sit exactly over the
  // original; the position alone would depend on the template's own anchors.
  if (from && to) {
    to->anchorMin = from->anchorMin;
    to->anchorMax = from->anchorMax;
    to->pivot = from->pivot;
    to->anchoredPosition = from->anchoredPosition;
  }
  Bind(Ref<GameObject>(created), [this] { BtnNext(); });
}

// ------------------------------------------------------------------ maps and statistics

void UIManager::ShowMapRecord(int map) {
  if (!gm) return;
  if (map >= 0 && map < static_cast<int>(gm->mapNames.size())) SetText(txtMapName, gm->mapNames[map]);
  // A map with no entry counts as 0. Best waves start at zero, so that map shows 1 and a stored 9
  // shows 10. For an unknown index the name label keeps its old text.
  int best = map >= 0 && map < static_cast<int>(gm->mapBestWaves.size()) ? gm->mapBestWaves[map] : 0;
  SetText(txtMaxWave, "最佳波次：" + std::to_string(best + 1));
}

void UIManager::GetMapStat(bool start) {
  if (!gm) return;
  const int maps = gm->mapCount();
  gm->mapUnlockStatus.assign(static_cast<size_t>(maps), 0);
  for (int i = 0; i < maps; ++i) {
    gm->mapUnlockStatus[i] = ReadStoredFlag(th::Save(), gm->mapUnlockStatusKey + std::to_string(i), 0);
  }
  if (maps > 0) gm->mapUnlockStatus[0] = 1;  // the first map is always open
  if (mapViewIndex < 0 || mapViewIndex >= maps) return;

  if (!start) SetShown(gm->mapObjects[mapViewIndex], true);
  ShowMapRecord(mapViewIndex);

  const bool unlocked = gm->mapUnlockStatus[mapViewIndex] == 1;
  SetShown(mapLockImg, !unlocked);
  SetSpriteAt(btnStart.get(), playBtnStatusSprite, unlocked ? 0 : 1);
  if (Button* b = ButtonOf(btnStart)) b->interactable = unlocked;
  SetShown(txtUnlocksAtWave, !unlocked);
  if (!unlocked) SetText(txtUnlocksAtWave, "解锁于波次：" + std::to_string(mapViewIndex * 10));
  // An arrow with no map beyond it looks it: the page answers a tap on it with a "no".
  if (Button* b = ButtonOf(btnMapLeft)) b->interactable = mapViewIndex > 0;
  if (Button* b = ButtonOf(btnMapRight)) b->interactable = mapViewIndex < maps - 1;
}

void UIManager::GetCurrentMapStats() {
  if (!gm) return;
  const int map = gm->currentMapIndex;
  if (map >= 0 && map < gm->mapCount()) SetShown(gm->mapObjects[map], true);
  ShowMapRecord(map);
}

void UIManager::BtnLeftMap() {
  if (!gm || mapViewIndex <= 0) return;
  if (canVibrate) Vibration().Vibrate(10);
  SoundManager::Play(&SoundManager::btnTapLight);
  // The old map is hidden before the index moves, because GetMapStat shows the new map but hides
  // none. The check at the top rules out indexes below 1, so only the upper end is tested.
  if (mapViewIndex < gm->mapCount()) SetShown(gm->mapObjects[mapViewIndex], false);
  --mapViewIndex;
  --gm->currentMapIndex;
  GetMapStat(false);
}

void UIManager::BtnRightMap() {
  if (!gm || mapViewIndex >= gm->mapCount() - 1) return;
  if (canVibrate) Vibration().Vibrate(10);
  SoundManager::Play(&SoundManager::btnTapLight);
  // The mirror case: the check at the top covers the upper end, so only a negative index is left
  // to exclude.
  if (mapViewIndex >= 0) SetShown(gm->mapObjects[mapViewIndex], false);
  ++mapViewIndex;
  // Both indexes move by the same amount, so the map on display stays the one a run will start on.
  // Changing one alone would part them.
  ++gm->currentMapIndex;
  GetMapStat(false);
  // The first press clears the map-switch hint for good.
  TutorialManager* tut = TutorialManager::instance.get();
  if (tut && tut->canShowMapTut == 1) {
    SetShown(ChildOf(btnMapRight, 0), false);
    // The flag in memory is cleared along with the saved one, so further presses in this scene
    // skip the block too.
    tut->canShowMapTut = 0;
    th::Save().SetInt(tut->canShowMapTutKey, 0);
  }
}

void UIManager::GetWaveCounterStat() {
  if (!gm) return;
  const int h = gm->waveCountHighest;
  if (h >= 30) return;  // beyond the strip: left as the scene has it
  // Integer division drops the last digit: a best of 17 gives block 10 and labels 11 to 20.
  // Counters 0 to 7 turn green, which is 11 to 18, since a stored 17 is the eighteenth wave.
  const int block = h / 10 * 10;  // the ten waves that hold the best one
  const int counters = std::min(10, static_cast<int>(imgWaveCounters.size()));
  for (int i = 0; i < counters; ++i) {
    const Ref<GameObject>& counter = imgWaveCounters[i];
    SetText(ChildOf(counter, 0), std::to_string(block + i + 1));
    if (h >= block + i) {
      if (Image* img = ImageOf(counter)) img->color = Color{0, 1, 0, 1};
    }
  }
}

void UIManager::GetPlayerEnemyStats() {
  UpgradeManager* u = um.get();
  if (!u) return;
  SetText(txtPlayerDamage, UpgradeNumberFormat::Whole(u->ValueOf(ItemEffect::GunDamage)));
  SetText(txtPlayerRegen, UpgradeNumberFormat::Float(u->ValueOf(ItemEffect::Regeneration)) + "/秒");
  SetText(txtPlayerThunder, "x" + UpgradeNumberFormat::Float(u->ValueOf(ItemEffect::ThunderBonus)));
  SetText(txtEnemyDamage, "1");
  SetText(txtEnemyHealth, "1");
}

Routine UIManager::NewMapUnlockPopup() {
  SetShown(newMapUnlockedPopup, true);
  co_await WaitForSecondsRealtime(2.5);
  SetShown(newMapUnlockedPopup, false);
}

// ------------------------------------------------------------------ notices

Routine UIManager::WaveNotify() {
  SetShown(txtWaveNotify, true);
  // Real time keeps the notice up equally long at each speed step, and lets it end during a pause.
  co_await WaitForSecondsRealtime(3);
  SetShown(txtWaveNotify, false);
}

Routine UIManager::BossEntry() {
  SetShown(bossComing, true);
  co_await WaitForSecondsRealtime(3.5);
  SetShown(bossComing, false);
}

Routine UIManager::BossDefeated() {
  SetShown(bossDefeated, true);
  co_await WaitForSecondsRealtime(0.5);
  SetShown(bossDefeated, false);
  // The boss panel goes away together with the notice; BossDefeatedOff does the same without the
  // wait.
  SetShown(panelBoss, false);
}

Routine UIManager::HurtPanel() {
  // The flash shows at most once a real second.
  Ref<PlayerHealth> tower(Tower());
  if (tower) tower->canShowHurtFrame = false;
  SetShown(panelHurt, true);
  co_await WaitForSecondsRealtime(1);
  // The tower is tested again because it may have been destroyed during the wait.
  if (tower) tower->canShowHurtFrame = true;
  SetShown(panelHurt, false);
}

Routine UIManager::AdnotLoadedPopup() {
  SetShown(adNotLoadedpopup, true);
  // Raising the flag starts the count in FixedUpdate. Whichever of the two finishes first closes
  // the popup.
  adNotLoadPopup = true;
  co_await WaitForSecondsRealtime(kAdPopupSeconds);
  SetShown(adNotLoadedpopup, false);
  adNotLoadPopup = false;
}

Routine UIManager::Cloud() {
  SetShown(panelCloud, true);
  // Runs once at scene start and again when a run begins.
  co_await WaitForSeconds(4);
  SetShown(panelCloud, false);
}

Routine UIManager::StartPanelAnimation() {
  SetShown(panelStart, false);
  co_await WaitForSeconds(1);
  SetShown(panelStart, true);
  for (const Ref<GameObject>* tab : {&btnHome, &btnWorkshop, &btnCards, &btnMarket}) {
    // Two yoyo loops go to 1.1 and back, so a tab ends at the size it had before.
    Tweens::Scale(tab->get(), 1.1f, 0.2f).SetLoops(2, LoopType::Yoyo);
  }
  // The tabs' pulse takes 2 x 0.2 = 0.4 seconds, so the half-second delay lets the start button
  // follow it.
  Tweens::Scale(btnStart.get(), 1.2f, 0.3f).SetLoops(2, LoopType::Yoyo).SetDelay(0.5f);
}

void UIManager::BossDefeatedOff() {
  SetShown(bossDefeated, false);
  SetShown(panelBoss, false);
}

void UIManager::PanelBossOff() { SetShown(panelBoss, false); }

// Thunder that arrived outside the workshop: every purchase button and unlock offer follows the
// balance, and the dot lights while some level is affordable. The dot is never put out here.
void UIManager::WorkshopNotificationCheck() {
  UpgradeWorkshopPanel* workshop = UpgradeWorkshopPanel::instance.get();
  if (!workshop || !gm) return;
  workshop->RefreshForBalance();
  if (workshop->AnyAffordable()) SetShown(workshopNotify, true);
}

}  // namespace th
