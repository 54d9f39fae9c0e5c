// The screen manager as the player drives it: speed steps and pause with the
// settings panels, the run start, the tabs and tutorial steps, the map chooser
// and its figures, the end of a run and the notices with their real or game
// waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/tests/ScreenRig.h"

using namespace th;
using th::test::ScreenRig;

namespace {

// Drives the screen manager through its button operations, or by pressing the button objects, and
// then reads back labels, sprites, visibility, speed, saved values and sound counts. The fixture
// loads a scene before each test body. Tests that must put something in the save first build their
// own ScreenRig and call Load themselves, because loading is when the save is read. Time moves
// only through the rig, in real seconds, so a game wait is divided by the current speed: one game
// second at the first step's 1.65 takes about 0.61 real seconds.
struct UIManagerTest : ::testing::Test {
  ScreenRig rig;
  void SetUp() override { rig.Load(); }
  UIManager& ui() { return rig.ui(); }
};

}  // namespace

// ------------------------------------------------------------------ speed and pause

TEST_F(UIManagerTest, SpeedStepsGoUpAndDownWithinTheTable) {
  EXPECT_FLOAT_EQ(rig.speed(), 1.65f) << "the home screen runs at the first step";
  ui().BtnTimeDown();
  EXPECT_EQ(ui().timeIncreased, 0) << "down from 1x changes nothing";
  EXPECT_FLOAT_EQ(rig.speed(), 1.65f);

  // The labels are nominal: 2x runs at 2.35, not at twice the first step's 1.65. The last row
  // repeats 5x for a press at the top of the table.
  struct Step {
    const char* label;
    float speed;
  } ups[] = {{"2x", 2.35f}, {"3x", 3.25f}, {"5x", 5.25f}, {"5x", 5.25f}};
  for (const Step& s : ups) {
    ui().BtnTimeUp();
    EXPECT_EQ(ScreenRig::Text(ui().txtTime), s.label);
    EXPECT_FLOAT_EQ(rig.speed(), s.speed);
  }
  EXPECT_EQ(ui().timeIncreased, 3) << "a fourth press changes nothing";

  // One step down from 3 gives 3x. Had the ignored fourth press been counted, this press would
  // only come back to 5x.
  ui().BtnTimeDown();
  EXPECT_EQ(ScreenRig::Text(ui().txtTime), "3x");
  EXPECT_FLOAT_EQ(rig.speed(), 3.25f);
}

TEST_F(UIManagerTest, PauseStopsTheGameAndResumesAtTheSameStep) {
  ui().BtnTimeUp();
  ui().BtnPause();
  EXPECT_TRUE(ui().paused);
  // Compared exactly, because a paused game must stand still. The nearly frozen 0.01 of an ended
  // battle would not do here.
  EXPECT_EQ(rig.speed(), 0.0f);
  EXPECT_EQ(ScreenRig::Text(ui().txtTime), "0x");
  EXPECT_EQ(ScreenRig::Sprite(ui().btnPause), "play");
  EXPECT_EQ(ui().timeIncreased, 1) << "pausing never changes the step";

  // The second press has only timeIncreased to go by, so the step has to survive the pause: step 1
  // gives 2.35 and 2x again.
  ui().BtnPause();
  EXPECT_FALSE(ui().paused);
  EXPECT_FLOAT_EQ(rig.speed(), 2.35f);
  EXPECT_EQ(ScreenRig::Text(ui().txtTime), "2x");
  EXPECT_EQ(ScreenRig::Sprite(ui().btnPause), "pause");
}

// The press does two things at once: it ends the pause and moves from step 0 to step 1. Merely
// resuming would give 1.65.
TEST_F(UIManagerTest, SpeedUpWhilePausedUnpausesAtTheNextStep) {
  ui().BtnPause();
  ui().BtnTimeUp();
  EXPECT_FALSE(ui().paused);
  EXPECT_FLOAT_EQ(rig.speed(), 2.35f);
  EXPECT_EQ(ScreenRig::Text(ui().txtTime), "2x");
  EXPECT_EQ(ScreenRig::Sprite(ui().btnPause), "pause");
}

// There is one paused flag for both the pause button and the settings. Closing the settings clears
// it even when the pause button had set it first, so the image on the button is no sign of whether
// the game is paused.
TEST_F(UIManagerTest, SettingsOverAPauseResumeTheGameButKeepThePausedImage) {
  ui().BtnTimeUp();
  ui().BtnPause();
  ui().BtnOpenSettingsIG();
  EXPECT_TRUE(ScreenRig::Shown(ui().panelSettingsIG));
  EXPECT_EQ(rig.speed(), 0.0f);
  EXPECT_EQ(ScreenRig::Text(ui().txtTime), "0x") << "the label stays as it was";

  ui().BtnCloseSettingsIG();
  EXPECT_FALSE(ScreenRig::Shown(ui().panelSettingsIG));
  EXPECT_FALSE(ui().paused);
  EXPECT_FLOAT_EQ(rig.speed(), 2.35f);
  EXPECT_EQ(ScreenRig::Text(ui().txtTime), "2x");
  EXPECT_EQ(ScreenRig::Sprite(ui().btnPause), "play") << "the pause image is left alone";

  ui().BtnPause();
  EXPECT_TRUE(ui().paused) << "the next press pauses";
  EXPECT_EQ(rig.speed(), 0.0f);
}

// The pause screen stands for the pause button's pause alone: every way out of that pause takes it
// away, and the settings' own pause never shows it.
TEST_F(UIManagerTest, ThePauseScreenShowsExactlyWhileThePauseButtonHoldsTheGame) {
  struct Case {
    const char* way;
    // A plain function pointer is enough, since the lambdas below capture nothing and get the
    // manager as their argument.
    void (*leave)(UIManager&);
    // True for the two ways into the settings: the pause screen goes, but the game stays paused
    // under the settings panel.
    bool pausedAfter;
  };
  const Case cases[] = {
      {"the resume button", [](UIManager& u) { ScreenRig::Press(u.btnResume); }, false},
      {"the pause button again", [](UIManager& u) { u.BtnPause(); }, false},
      {"speed up", [](UIManager& u) { u.BtnTimeUp(); }, false},
      {"speed down", [](UIManager& u) { u.BtnTimeDown(); }, false},
      {"the settings", [](UIManager& u) { u.BtnOpenSettingsIG(); }, true},
      {"the pause screen's settings", [](UIManager& u) { ScreenRig::Press(u.btnPauseSettings); }, true},
  };
  // The cases share one scene, so each has to put it back to step 0, running and without panels,
  // before the next begins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    ui().BtnTimeUp();  // step 1, so that speed down has a step to go to
    EXPECT_FALSE(ScreenRig::Shown(ui().panelPause));
    ui().BtnPause();
    EXPECT_TRUE(ScreenRig::Shown(ui().panelPause));
    EXPECT_EQ(ScreenRig::Text(ui().txtTime), "0x") << "the speed label keeps its own word for it";
    c.leave(ui());
    EXPECT_FALSE(ScreenRig::Shown(ui().panelPause));
    EXPECT_EQ(ui().paused, c.pausedAfter);
    // Closing the settings also ends the pause they kept, so the next case starts with a running
    // game.
    if (ScreenRig::Shown(ui().panelSettingsIG)) ui().BtnCloseSettingsIG();
    // Two presses cover the highest step a case can leave: speed up ends at step 2, which goes 2,
    // 1, 0. From step 1 or 0 the spare presses change nothing.
    ui().BtnTimeDown();
    ui().BtnTimeDown();
  }
  // Here the settings open over a running game, with no earlier press of the pause button.
  ui().BtnOpenSettingsIG();
  EXPECT_TRUE(ui().paused);
  EXPECT_FALSE(ScreenRig::Shown(ui().panelPause)) << "the settings panel is the screen of its own pause";
}

TEST_F(UIManagerTest, TheResumeButtonPlaysOnAtTheStepsSpeed) {
  ui().BtnTimeUp();
  ui().BtnTimeUp();
  ui().BtnPause();
  EXPECT_EQ(rig.speed(), 0.0f);
  // Goes through the button object instead of an operation of the manager, so the button's binding
  // is tested along with the resume itself.
  ScreenRig::Press(ui().btnResume);
  EXPECT_FALSE(ui().paused);
  EXPECT_FLOAT_EQ(rig.speed(), 3.25f);
  EXPECT_EQ(ScreenRig::Text(ui().txtTime), "3x");
  EXPECT_EQ(ScreenRig::Sprite(ui().btnPause), "pause");
}

TEST_F(UIManagerTest, SettingsButtonsTurnByMinusNinetyRadiansEvenWhilePaused) {
  ui().BtnOpenSettingsIG();
  EXPECT_EQ(rig.speed(), 0.0f);
  // The speed is 0 here, so a turn counted in game time would never move. The expected angle comes
  // from adding 15 full turns, 5400 degrees, to -5156.62.
  rig.Advance(0.3);
  // -90 radians is -5156.62 degrees: 243.38 once normalised.
  EXPECT_NEAR(ui().btnOpenSettings->eulerAngles().z, 243.38f, 0.05f);
  ui().BtnCloseSettingsIG();
  rig.Advance(0.3);
  Vec3 e = ui().btnOpenSettings->eulerAngles();
  // An angle back at rest may read just under 360 as well as just over 0. For 359.98 the smaller
  // of 359.98 and 0.02 is taken, which passes.
  EXPECT_NEAR(std::min(e.z, 360.0f - e.z), 0.0f, 0.05f);
}

// ------------------------------------------------------------------ run start

TEST_F(UIManagerTest, StartingARunSwitchesToTheBattleScreens) {
  rig.Advance(0.7);  // the start area shows after a game second
  ASSERT_TRUE(ScreenRig::Shown(ui().panelHome));
  ASSERT_FALSE(ScreenRig::Shown(ui().panelGame));
  ASSERT_TRUE(ScreenRig::Shown(rig.gm().lobbyDemoGun));
  ASSERT_FALSE(ScreenRig::Shown(rig.gm().mainGun));
  // Counted before the press, so that only the sound of this start is measured.
  int64_t startSounds = rig.engine.audio.CountOf("gameStart");

  ScreenRig::Press(ui().btnStart);

  EXPECT_TRUE(rig.gm().isGameStart);
  EXPECT_TRUE(rig.engine.ads.bannerShown());
  EXPECT_FALSE(ScreenRig::Shown(ui().panelStart));
  EXPECT_TRUE(ScreenRig::Shown(ui().panelGame));
  EXPECT_TRUE(ScreenRig::Shown(ui().panelUpgradeingame));
  EXPECT_FALSE(ScreenRig::Shown(rig.gm().lobbyDemoGun));
  EXPECT_TRUE(ScreenRig::Shown(rig.gm().mainGun));
  EXPECT_TRUE(ScreenRig::Shown(ui().panelCloud));
  EXPECT_EQ(rig.engine.audio.CountOf("gameStart"), startSounds + 1);

  // The upgrade content slides in over 2 game seconds; its top element waits for it.
  GameObject* content = ui().panelUpgradeingame->GetChild(0);
  GameObject* top = ui().panelUpgradeingame->GetChild(1);
  EXPECT_FLOAT_EQ(content->GetComponent<Widget>()->anchoredPosition.y, -520.0f);
  EXPECT_FALSE(top->activeSelf());
  // This is 1.9 game seconds at speed 1.65, just short of the slide's end. The 0.2 real seconds
  // that follow add 0.33 more and pass the 2 second mark.
  rig.Advance(1.9 / 1.65);
  EXPECT_FALSE(top->activeSelf());
  rig.Advance(0.2);
  EXPECT_FLOAT_EQ(content->GetComponent<Widget>()->anchoredPosition.y, 0.0f);
  EXPECT_TRUE(top->activeSelf());
}

TEST(UIManagerRunStart, SavesTheMapAndSetsItsSpawnDelay) {
  ScreenRig rig;
  // Stored before Load, so that the scene opens on map 1 and one press of the right arrow reaches
  // map 2.
  rig.engine.save.SetInt("currentMapIndexKey", 1);
  rig.Load();
  rig.ui().BtnRightMap();  // browse on to map 2
  ASSERT_EQ(rig.gm().currentMapIndex, 2);
  // The fallback of -1 is no map index, so a missing key cannot pass for a saved one.
  EXPECT_EQ(rig.engine.save.GetInt("currentMapIndexKey", -1), 1) << "browsing alone saves nothing";
  rig.ui().BtnStartGame();
  EXPECT_EQ(rig.engine.save.GetInt("currentMapIndexKey", -1), 2);
  EXPECT_FLOAT_EQ(EnemySpawner::instance->spawnDelayMax, 2.0f);
}

TEST(UIManagerRunStart, ShowsTheSoundChoiceOfTheHomeScreenOnTheBattleToggles) {
  ScreenRig rig;
  rig.Load();
  rig.ui().BtnSoundHome();
  rig.ui().BtnHapticHome();
  EXPECT_EQ(ScreenRig::Sprite(rig.ui().btnSoundToggleHome->GetChild(0)), "soundOff");
  // The two sets of toggles are separate objects. A press on the home screen repaints its own at
  // once, while the battle toggles catch up in BtnStartGame.
  EXPECT_NE(ScreenRig::Sprite(rig.ui().btnSoundToggle->GetChild(0)), "soundOff") << "not until the run starts";
  rig.ui().BtnStartGame();
  EXPECT_EQ(ScreenRig::Sprite(rig.ui().btnSoundToggle->GetChild(0)), "soundOff");
  EXPECT_EQ(ScreenRig::Sprite(rig.ui().btnHapticToggle->GetChild(0)), "hapticOff");
  EXPECT_FALSE(rig.sound().canPlaySound);
  EXPECT_FALSE(ScreenRig::Shown(rig.sound().bgSound));

  // The next visit starts with sound and vibration on again.
  rig.ui().BtnNext();
  // The reload happens at the end of the frame, so one frame has to pass before the new scene's
  // manager can be read.
  rig.Frames(1);
  // A soundValue of 0 stands for sound on.
  EXPECT_EQ(rig.ui().soundValue, 0);
  EXPECT_TRUE(rig.ui().canVibrate);
  EXPECT_TRUE(rig.sound().canPlaySound);
}

TEST(UIManagerTutorial, TheTabsAndTheRunStartAdvanceOnlyTheirOwnStep) {
  // A press moves the tutorial on only from the step it belongs to: the run start from 0, the
  // workshop from 1, the cards from 3. The other rows press a tab or start a run at a different
  // step and expect the number to stay.
  struct Case {
    int stored;
    void (UIManager::*press)();
    int expected;
    int hidden;  // hint hidden by the press, -1 for none
    int shown;   // hint shown after the press
  } cases[] = {
      {0, &UIManager::BtnStartGame, 1, -1, 0},  // step 1's hint waits for the next load
      {1, &UIManager::BtnOpenWorkshop, 2, 1, 2},
      {3, &UIManager::BtnOpenCards, 4, 3, 4},
      {2, &UIManager::BtnOpenWorkshop, 2, -1, 2},
      {1, &UIManager::BtnOpenCards, 1, -1, 1},
      {4, &UIManager::BtnOpenCards, 4, -1, 4},
      {2, &UIManager::BtnStartGame, 2, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored step " + std::to_string(c.stored) + " expected " + std::to_string(c.expected));
    // A new rig for each case, because the stored step is taken up during Load.
    ScreenRig rig;
    rig.engine.save.SetInt("tutkey", c.stored);
    rig.Load();
    (rig.ui().*c.press)();
    EXPECT_EQ(rig.tutorial().tutorialLevel, c.expected);
    // The save has to agree with the live step, or the next scene load would bring back an earlier
    // hint.
    EXPECT_EQ(rig.engine.save.GetInt("tutkey", -1), c.expected);
    if (c.hidden >= 0) {
      EXPECT_FALSE(ScreenRig::Shown(rig.tutorial().tutObjects[c.hidden]));
    }
    EXPECT_TRUE(ScreenRig::Shown(rig.tutorial().tutObjects[c.shown]));
  }
}

TEST(UIManagerTutorial, AStoredStepShowsItsHintAndOneBeyondTheHintsShowsNone) {
  struct Case {
    int stored;
    int hints;
    // The stored step is held between 0 and the number of hints. With 5 hints, 9 becomes 5 and -4
    // becomes 0. Step 5 is allowed but has no hint, since the hints are numbered 0 to 4.
    int level;  // after the clamp
    int shown;  // -1: no hint shown
  } cases[] = {{0, 5, 0, 0}, {3, 5, 3, 3}, {5, 5, 5, -1}, {9, 5, 5, -1}, {-4, 5, 0, 0}, {4, 6, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    ScreenRig rig;
    // Both the number of hints and the stored step go in before Load; afterwards the level is
    // already clamped.
    rig.tutorialHints = c.hints;
    rig.engine.save.SetInt("tutkey", c.stored);
    rig.Load();
    EXPECT_EQ(rig.tutorial().tutorialLevel, c.level);
    // Compares every hint, so a second one left showing fails as well as a missing one.
    for (int i = 0; i < c.hints; ++i) EXPECT_EQ(ScreenRig::Shown(rig.tutorial().tutObjects[i]), i == c.shown) << i;
  }
}

TEST_F(UIManagerTest, ATabShowsItsPanelAndMarksItsButton) {
  ui().BtnOpenCards();
  rig.Advance(0.2);
  EXPECT_TRUE(ScreenRig::Shown(ui().panelCards));
  // The three other tab panels have to be hidden too, so that one tab's content never lies over
  // another's.
  for (const Ref<GameObject>* p : {&ui().panelHome, &ui().panelWorkshop, &ui().panelMarket}) {
    EXPECT_FALSE(ScreenRig::Shown(*p));
  }
  EXPECT_EQ(ScreenRig::Sprite(ui().btnCards->GetChild(0)), "tabOn");
  EXPECT_EQ(ScreenRig::Sprite(ui().btnHome->GetChild(0)), "tabOff");
  EXPECT_FLOAT_EQ(ui().btnCards->localScale().x, 1.15f);
  EXPECT_FLOAT_EQ(ui().btnHome->localScale().x, 1.0f);
}

// ------------------------------------------------------------------ maps and figures

TEST_F(UIManagerTest, AFreshInstallOffersMapZeroAndShowsMapOneLocked) {
  EXPECT_EQ(ScreenRig::Text(ui().txtMapName), "地图0");
  // The label counts from one: with no record saved it reads 1, and a saved 14 reads 15.
  EXPECT_EQ(ScreenRig::Text(ui().txtMaxWave), "最佳波次：1");
  EXPECT_FALSE(ScreenRig::Shown(ui().mapLockImg));
  EXPECT_TRUE(ButtonOf(ui().btnStart)->interactable);
  EXPECT_EQ(ScreenRig::Sprite(ui().btnStart), "playable");

  ui().BtnRightMap();
  EXPECT_EQ(ui().mapViewIndex, 1);
  // Browsing changes the current map and its objects in the scene at once, even to a locked map.
  // Only the start button holds the player back.
  EXPECT_EQ(rig.gm().currentMapIndex, 1);
  EXPECT_TRUE(ScreenRig::Shown(rig.gm().mapObjects[1]));
  EXPECT_FALSE(ScreenRig::Shown(rig.gm().mapObjects[0]));
  EXPECT_TRUE(ScreenRig::Shown(ui().mapLockImg));
  EXPECT_FALSE(ButtonOf(ui().btnStart)->interactable);
  EXPECT_EQ(ScreenRig::Sprite(ui().btnStart), "locked");
  EXPECT_TRUE(ScreenRig::Shown(ui().txtUnlocksAtWave));
  EXPECT_EQ(ScreenRig::Text(ui().txtUnlocksAtWave), "解锁于波次：10");
}

TEST_F(UIManagerTest, TheArrowsStopAtTheEndsWithoutSoundOrVibration) {
  // The counts before any arrow is pressed. Later checks use differences from them, so sounds made
  // during loading do not matter.
  int64_t taps = rig.engine.audio.CountOf("btnTapLight");
  int64_t buzz = rig.engine.haptics.count();
  // An arrow with no map beyond it is shown as one that cannot be used.
  EXPECT_FALSE(ButtonOf(ui().btnMapLeft)->interactable);
  EXPECT_TRUE(ButtonOf(ui().btnMapRight)->interactable);
  ui().BtnLeftMap();
  EXPECT_EQ(ui().mapViewIndex, 0);
  EXPECT_EQ(rig.engine.audio.CountOf("btnTapLight"), taps);
  EXPECT_EQ(rig.engine.haptics.count(), buzz);

  // The maps are numbered 0 to 3, so three presses reach the last one and a fourth has to be
  // ignored without feedback.
  for (int i = 0; i < 3; ++i) ui().BtnRightMap();
  EXPECT_EQ(ui().mapViewIndex, 3);
  EXPECT_TRUE(ButtonOf(ui().btnMapLeft)->interactable);
  EXPECT_FALSE(ButtonOf(ui().btnMapRight)->interactable);
  EXPECT_EQ(rig.engine.audio.CountOf("btnTapLight"), taps + 3);
  EXPECT_EQ(rig.engine.haptics.count(), buzz + 3);
  ui().BtnRightMap();
  EXPECT_EQ(ui().mapViewIndex, 3);
  EXPECT_EQ(rig.engine.audio.CountOf("btnTapLight"), taps + 3);

  ui().BtnHapticHome();  // vibration off: the arrows still sound
  ui().BtnLeftMap();
  EXPECT_EQ(ui().mapViewIndex, 2);
  // One more than before, and that one is the left arrow's: switching vibration off adds nothing
  // to this sound's count.
  EXPECT_EQ(rig.engine.audio.CountOf("btnTapLight"), taps + 4);
  EXPECT_EQ(rig.engine.haptics.count(), buzz + 3);
}

TEST(UIManagerMaps, RecordsLocksAndTheMapHintComeFromTheSave) {
  ScreenRig rig;
  rig.engine.save.SetInt("mapUnlockStatusKey1", 1);
  rig.engine.save.SetInt("mapBestWavesKey1", 14);
  // Asks for the hint that points the player to a newly unlocked map; it has to be in the save
  // before loading.
  rig.engine.save.SetInt("canShowMapTutKey", 1);
  rig.Load();
  UIManager& ui = rig.ui();
  GameObject* hint = ui.btnMapRight->GetChild(0);
  EXPECT_TRUE(hint->activeSelf()) << "a map unlocked in the last run points at the right arrow";

  ui.BtnRightMap();
  EXPECT_EQ(ScreenRig::Text(ui.txtMaxWave), "最佳波次：15");
  EXPECT_TRUE(ButtonOf(ui.btnStart)->interactable);
  EXPECT_FALSE(ScreenRig::Shown(ui.txtUnlocksAtWave));
  // The first press of the right arrow uses the hint up. It is cleared in the save as well as in
  // the scene, so the next load does not show it again.
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_EQ(rig.tutorial().canShowMapTut, 0);
  EXPECT_EQ(rig.engine.save.GetInt("canShowMapTutKey", -1), 0);

  ui.BtnRightMap();
  EXPECT_EQ(ScreenRig::Text(ui.txtUnlocksAtWave), "解锁于波次：20");
}

TEST(UIManagerMaps, TheWaveStripShowsTheBlockOfTheBestWave) {
  struct Case {
    int best;
    // Counters come in blocks of ten. The first number is best / 10 * 10 + 1 in whole numbers, and
    // best % 10 + 1 counters are green. A best of 12 gives 11 and 3: counters 11, 12 and 13. From
    // 19 to 20 the strip moves on to the block at 21 with one green; at 30 it is past its last
    // block and nothing is coloured.
    int first;   // number on counter 0; 0: left as configured
    int greens;  // counters in green from the first
  } cases[] = {{0, 1, 1}, {5, 1, 6}, {12, 11, 3}, {19, 11, 10}, {20, 21, 1}, {29, 21, 10}, {30, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("best " + std::to_string(c.best));
    ScreenRig rig;
    rig.engine.save.SetInt("waveCountHighestkey", c.best);
    rig.Load();
    const auto& counters = rig.ui().imgWaveCounters;
    for (int i = 0; i < 10; ++i) {
      std::string expectedText = c.first ? std::to_string(c.first + i) : "";
      EXPECT_EQ(ScreenRig::Text(counters[i]->GetChild(0)), expectedText) << i;
      Color col = counters[i]->GetComponent<Image>()->color;
      // Pure opaque green is matched exactly, so any other tint counts as not green.
      bool green = col.r == 0 && col.g == 1 && col.b == 0 && col.a == 1;
      EXPECT_EQ(green, i < c.greens) << i;
    }
  }
}

// Each figure is the base value plus the increment times the level: 0.5 + 0.1 * 2 gives 0.7, and 1
// + 0.25 * 1 gives 1.25. Damage sits at level 0, so its increment adds nothing, and 10.7 is cut to
// 10, not rounded to 11.
TEST_F(UIManagerTest, PlayerFiguresFollowTheUpgradeValues) {
  UpgradeManager& u = *UpgradeManager::instance;
  u.atkValue[0] = 10.7;
  u.atkLevels[0] = 0;
  u.defValue[1] = 0.5;
  u.defValueInc[1] = 0.1;
  u.defLevels[1] = 2;
  u.utilValue[2] = 1;
  u.utilValueInc[2] = 0.25;
  u.utilLevels[2] = 1;
  ui().GetPlayerEnemyStats();
  EXPECT_EQ(ScreenRig::Text(ui().txtPlayerDamage), "10");
  EXPECT_EQ(ScreenRig::Text(ui().txtPlayerRegen), "0.7/秒");
  EXPECT_EQ(ScreenRig::Text(ui().txtPlayerThunder), "x1.25");
  EXPECT_EQ(ScreenRig::Text(ui().txtEnemyDamage), "1");
  EXPECT_EQ(ScreenRig::Text(ui().txtEnemyHealth), "1");
}

// ------------------------------------------------------------------ end of the run

TEST_F(UIManagerTest, GameOverAfterTheFallWaitsThenHoldsTheNextButtonBack) {
  ui().BtnStartGame();
  ui().StartGameover(true);
  // The checks straddle two waits in a row: the panel is due at 1.5 real seconds, and the next
  // button 1.25 later, at 2.75.
  rig.Advance(1.45);
  EXPECT_FALSE(ScreenRig::Shown(ui().panelGameover)) << "1.5 real seconds after the fall";
  EXPECT_TRUE(ScreenRig::Shown(ui().panelGame));
  rig.Advance(0.1);  // 1.55 s
  EXPECT_TRUE(ScreenRig::Shown(ui().panelGameover));
  EXPECT_FALSE(ScreenRig::Shown(ui().panelGame));
  EXPECT_FALSE(ScreenRig::Shown(ui().btnNext));
  rig.Advance(1.15);  // 2.7 s
  EXPECT_FALSE(ScreenRig::Shown(ui().btnNext)) << "hidden for the first 1.25 real seconds";
  rig.Advance(0.1);  // 2.8 s
  EXPECT_TRUE(ScreenRig::Shown(ui().btnNext));

  // If the routine ran a second time, it would hide the next button again while the player is
  // looking at it.
  ui().StartGameover(true);
  EXPECT_TRUE(ScreenRig::Shown(ui().btnNext)) << "the game-over routine runs once per scene";
}

TEST_F(UIManagerTest, EndingTheBattleShowsGameOverAtOnceOverANearlyFrozenGame) {
  ui().BtnStartGame();
  ui().BtnOpenSettingsIG();
  // Unlike a fall, ending the battle by hand has no 1.5 second wait, so the panel is expected
  // without advancing time.
  ui().BtnEndBattle();
  EXPECT_FLOAT_EQ(rig.speed(), 0.01f);
  EXPECT_FALSE(ScreenRig::Shown(ui().panelSettingsIG));
  EXPECT_TRUE(ScreenRig::Shown(ui().panelGameover));
  EXPECT_FALSE(ScreenRig::Shown(ui().btnNext));
  // At speed 0.01 these 1.3 real seconds are only 0.013 game seconds, so the button's wait has to
  // run on real time.
  rig.Advance(1.3);
  EXPECT_TRUE(ScreenRig::Shown(ui().btnNext));
}

TEST_F(UIManagerTest, GameOverLabelsShowTheRun) {
  GameManager& gm = rig.gm();
  ui().BtnStartGame();
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The label joins the parts without leading
  // zeros, as 1:2:5.
  gm.timeSurvived = 3725;
  gm.waveCountTemp = 7;
  gm.killFigh = 12;
  gm.killTank = 3;
  gm.killShot = 4;
  gm.killSnip = 1;
  gm.killShie = 2;
  gm.killBoss = 1;
  gm.ingameThunderAmount = 42.5f;
  gm.ingameGemAmount = 3;
  ui().BtnEndBattle();
  EXPECT_EQ(ScreenRig::Text(ui().txttimeSurvived), "生存时间<color=yellow>1:2:5</color>秒");
  EXPECT_EQ(ScreenRig::Text(ui().txtwaveSurvived), "波次幸存<color=yellow>7</color>");
  EXPECT_EQ(ScreenRig::Text(ui().txtkillFigh), "战士<color=yellow>12</color>");
  EXPECT_EQ(ScreenRig::Text(ui().txtkillTank), "坦克<color=yellow>3</color>");
  EXPECT_EQ(ScreenRig::Text(ui().txtkillShot), "霰弹枪<color=yellow>4</color>");
  EXPECT_EQ(ScreenRig::Text(ui().txtkillSnip), "狙击手<color=yellow>1</color>");
  EXPECT_EQ(ScreenRig::Text(ui().txtkillShie), "持盾卫士<color=yellow>2</color>");
  EXPECT_EQ(ScreenRig::Text(ui().txtkillBoss), "首领<color=yellow>1</color>");
  EXPECT_EQ(ScreenRig::Text(ui().txtGameoverThunderAmount), "+42.5");
  EXPECT_EQ(ScreenRig::Text(ui().txtGameoverGemAmount), "+3");
  // Ending the run also stores the wave reached as the new highest, since 7 beats the fresh save's
  // record.
  EXPECT_EQ(rig.engine.save.GetInt("waveCountHighestkey", -1), 7);
}

TEST(UIManagerDoubling, AWatchedAdvertisementPaysTheRunsThunderAndGemsOnceMore) {
  ScreenRig rig;
  rig.Load();
  GameManager& gm = rig.gm();
  rig.ui().BtnStartGame();
  const float thunderBefore = gm.thunderAmount;
  const int gemsBefore = gm.gemAmount;
  gm.GiveThunder(40);
  gm.GiveGem(3);
  rig.ui().BtnEndBattle();

  ScreenRig::Press(rig.ui().btnEarnDouble);
  EXPECT_FALSE(ScreenRig::Shown(rig.ui().btnEarnDouble));
  EXPECT_FALSE(rig.sound().canPlaySound) << "silent while the advertisement plays";
  // A Ref turns false once its object is destroyed, so this one tells later whether the scene has
  // been reloaded.
  Ref<UIManager> before = UIManager::instance;
  rig.Advance(0.6);  // the advertisement ends and the reward is paid

  // The run's 40 thunder were already added by GiveThunder, and the advertisement adds the same
  // again, hence 80. It is read from the save, because the reload discards the live balance.
  EXPECT_FLOAT_EQ(rig.engine.save.GetFloat("thunderamountkey", -1), thunderBefore + 80);
  EXPECT_EQ(rig.engine.save.GetInt("gemAmountKey", -1), gemsBefore + 6);
  ASSERT_TRUE(before) << "the doubled amounts are shown before the scene reloads";
  EXPECT_TRUE(ScreenRig::Shown(rig.ui().panelGameover));
  EXPECT_EQ(ScreenRig::Text(rig.ui().txtGameoverThunderAmount), "+80");
  EXPECT_EQ(ScreenRig::Text(rig.ui().txtGameoverGemAmount), "+6");
  // With the lock set, a further request gets the unavailable popup instead of another reward.
  EXPECT_TRUE(rig.engine.ads.rewardLock);
  rig.Advance(UIManager::kDoubledRewardShownSeconds);
  EXPECT_FALSE(before) << "then the visit ends on its own";
  EXPECT_FLOAT_EQ(rig.gm().thunderAmount, thunderBefore + 80) << "the new scene loads the doubled balance";
  EXPECT_FALSE(rig.gm().isGameStart) << "back on the home screen";
  EXPECT_FALSE(rig.engine.ads.bannerShown());
}

TEST(UIManagerDoubling, WithoutAnAdvertisementOnlyTheNextButtonRemains) {
  struct Case {
    const char* name;
    // Whether an advertisement can be had at all; finish says whether it is watched to the end.
    // The lock refuses a request even when one is there.
    bool fill;
    bool finish;
    bool lock;
    bool reloads;  // the doubling ends the visit on its own
  } cases[] = {
      {"no advertisement", false, true, false, false},
      {"reward lock set", true, true, true, false},
      {"advertisement abandoned", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenRig rig;
    rig.Load();
    rig.ui().BtnStartGame();
    rig.gm().GiveThunder(40);
    // Taken after the run's own 40 were given, so an equal amount in the save means that nothing
    // was doubled.
    const float thunder = rig.gm().thunderAmount;
    rig.ui().BtnEndBattle();
    rig.engine.ads.settings.fill = c.fill;
    rig.engine.ads.settings.finish = c.finish;
    rig.engine.ads.rewardLock = c.lock;
    Ref<UIManager> before = UIManager::instance;
    rig.ui().BtnEarn2X();
    if (!c.reloads) {
      EXPECT_TRUE(ScreenRig::Shown(rig.ui().adNotLoadedpopup));
      EXPECT_TRUE(rig.sound().canPlaySound);
    }
    rig.Advance(0.6);
    EXPECT_EQ(static_cast<bool>(before), !c.reloads);
    EXPECT_FLOAT_EQ(rig.engine.save.GetFloat("thunderamountkey", -1), thunder) << "nothing paid";
    if (!c.reloads) {
      // Only the locked case keeps the button, as no request went out. With no advertisement to
      // show, the request was still made and the button goes.
      EXPECT_EQ(ScreenRig::Shown(rig.ui().btnEarnDouble), c.lock) << "a request made hides the button for good";
    }
  }
}

TEST_F(UIManagerTest, TheNextButtonReportsTheLevelAndReloadsTheScene) {
  ui().BtnStartGame();
  // Waves count from 0 here while levels are reported from 1, so 4 becomes Level5. The time is cut
  // to whole seconds, 61.9 to 61.
  rig.gm().waveCount = 4;
  rig.gm().timeSurvived = 61.9f;
  Ref<UIManager> before = UIManager::instance;
  ui().BtnNext();
  ASSERT_TRUE(before) << "the reload waits for the end of the frame";
  auto finishes = rig.EventsNamed("level_finish");
  ASSERT_FALSE(finishes.empty());
  const EventParams& p = finishes.back().params;
  // The parameters are read by position: the level name is third and the time fourth, so a change
  // of the event's order breaks these lines.
  EXPECT_EQ(std::get<std::string>(p[2].second), "Level5");
  EXPECT_EQ(std::get<int32_t>(p[3].second), 61);
  EXPECT_FALSE(rig.engine.ads.bannerShown());
  rig.Frames(1);
  EXPECT_FALSE(before);
  EXPECT_TRUE(UIManager::instance);
}

TEST_F(UIManagerTest, ACreatedNextButtonSitsOnTheGameOverPanelAndLeaves) {
  // The template makes a bare button with no handler, so whatever the click does later was bound
  // by OpenBtnNext. The manager is handed only a pointer, so the template has to outlive that
  // call.
  Template tmpl{"btnNextCopy", [](Scene& s) {
                  GameObject* o = s.CreateObject("btnNextCopy");
                  o->AddComponent<Widget>();
                  o->AddComponent<Button>();
                  return o;
                }};
  ui().btnNextTemplate = &tmpl;
  ui().btnNext->GetComponent<Widget>()->anchoredPosition = {120, -300};
  ui().OpenBtnNext();
  // The copy is added as the last child of the panel.
  GameObject* copy = ui().panelGameover->GetChild(ui().panelGameover->childCount() - 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "btnNextCopy");
  EXPECT_FLOAT_EQ(copy->GetComponent<Widget>()->anchoredPosition.x, 120.0f);
  Ref<UIManager> before = UIManager::instance;
  copy->GetComponent<Button>()->Click();
  rig.Frames(1);
  EXPECT_FALSE(before) << "the copy leaves the game-over screen like the next button";
}

// ------------------------------------------------------------------ notices

TEST_F(UIManagerTest, NoticesWaitRealSecondsAndTheCloudGameSeconds) {
  struct Case {
    const char* name;
    // Pointers to members let one loop start different routines and watch the element belonging to
    // each.
    Routine (UIManager::*routine)();
    Ref<GameObject> UIManager::*element;
    float speed;
    // The notices last equally long at each speed, while the cloud's 4 game seconds shrink from
    // 2.42 real seconds at 1.65 to 0.76 at 5.25.
    double shownFor;  // real seconds
  } cases[] = {
      {"wave notice at 5x", &UIManager::WaveNotify, &UIManager::txtWaveNotify, 5.25f, 3.0},
      {"wave notice at 1x", &UIManager::WaveNotify, &UIManager::txtWaveNotify, 1.65f, 3.0},
      {"boss coming", &UIManager::BossEntry, &UIManager::bossComing, 3.25f, 3.5},
      {"boss defeated", &UIManager::BossDefeated, &UIManager::bossDefeated, 2.35f, 0.5},
      {"hurt flash", &UIManager::HurtPanel, &UIManager::panelHurt, 5.25f, 1.0},
      {"new map", &UIManager::NewMapUnlockPopup, &UIManager::newMapUnlockedPopup, 1.65f, 2.5},
      {"cloud at 1x", &UIManager::Cloud, &UIManager::panelCloud, 1.65f, 4.0 / 1.65},
      {"cloud at 5x", &UIManager::Cloud, &UIManager::panelCloud, 5.25f, 4.0 / 5.25},
  };
  rig.Advance(5);  // the start-up's own notices are over
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* element = (ui().*c.element).get();
    rig.engine.loop.time().timeScale = c.speed;
    // The routine runs up to its first wait at once, so the element has to be showing before any
    // time passes.
    ui().StartRoutine((ui().*c.routine)());
    EXPECT_TRUE(element->activeSelf());
    // The end is pinned between 0.05 seconds before the expected moment and 0.02 after it.
    rig.Advance(c.shownFor - 0.05);
    EXPECT_TRUE(element->activeSelf());
    rig.Advance(0.07);
    EXPECT_FALSE(element->activeSelf());
  }
}

TEST_F(UIManagerTest, TheBossDefeatedNoticeAlsoClosesTheBossPanel) {
  // Switched on by hand, as no boss has been fought in this scene.
  ui().panelBoss->SetActive(true);
  ui().StartRoutine(ui().BossDefeated());
  rig.Advance(0.52);
  EXPECT_FALSE(ScreenRig::Shown(ui().bossDefeated));
  EXPECT_FALSE(ScreenRig::Shown(ui().panelBoss));
}

TEST(UIManagerNotices, TheUnavailableAdvertisementPopupClosesAfterOneAndAHalfSeconds) {
  struct Case {
    const char* name;
    bool pause;
    double closesAfter;  // real seconds
  } cases[] = {
      {"paused: the real-time routine closes it", true, 1.5},
      // At 1.65 the safety timer's 1.5 game seconds come first.
      {"running: the safety timer closes it", false, 1.5 / 1.65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenRig r;
    r.Load();
    r.Advance(2);
    // Paused game time stands still, so the safety timer can never run out and only the real-time
    // routine is left to close the popup.
    if (c.pause) r.ui().BtnPause();
    r.ui().ShowAdNotLoaded();
    // The flag has to follow the popup: set while it shows, and cleared by whichever timer closes
    // it.
    EXPECT_TRUE(r.ui().adNotLoadPopup);
    r.Advance(c.closesAfter - 0.04);
    EXPECT_TRUE(ScreenRig::Shown(r.ui().adNotLoadedpopup));
    r.Advance(0.06);
    EXPECT_FALSE(ScreenRig::Shown(r.ui().adNotLoadedpopup));
    EXPECT_FALSE(r.ui().adNotLoadPopup);
  }
}

TEST(UIManagerNotices, TheStartAreaAppearsAfterOneGameSecond) {
  ScreenRig r;
  r.Load();
  EXPECT_FALSE(ScreenRig::Shown(r.ui().panelStart));
  // 0.95 game seconds at speed 1.65. The further 0.05 real seconds are worth 0.08 game seconds,
  // enough to pass 1.
  r.Advance(0.95 / 1.65);
  EXPECT_FALSE(ScreenRig::Shown(r.ui().panelStart));
  r.Advance(0.05);
  EXPECT_TRUE(ScreenRig::Shown(r.ui().panelStart));
}
