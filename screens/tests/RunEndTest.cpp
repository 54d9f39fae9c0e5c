// The end of a run through the tower's real fall: the revive by advertisement
// and what it restores, the second fall, revive advertisements that fail, a revive
// pressed at the countdown's last second, and the ankh shield against enemy fire.
#include <gtest/gtest.h>

#include <string>

#include "combat/Bullet.h"
#include "platform/Collider.h"
#include "screens/tests/ScreenRig.h"

using namespace th;
using th::test::ScreenRig;

namespace {

// GoogleTest builds a new fixture for each test, so every fall starts from a new rig with an empty
// save, one second after loading and with the battle begun through the start button's handler.
struct UIManagerRunEndTest : ::testing::Test {
  ScreenRig rig;
  void SetUp() override {
    rig.Load();
    rig.Advance(1);
    rig.ui().BtnStartGame();
    rig.tower().deathDefyChance = -1;  // no defy: every fatal hit is fatal
  }
  UIManager& ui() { return rig.ui(); }
  // The damage is reckoned from the maximum, not from what is left, so the same call works before
  // and after a revive.
  void Fall() { rig.tower().TakeDamage(rig.tower().maxHeatlh + 50); }
};

}  // namespace

TEST_F(UIManagerRunEndTest, ARevivedTowerIsWholeAgainAtTheFirstStepUnpaused) {
  // Two speed steps and a pause give the revive something to undo: without them the checks of
  // timeIncreased, the speed label and the pause button would pass on untouched values.
  ui().BtnTimeUp();
  ui().BtnTimeUp();
  ui().BtnPause();
  Fall();
  ASSERT_TRUE(rig.gm().isGameOver);
  ASSERT_TRUE(ScreenRig::Shown(ui().panelLastChance));
  EXPECT_FLOAT_EQ(rig.speed(), 1.0f) << "the countdown runs at speed 1";

  ScreenRig::Press(ui().btnLastChance);
  EXPECT_TRUE(rig.gm().lastChanceUsed);
  // The rig's advertisement lasts 0.5 s, so 0.6 s carries the run just past its end.
  rig.Advance(0.6);

  EXPECT_FALSE(rig.gm().isGameOver);
  EXPECT_TRUE(rig.gm().lastChanceUsedAdWatched);
  EXPECT_FALSE(ScreenRig::Shown(ui().panelLastChance));
  EXPECT_EQ(rig.tower().currentHealth, rig.tower().maxHeatlh);
  EXPECT_EQ(ui().timeIncreased, 0);
  // The speed labelled "1x" is a time scale of 1.65, so the revive has to leave the countdown's
  // speed of 1 behind.
  EXPECT_FLOAT_EQ(rig.speed(), 1.65f);
  EXPECT_EQ(ScreenRig::Text(ui().txtTime), "1x");
  EXPECT_FALSE(ui().paused);
  EXPECT_EQ(ScreenRig::Sprite(ui().btnPause), "pause");
  // The advertisement has been over for about 0.1 s, less than the rig's rewardLockClearSeconds of
  // 0.25, so the lock is still set.
  EXPECT_TRUE(rig.engine.ads.rewardLock);

  // At speed 1.65 six real seconds are 9.9 game seconds, more than the countdown's 5 and the 1.5
  // before the game-over panel together.
  rig.Advance(6);  // the countdown's own end comes and goes
  EXPECT_FALSE(ScreenRig::Shown(ui().panelGameover));
}

TEST_F(UIManagerRunEndTest, ASecondFallGoesStraightToGameOver) {
  Fall();
  ui().BtnLastChanceCallback();
  rig.Advance(0.6);
  ASSERT_FALSE(rig.gm().isGameOver);
  // Counted after the first fall, so that only the second collapse makes up the difference of one.
  const int64_t collapses = rig.engine.audio.CountOf("towerDestroy");

  Fall();
  EXPECT_TRUE(rig.gm().isGameOver);
  EXPECT_FALSE(ScreenRig::Shown(ui().panelLastChance)) << "no second revive";
  EXPECT_EQ(rig.engine.audio.CountOf("towerDestroy"), collapses + 1);
  // The two checks bracket the 1.5 s between the fall and the panel: hidden at 1.45 s, shown at
  // 1.55 s.
  rig.Advance(1.45);
  EXPECT_FALSE(ScreenRig::Shown(ui().panelGameover));
  rig.Advance(0.1);
  EXPECT_TRUE(ScreenRig::Shown(ui().panelGameover));
}

TEST_F(UIManagerRunEndTest, ARefusedOrAbandonedReviveEndsTheRun) {
  struct Case {
    const char* name;
    bool fill;
    bool finish;
    // The first term is when the revive fails (the 0.5 s advertisement closes, or the 5 s
    // countdown ends), the second the wait for the panel. The checks fall 0.1 s either side: 1.9
    // and 2.1 s, or 6.4 and 6.6 s.
    double gameOverAfter;  // real seconds from the press; the countdown runs at speed 1
  } cases[] = {
      {"abandoned: the tower falls at once", true, false, 0.5 + 1.5},
      {"no advertisement: the countdown runs out", false, true, 5.0 + 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenRig r;
    r.Load();
    r.Advance(1);
    r.ui().BtnStartGame();
    r.tower().deathDefyChance = -1;
    r.engine.ads.settings.fill = c.fill;
    r.engine.ads.settings.finish = c.finish;
    r.tower().TakeDamage(r.tower().maxHeatlh + 50);
    r.ui().BtnLastChanceCallback();
    // Pressing uses up the last chance even when no advertisement comes; only
    // lastChanceUsedAdWatched, checked below, tells a completed revive from a failed one.
    EXPECT_TRUE(r.gm().lastChanceUsed);
    EXPECT_EQ(ScreenRig::Shown(r.ui().adNotLoadedpopup), !c.fill);
    // Sound is off only while an advertisement is up, so the case without one never loses it.
    EXPECT_EQ(r.sound().canPlaySound, !c.fill);
    r.Advance(c.gameOverAfter - 0.1);
    EXPECT_FALSE(ScreenRig::Shown(r.ui().panelGameover));
    r.Advance(0.2);
    EXPECT_TRUE(ScreenRig::Shown(r.ui().panelGameover));
    EXPECT_FALSE(r.gm().lastChanceUsedAdWatched);
    EXPECT_TRUE(r.sound().canPlaySound);
  }
}

// The game-over panel names a new best wave only for a run that went further than its map's best,
// as the home screen writes the record; the run's own end does not matter.
TEST(UIManagerGameoverTest, ANewBestWaveIsShownOnlyWhenTheRunBeatsItsMapsRecord) {
  // The comparison is strict: 0 against 0 and 12 against 12 show nothing, 13 against 12 does.
  struct Case {
    int mapBest;
    int waves;
    bool fall;
    bool shown;
  } cases[] = {{0, 0, true, false}, {0, 1, true, true}, {12, 12, false, false}, {12, 13, false, true},
               {12, 4, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "best " << c.mapBest << ", waves " << c.waves);
    ScreenRig r;
    // The record goes into the save before Load, so the scene starts with it.
    r.engine.save.SetInt("mapBestWavesKey0", c.mapBest);
    r.Load();
    r.Advance(1);
    r.ui().BtnStartGame();
    r.gm().waveCountTemp = c.waves;
    if (c.fall) {
      r.tower().deathDefyChance = -1;
      r.gm().lastChanceUsed = true;  // no revive offered: straight to the game-over routine
      r.tower().TakeDamage(r.tower().maxHeatlh + 50);
    } else {
      r.ui().BtnEndBattle();
    }
    r.Advance(1.6);
    ASSERT_TRUE(ScreenRig::Shown(r.ui().panelGameover));
    EXPECT_EQ(ScreenRig::Shown(r.ui().newBestWave), c.shown);
    if (c.shown) {
      // The label counts one higher than the save: with waveCountTemp at 13 it reads 14, while 13
      // is stored.
      EXPECT_EQ(ScreenRig::Text(r.ui().newBestWave->GetChild(0)), "新纪录！最佳波次：" + std::to_string(c.waves + 1));
    }
    EXPECT_EQ(r.engine.save.GetInt("mapBestWavesKey0"), c.shown ? c.waves : c.mapBest);
  }
}

TEST(UIManagerReviveTest, ARevivePressedAtAnyNumberOfTheCountdownWithAThreeSecondAdvertisementRevives) {
  // The advertisement fills the screen: the countdown behind it stands still until it closes.
  for (double pressedAfter : {0.1, 2.5, 4.9, 4.99}) {
    SCOPED_TRACE(pressedAfter);
    ScreenRig rig;
    rig.Load();
    rig.Advance(1);
    rig.ui().BtnStartGame();
    rig.tower().deathDefyChance = -1;
    // Pressed at 2.5 s or later, the countdown has less left than these 3 s, so it would run out
    // behind the advertisement if it kept going.
    rig.engine.ads.settings.rewarded.lengthSeconds = 3;
    rig.tower().TakeDamage(rig.tower().maxHeatlh + 50);
    // Child 0 of the panel is its box, and the rig adds the countdown to the box after three other
    // children, hence index 3.
    Ref<GameObject> countdown = rig.ui().panelLastChance->FindByPath({0, 3});
    rig.Advance(pressedAfter);
    if (pressedAfter > 4) {
      ASSERT_EQ(ScreenRig::Text(countdown), "1");
    }
    rig.ui().BtnLastChanceCallback();
    rig.Advance(3);
    EXPECT_TRUE(ScreenRig::Shown(rig.ui().panelLastChance)) << "still up behind the advertisement";
    rig.Advance(0.1);
    EXPECT_TRUE(rig.gm().lastChanceUsedAdWatched);
    EXPECT_FALSE(rig.gm().isGameOver);
    EXPECT_EQ(rig.tower().currentHealth, rig.tower().maxHeatlh);
    rig.Advance(6);
    EXPECT_FALSE(ScreenRig::Shown(rig.ui().panelGameover)) << "the countdown's end never comes";
    EXPECT_TRUE(rig.sound().canPlaySound);
  }
}

TEST(CardAnkhShieldTest, TheAnkhShieldAloneDoesNotStopEnemyFire) {
  // The shield is up in both cases and only the wings card differs, so a difference in damage
  // comes from the wings.
  struct Case {
    bool wings;
    bool hurt;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wings ? "ankh and wings" : "ankh alone");
    ScreenRig rig;
    rig.engine.save.SetInt("cardActiveStatusKey19", 1);
    if (c.wings) rig.engine.save.SetInt("cardActiveStatusKey20", 1);
    rig.Load();
    rig.ui().BtnStartGame();
    CardManager& cards = rig.cards();
    // No frame passes before the assertion, so the routine has to raise the shield before its
    // first wait.
    cards.StartRoutine(cards.AnkhShieldRoutine());
    ASSERT_TRUE(cards.ankhShielded);

    GameObject* shot = rig.engine.loop.scene()->CreateObject("shot");
    shot->tag = "bulletEnemy";
    shot->AddComponent<Bullet>()->damage = 5;
    auto* volume = shot->AddComponent<SphereCollider>();
    const float before = rig.tower().currentHealth;
    // The hit is delivered by a direct call, without a physics step, so no game time passes
    // between the two health readings and nothing else can change them.
    rig.tower().OnTriggerEnter(volume);
    EXPECT_EQ(rig.tower().currentHealth < before, c.hurt);
  }
}
