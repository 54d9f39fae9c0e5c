#pragma once
// The screen manager: the home screen with its tabs, map chooser and figures,
// the run start, game speed and pause, both settings panels, the sound and
// haptic toggles, the end of a run (revive, game over, reward doubling, next),
// and the short notices that show an element, wait and hide it.
//
// What the scene must provide, by child position (the content builder follows
// this list):
//   panelUpgradeingame   child 0: the sliding upgrade content (a Widget; its
//                        anchored y is moved to -520 at start-up, to 0 at run
//                        start); child 1: shown once the content is in place.
//   btnHome, btnWorkshop, btnCards, btnMarket
//                        child 0: the tab's icon (an Image; homeBtnSelectDetector).
//   btnSoundToggle, btnSoundToggleHome, btnHapticToggle, btnHapticToggleHome
//                        child 0: the toggle's icon (an Image; btnSoundSprite /
//                        btnHapticSprite).
//   btnMapRight          child 0: the map-switch hint of the tutorial (hidden
//                        in the scene; shown by the tutorial).
//   imgWaveCounters[i]   ten Images, each with its number Label as child 0.
//   btnPause             its own Image shows pauseplayIcon.
//   btnStart             its own Image shows playBtnStatusSprite; a Button.
//   btnOpenSettings, btnOpenSettingsHome
//                        turned about z when their panel opens.
//   txtWaveNotify, txtTime, txtCoinAmount and the other txt* fields: Labels on
//                        their own objects; imgWaveBar: a filled Image.
//   panelGameover        parent of the next button made from btnNextTemplate
//                        (a Button on the template's root).
//   panelLastChance      child 0 / child 3: the countdown label (written by the
//                        tower's health).
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace th {

class GameManager;
class UpgradeManager;
class PlayerHealth;

class UIManager : public Component {
 public:
  static inline Ref<UIManager> instance;

  UIManager() : Component(kFixedStep) {}

  // Speed steps: label and game speed of each value of timeIncreased.
  static constexpr int kSpeedSteps = 4;
  static constexpr float kSpeeds[kSpeedSteps] = {1.65f, 2.35f, 3.25f, 5.25f};
  static constexpr const char* kSpeedLabels[kSpeedSteps] = {"1x", "2x", "3x", "5x"};
  static constexpr const char* kPausedLabel = "0x";
  // Speed behind the game-over panel after ending the battle: nearly frozen.
  static constexpr float kEndBattleSpeed = 0.01f;
  // The last-chance countdown runs at this speed, whatever step the player chose.
  static constexpr float kLastChanceSpeed = 1.0f;
  static constexpr double kDoubledRewardShownSeconds = 1.5;
  // The settings buttons turn to these Euler angles, given in radians.
  static constexpr float kSettingsTurnRadians = -90.0f;
  // The unavailable-advertisement popup closes after this many seconds at most.
  static constexpr float kAdPopupSeconds = 1.5f;

  Ref<UpgradeManager> um;
  Ref<GameManager> gm;
  bool canVibrate = false;
  bool paused = false;
  int timeIncreased = 0;
  int soundValue = 0;   // 0 = sound on, 1 = off
  int hapticValue = 0;  // 0 = vibration on, 1 = off
  int mapViewIndex = 0;
  bool adNotLoadPopup = false;
  float adNotLoadPopupDuration = 0;

  // Panels.
  Ref<GameObject> panelHome, panelWorkshop, panelCards, panelMarket;
  Ref<GameObject> panelStart;
  Ref<GameObject> panelGame;
  Ref<GameObject> panelUpgradeingame;
  Ref<GameObject> panelSettingsIG, panelSettingsHome;
  Ref<GameObject> panelGameover;
  Ref<GameObject> panelLastChance;
  Ref<GameObject> panelBoss;
  Ref<GameObject> panelCloud;
  Ref<GameObject> panelHurt;
  Ref<GameObject> workshopNotify;
  Ref<GameObject> newMapUnlockedPopup;
  Ref<GameObject> adNotLoadedpopup;
  Ref<GameObject> mapLockImg;
  Ref<GameObject> bossComing;
  Ref<GameObject> bossDefeated;
  // The pause screen over the battle while the pause button holds the game, its resume button and
  // its way into the battle's settings.
  Ref<GameObject> panelPause, btnResume, btnPauseSettings;

  // Buttons.
  Ref<GameObject> btnStart;
  Ref<GameObject> btnHome, btnWorkshop, btnCards, btnMarket;
  Ref<GameObject> btnMapLeft, btnMapRight;
  Ref<GameObject> btnTimeDown, btnTimeUp, btnPause;
  Ref<GameObject> btnEarnDouble, btnNext, btnLastChance;
  Ref<GameObject> btnOpenSettings, btnCloseSettings, btnEndBattle, btnSoundToggle, btnHapticToggle;
  Ref<GameObject> btnOpenSettingsHome, btnCloseSettingsHome, btnSoundToggleHome, btnHapticToggleHome;
  // The next button created on the game-over panel.
  const Template* btnNextTemplate = nullptr;

  // Sprites, two each.
  std::vector<std::string> homeBtnSelectDetector;  // [0] tab not selected, [1] selected
  std::vector<std::string> pauseplayIcon;          // [0] running, [1] paused
  std::vector<std::string> playBtnStatusSprite;    // [0] map playable, [1] locked
  std::vector<std::string> btnSoundSprite;         // [0] on, [1] off
  std::vector<std::string> btnHapticSprite;        // [0] on, [1] off

  // Labels of the run and the home screen.
  Ref<GameObject> txtCoinAmount, txtThunderAmount, txtGemAmount;
  Ref<GameObject> txtThunderAmountHome, txtGemAmountHome;
  Ref<GameObject> txtWaveCount, txtWaveNotify, txtTime;
  Ref<GameObject> imgWaveBar;
  Ref<GameObject> txtHealthAmount;

  // Maps and statistics of the home screen.
  Ref<GameObject> txtMapName, txtMaxWave, txtUnlocksAtWave;
  std::vector<Ref<GameObject>> imgWaveCounters;
  Ref<GameObject> txtPlayerDamage, txtPlayerRegen, txtPlayerThunder, txtEnemyDamage, txtEnemyHealth;

  // The game-over statistics.
  Ref<GameObject> txttimeSurvived, txtwaveSurvived;
  Ref<GameObject> txtkillFigh, txtkillTank, txtkillShot, txtkillSnip, txtkillShie, txtkillBoss;
  Ref<GameObject> txtGameoverThunderAmount, txtGameoverGemAmount;
  // The game-over panel's banner for a run that went further than its map's best; its label is child 0.
  Ref<GameObject> newBestWave;

  const char* ClassName() const override { return "UIManager"; }
  void Awake() override;
  void Start() override;
  // The safety timer of the unavailable-advertisement popup.
  void FixedUpdate() override;

  // Home screen and run start.
  void BtnStartGame();
  void BtnOpenHome();
  void BtnOpenWorkshop();
  void BtnOpenCards();
  void BtnOpenShop();

  // Speed and pause.
  void BtnTimeUp();
  void BtnTimeDown();
  void BtnPause();

  // Settings.
  void BtnOpenSettingsIG();
  void BtnCloseSettingsIG();
  void BtnOpenSettings();
  void BtnCloseSettings();
  void BtnSoundHome();
  void BtnSoundIG();
  void BtnHapticHome();
  void BtnHapticIG();
  void CheckSoundIG();
  void CheckHapticIG();

  // End of the run.
  void BtnLastChanceCallback();
  void OnFinishAds2ndChance(bool Success);
  // Game over: after 1.5 real seconds when the tower fell (death), at once when
  // the battle was ended. Others start it through StartGameover.
  Routine OpenGameover(bool death);
  void StartGameover(bool death);
  // True once the game-over screen is on its way, however the run ended: the run is over and
  // nothing of it can be revived.
  bool GameoverStarted() const { return gameoverStarted_; }
  // True while the tower is down and its last-chance countdown runs.
  bool LastChanceRunning() const;
  void BtnEndBattle();
  void BtnEarn2X();
  void OnFinishAds2XReward(bool Success);
  // After a watched doubling: the doubled amounts stay on the game-over panel for
  // kDoubledRewardShownSeconds real seconds, then the visit ends (unless the next button ended it).
  Routine LeaveAfterDoubling();
  void BtnNext();
  void OpenBtnNext();

  // Maps and statistics.
  void GetMapStat(bool start);
  void GetCurrentMapStats();
  void BtnLeftMap();
  void BtnRightMap();
  void GetWaveCounterStat();
  void GetPlayerEnemyStats();
  Routine NewMapUnlockPopup();

  // Notices: start with StartRoutine(...) on this manager.
  Routine WaveNotify();
  Routine BossEntry();
  Routine BossDefeated();
  Routine HurtPanel();
  Routine AdnotLoadedPopup();
  Routine Cloud();
  Routine StartPanelAnimation();
  void BossDefeatedOff();
  void PanelBossOff();
  // Lights the workshop tab's notice dot when the thunder balance buys a workshop level, and turns
  // the affordable defence and utility purchase buttons back on. Never hides the dot.
  void WorkshopNotificationCheck();
  // Starts the unavailable-advertisement popup, as every refused advertisement does.
  void ShowAdNotLoaded();

 private:
  enum class Tab { Home, Workshop, Cards, Market };
  void OpenTab(Tab tab);
  // Sets the game speed and label of the current speed step (the countdown's speed while the
  // last chance runs).
  void ApplySpeedStep();
  // Leaves the pause: the pause button shows its running image again.
  void ClearPause();
  // The pause screen stands only for the pause button's own pause; the settings have their panel.
  void ShowPauseScreen(bool shown);
  void SetSoundOn(bool on, const Ref<GameObject>& toggle);
  void SetHapticOn(bool on, const Ref<GameObject>& toggle);
  void TurnSettingsButton(const Ref<GameObject>& button, bool open);
  void TapFeedback();
  // The game-over banner of a new best wave, when the run made one.
  void ShowNewBestWave();
  // The map shown on the home screen: its name and best wave.
  void ShowMapRecord(int map);
  PlayerHealth* Tower() const;

  // The game-over routine runs once per scene, however the run ended.
  bool gameoverStarted_ = false;
  // The next button has asked for the reload: the scene ends with this frame.
  bool leaving_ = false;
};

}  // namespace th
