// The sound manager: effects only while allowed, one manager per scene, the
// pools of the random pickers, and the sound setting against advertisements.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "screens/tests/ScreenRig.h"

using namespace th;
using th::test::ScreenRig;

TEST(SoundManagerTest, EffectsPlayOnlyWhileAllowedAndOverlap) {
  ScreenRig rig;
  rig.Load();
  SoundManager& s = rig.sound();
  EXPECT_TRUE(s.canPlaySound) << "on at every scene load";
  // The checks below compare with this count, so sounds played while the scene loaded do not
  // matter.
  const int64_t before = rig.engine.audio.playCount();
  s.PlaySFX(s.rewardSFX);
  s.PlaySFX(s.rewardSFX);
  EXPECT_EQ(rig.engine.audio.playCount(), before + 2) << "two in one frame both play";
  s.canPlaySound = false;
  s.PlaySFX(s.rewardSFX);
  EXPECT_EQ(rig.engine.audio.playCount(), before + 2);
  s.canPlaySound = true;
  s.PlaySFX(s.coinFlyToStorage);  // left unassigned in this scene
  EXPECT_EQ(rig.engine.audio.playCount(), before + 2);
}

TEST(SoundManagerTest, ASecondManagerLeavesAndTheNextSceneTakesTheSlot) {
  ScreenRig rig;
  // Adds a second manager beside the rig's own, whose object is named "sound". Awake finds the
  // slot taken and destroys the newcomer's object.
  rig.extra = [](Scene& s) { s.CreateObject("sound2")->AddComponent<SoundManager>(); };
  rig.Load();
  rig.Frames(1);
  // Held as a Ref so that it reads as empty once the scene is unloaded; a raw pointer would dangle
  // there.
  Ref<SoundManager> first = SoundManager::Instance;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->gameObject()->name, "sound");
  EXPECT_EQ(rig.engine.loop.scene()->FindObject("sound2"), nullptr);

  rig.engine.loop.LoadScene("Game");
  EXPECT_FALSE(first);
  ASSERT_TRUE(SoundManager::Instance) << "a slot naming an unloaded scene's manager is empty";
  EXPECT_EQ(SoundManager::Instance->gameObject()->name, "sound");
}

TEST(SoundManagerTest, RandomPickersDrawFromTheirOwnPool) {
  ScreenRig rig;
  rig.Load();
  SoundManager& s = rig.sound();
  s.catchFishSFX = {"fish0", "fish1", "fish2"};
  s.suckMetalSFX = {"metal0"};
  std::set<std::string> seen;
  // With even draws, a given clip stays unseen in 60 tries with a chance of (2/3)^60, about 3 in
  // 100 billion, so all three are expected. An index outside the pool would not give this set
  // either.
  for (int i = 0; i < 60; ++i) seen.insert(s.PlayRandomCatchSFX());
  EXPECT_EQ(seen, (std::set<std::string>{"fish0", "fish1", "fish2"}));
  EXPECT_EQ(s.PlayRandomSuckMetalSFX(), "metal0");
  EXPECT_EQ(s.PlayRandomSuckPlasticSFX(), "") << "an empty pool gives no clip";
  const int64_t played = rig.engine.audio.playCount();
  s.PlayRandomCatchSFX();
  EXPECT_EQ(rig.engine.audio.playCount(), played) << "the pickers do not play";
}

// Effects and music have separate switches. The sound setting turns both off, but the end of an
// advertisement sets only canPlaySound.
TEST(SoundManagerTest, AWatchedAdvertisementTurnsEffectsBackOnButNotTheMusic) {
  ScreenRig rig;
  rig.Load();
  rig.ui().BtnSoundHome();
  ASSERT_FALSE(rig.sound().canPlaySound);
  ASSERT_FALSE(rig.sound().bgSound->activeSelf());
  rig.ui().BtnStartGame();

  rig.gm().isGameOver = true;  // the tower has fallen: the revive is offered
  rig.ui().BtnLastChanceCallback();
  EXPECT_FALSE(rig.sound().canPlaySound);
  // Long enough for the advertisement to end and its callback to grant the revive.
  rig.Advance(0.6);
  EXPECT_TRUE(rig.gm().lastChanceUsedAdWatched);
  EXPECT_TRUE(rig.sound().canPlaySound);
  EXPECT_FALSE(rig.sound().bgSound->activeSelf());
  EXPECT_EQ(rig.ui().soundValue, 1) << "the setting itself still reads off";

  // The toggle starts from the setting, which still reads 1 for off, so one press switches to on
  // although effects are already audible.
  rig.ui().BtnSoundIG();  // and the toggle turns both back on
  EXPECT_TRUE(rig.sound().bgSound->activeSelf());
  EXPECT_EQ(ScreenRig::Sprite(rig.ui().btnSoundToggle->GetChild(0)), "soundOn");
}
