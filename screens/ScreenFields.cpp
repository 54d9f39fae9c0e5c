// The screens' fields and operations, by name.
#include "screens/ScreenFields.h"

#include "platform/FieldRegistry.h"
#include "run/GameManager.h"
#include "screens/CameraOrbit.h"
#include "screens/ClosePanel.h"
#include "screens/Rotate.h"
#include "screens/ScrollTexture.h"
#include "screens/TutorialManager.h"
#include "screens/UIManager.h"
#include "upgrades/UpgradeManager.h"

namespace th {
namespace {

// UIManager and TutorialManager each keep a static instance and use TH_CLASS; the components
// further down have none, and their TH_SCENE_CLASS is given the game loop as well. A member added
// to the class can be named by scripts only once it has a line here.
void RegisterUIManager(FieldRegistry& r) {
  TH_CLASS(r, UIManager);
  TH_FIELD(r, UIManager, um);
  TH_FIELD(r, UIManager, gm);
  TH_FIELD(r, UIManager, canVibrate);
  TH_FIELD(r, UIManager, paused);
  TH_FIELD(r, UIManager, timeIncreased);
  TH_FIELD(r, UIManager, soundValue);
  TH_FIELD(r, UIManager, hapticValue);
  TH_FIELD(r, UIManager, mapViewIndex);
  // Not the same member as `adNotLoadedpopup` among the panels below; only the spelling tells them
  // apart.
  TH_FIELD(r, UIManager, adNotLoadPopup);
  TH_FIELD(r, UIManager, adNotLoadPopupDuration);

  // References to scene objects, which a scene may leave unset: the run tests' scene fills only
  // `panelBoss`, `bossComing` and `newMapUnlockedPopup` of this group.
  TH_FIELD(r, UIManager, panelHome);
  TH_FIELD(r, UIManager, panelWorkshop);
  TH_FIELD(r, UIManager, panelCards);
  TH_FIELD(r, UIManager, panelMarket);
  TH_FIELD(r, UIManager, panelStart);
  TH_FIELD(r, UIManager, panelGame);
  TH_FIELD(r, UIManager, panelUpgradeingame);
  TH_FIELD(r, UIManager, panelSettingsIG);
  TH_FIELD(r, UIManager, panelSettingsHome);
  TH_FIELD(r, UIManager, panelGameover);
  TH_FIELD(r, UIManager, panelLastChance);
  TH_FIELD(r, UIManager, panelBoss);
  TH_FIELD(r, UIManager, panelCloud);
  TH_FIELD(r, UIManager, panelHurt);
  TH_FIELD(r, UIManager, workshopNotify);
  TH_FIELD(r, UIManager, newMapUnlockedPopup);
  TH_FIELD(r, UIManager, adNotLoadedpopup);
  TH_FIELD(r, UIManager, mapLockImg);
  TH_FIELD(r, UIManager, bossComing);
  TH_FIELD(r, UIManager, bossDefeated);

  TH_FIELD(r, UIManager, btnStart);
  TH_FIELD(r, UIManager, btnHome);
  TH_FIELD(r, UIManager, btnWorkshop);
  TH_FIELD(r, UIManager, btnCards);
  TH_FIELD(r, UIManager, btnMarket);
  TH_FIELD(r, UIManager, btnMapLeft);
  // TutorialManager shows this button's child 0 as the pending map hint, so the hint must stay its
  // first child.
  TH_FIELD(r, UIManager, btnMapRight);
  TH_FIELD(r, UIManager, btnTimeDown);
  TH_FIELD(r, UIManager, btnTimeUp);
  TH_FIELD(r, UIManager, btnPause);
  TH_FIELD(r, UIManager, btnEarnDouble);
  TH_FIELD(r, UIManager, btnNext);
  TH_FIELD(r, UIManager, btnLastChance);
  TH_FIELD(r, UIManager, btnOpenSettings);
  TH_FIELD(r, UIManager, btnCloseSettings);
  TH_FIELD(r, UIManager, btnEndBattle);
  TH_FIELD(r, UIManager, btnSoundToggle);
  TH_FIELD(r, UIManager, btnHapticToggle);
  TH_FIELD(r, UIManager, btnOpenSettingsHome);
  TH_FIELD(r, UIManager, btnCloseSettingsHome);
  TH_FIELD(r, UIManager, btnSoundToggleHome);
  TH_FIELD(r, UIManager, btnHapticToggleHome);

  TH_FIELD(r, UIManager, homeBtnSelectDetector);
  TH_FIELD(r, UIManager, pauseplayIcon);
  TH_FIELD(r, UIManager, playBtnStatusSprite);
  TH_FIELD(r, UIManager, btnSoundSprite);
  TH_FIELD(r, UIManager, btnHapticSprite);

  // These hold the object that carries the Label, not the text itself; a reader has to go on to
  // the component.
  TH_FIELD(r, UIManager, txtCoinAmount);
  TH_FIELD(r, UIManager, txtThunderAmount);
  TH_FIELD(r, UIManager, txtGemAmount);
  TH_FIELD(r, UIManager, txtThunderAmountHome);
  TH_FIELD(r, UIManager, txtGemAmountHome);
  TH_FIELD(r, UIManager, txtWaveCount);
  TH_FIELD(r, UIManager, txtWaveNotify);
  TH_FIELD(r, UIManager, txtTime);
  // The object with the bar's Image component, not a number.
  TH_FIELD(r, UIManager, imgWaveBar);
  TH_FIELD(r, UIManager, txtHealthAmount);

  TH_FIELD(r, UIManager, txtMapName);
  TH_FIELD(r, UIManager, txtMaxWave);
  TH_FIELD(r, UIManager, txtUnlocksAtWave);
  TH_FIELD(r, UIManager, imgWaveCounters);
  TH_FIELD(r, UIManager, txtPlayerDamage);
  TH_FIELD(r, UIManager, txtPlayerRegen);
  TH_FIELD(r, UIManager, txtPlayerThunder);
  TH_FIELD(r, UIManager, txtEnemyDamage);
  TH_FIELD(r, UIManager, txtEnemyHealth);

  // The macro is given nothing but the member's identifier, so irregular spellings such as
  // `txttimeSurvived` and `txtkillFigh` must match the class exactly. Renaming a member also means
  // changing the scripts that name it.
  TH_FIELD(r, UIManager, txttimeSurvived);
  TH_FIELD(r, UIManager, txtwaveSurvived);
  TH_FIELD(r, UIManager, txtkillFigh);
  TH_FIELD(r, UIManager, txtkillTank);
  TH_FIELD(r, UIManager, txtkillShot);
  TH_FIELD(r, UIManager, txtkillSnip);
  TH_FIELD(r, UIManager, txtkillShie);
  TH_FIELD(r, UIManager, txtkillBoss);
  TH_FIELD(r, UIManager, txtGameoverThunderAmount);
  TH_FIELD(r, UIManager, txtGameoverGemAmount);

  TH_OP(r, UIManager, BtnStartGame);
  TH_OP(r, UIManager, BtnOpenHome);
  TH_OP(r, UIManager, BtnOpenWorkshop);
  TH_OP(r, UIManager, BtnOpenCards);
  TH_OP(r, UIManager, BtnOpenShop);
  TH_OP(r, UIManager, BtnTimeUp);
  TH_OP(r, UIManager, BtnTimeDown);
  TH_OP(r, UIManager, BtnPause);
  TH_OP(r, UIManager, BtnOpenSettingsIG);
  TH_OP(r, UIManager, BtnCloseSettingsIG);
  TH_OP(r, UIManager, BtnOpenSettings);
  TH_OP(r, UIManager, BtnCloseSettings);
  TH_OP(r, UIManager, BtnSoundHome);
  TH_OP(r, UIManager, BtnSoundIG);
  TH_OP(r, UIManager, BtnHapticHome);
  TH_OP(r, UIManager, BtnHapticIG);
  TH_OP(r, UIManager, CheckSoundIG);
  TH_OP(r, UIManager, CheckHapticIG);
  TH_OP(r, UIManager, BtnLastChanceCallback);
  TH_OP(r, UIManager, OnFinishAds2ndChance);
  TH_OP(r, UIManager, StartGameover);
  TH_OP(r, UIManager, BtnEndBattle);
  TH_OP(r, UIManager, BtnEarn2X);
  TH_OP(r, UIManager, OnFinishAds2XReward);
  TH_OP(r, UIManager, BtnNext);
  TH_OP(r, UIManager, OpenBtnNext);
  TH_OP(r, UIManager, GetMapStat);
  TH_OP(r, UIManager, GetCurrentMapStats);
  TH_OP(r, UIManager, BtnLeftMap);
  TH_OP(r, UIManager, BtnRightMap);
  TH_OP(r, UIManager, GetWaveCounterStat);
  TH_OP(r, UIManager, GetPlayerEnemyStats);
  TH_OP(r, UIManager, BossDefeatedOff);
  TH_OP(r, UIManager, WorkshopNotificationCheck);
  TH_OP(r, UIManager, PanelBossOff);
  // Routines have a macro of their own. A method that turns from a plain operation into a routine,
  // or back, must change macro here too.
  TH_ROUTINE(r, UIManager, WaveNotify);
  TH_ROUTINE(r, UIManager, BossEntry);
  TH_ROUTINE(r, UIManager, BossDefeated);
  TH_ROUTINE(r, UIManager, HurtPanel);
  TH_ROUTINE(r, UIManager, AdnotLoadedPopup);
  TH_ROUTINE(r, UIManager, Cloud);
  TH_ROUTINE(r, UIManager, StartPanelAnimation);
  TH_ROUTINE(r, UIManager, NewMapUnlockPopup);
  TH_ROUTINE(r, UIManager, OpenGameover);
  TH_OP(r, UIManager, ShowAdNotLoaded);
}

// `Advance` is not listed. It is the method that writes the new step to the save, so changing
// `tutorialLevel` alone lasts only until the stored step is read again.
void RegisterTutorialManager(FieldRegistry& r) {
  TH_CLASS(r, TutorialManager);
  TH_FIELD(r, TutorialManager, tutKey);
  // Clamped to 0..`kLastStep` when it is read from the save. A step at or past the end of
  // `tutObjects` is valid and shows nothing.
  TH_FIELD(r, TutorialManager, tutorialLevel);
  // Indexed by step, so the order of the objects is the order of the tutorial.
  TH_FIELD(r, TutorialManager, tutObjects);
  TH_FIELD(r, TutorialManager, canShowMapTutKey);
  // 1 while the map hint is pending. It is tested once, in `Start`, right after being read from
  // the save, so a later change does not bring up the hint by itself.
  TH_FIELD(r, TutorialManager, canShowMapTut);
  // Shows the object of the current step without moving the step on.
  TH_OP(r, TutorialManager, ShowNextTut);
  // Takes the index to hide, which need not be the current step; an index out of range is ignored.
  TH_OP(r, TutorialManager, HidePrevTut);
}

// The camera and touch components the scene holds once. The tap detector's ray
// and hit are geometry, which scripts do not read; they see what a tap did.
void RegisterTouchComponents(FieldRegistry& r, GameLoop& loop) {
  TH_SCENE_CLASS(r, loop, CameraOrbit);
  TH_FIELD(r, CameraOrbit, target);
  // Can be below `distanceMin` for a while: a collider in the way shortens it after the clamp, and
  // the next drag step or turn clamps it again.
  TH_FIELD(r, CameraOrbit, distance);
  TH_FIELD(r, CameraOrbit, xSpeed);
  TH_FIELD(r, CameraOrbit, distanceMin);
  TH_FIELD(r, CameraOrbit, distanceMax);
  // The yaw in degrees. `Start` takes it from the object's own rotation, and it then grows or
  // shrinks without wrapping at 360.
  TH_FIELD(r, CameraOrbit, x);
  // True only during a drag; a tap that begins and ends within one frame leaves it false.
  TH_FIELD(r, CameraOrbit, orbitable);
  // Filled in `Start`, and null when the object has no physics body.
  TH_FIELD(r, CameraOrbit, rigidbody);
  TH_SCENE_CLASS(r, loop, ScrollTexture);
  TH_FIELD(r, ScrollTexture, scrollSpeed);
  TH_FIELD(r, ScrollTexture, mesh);
  TH_FIELD(r, ScrollTexture, isX);
  // `Update` already calls this each frame, so a call by name comes on top of the frame's own.
  TH_OP(r, ScrollTexture, scroll);
  using Kestrum::Visual::Rotate;
  TH_SCENE_CLASS(r, loop, Rotate);
  // Only the factor is listed, not `eulerAngles`: a speed of 0 stops the turning and a negative
  // one reverses it, while the axis stays out of reach.
  TH_FIELD(r, Rotate, speed);
}

}  // namespace

// Needs the loop because some of these components are looked up in a scene.
void RegisterScreenFields(FieldRegistry& r, GameLoop& loop) {
  RegisterUIManager(r);
  RegisterTutorialManager(r);
  // Created popups carry it; scripts reach the first one in the scene.
  TH_SCENE_CLASS(r, loop, ClosePanel);
  // `onClosed` is a C++ callback and is not listed, but closing by name still runs it.
  TH_FIELD(r, ClosePanel, btnClose);
  // Takes the same path as the close button. A second call on the same popup returns at once, so
  // the next popup in a queue comes up only once.
  TH_OP(r, ClosePanel, DestroyPanel);
  RegisterTouchComponents(r, loop);
}

}  // namespace th
