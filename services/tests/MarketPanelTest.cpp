// The market's two gifts, built by the real content into a small home screen:
// the free gift once per scene load, the advertisement gift as often as
// advertisements are watched to the end.
#include <gtest/gtest.h>

#include "content/MarketContent.h"
#include "platform/WidgetInput.h"
#include "screens/tests/ScreenRig.h"
#include "services/MarketPanel.h"

using namespace th;
using th::test::ScreenRig;

namespace {

struct MarketPanelTest : ::testing::Test {
  ScreenRig rig;
  WidgetInput input;

  MarketPanelTest() {
    rig.extra = [](Scene& s) { BuildMarketPanel(s, s.FindComponent<UIManager>()->panelMarket.get()); };
  }
  void Load() {
    rig.Load();
    SetShown(rig.ui().panelMarket, true);  // the market tab is open
    rig.Frames(1);
  }
  MarketPanel& market() { return *MarketPanel::instance; }
  bool PressFree() { return input.Press(market().btnFreeGift.get()); }
  bool PressAd() { return input.Press(market().btnAdGift.get()); }
};

}  // namespace

TEST_F(MarketPanelTest, TheFreeGiftPaysOncePerSceneAndReturnsAfterAReload) {
  Load();
  const Ref<GameObject>& button = market().btnFreeGift;
  const std::string offer = ScreenRig::Text(button->GetChild(1));
  ASSERT_TRUE(PressFree());
  EXPECT_EQ(rig.gm().gemAmount, 120);
  EXPECT_EQ(ScreenRig::Text(button->GetChild(1)), "已获取");
  EXPECT_FALSE(button->GetChild(2)->activeSelf());
  EXPECT_FALSE(button->GetChild(3)->activeSelf());
  EXPECT_FALSE(ButtonOf(button)->interactable);
  EXPECT_FALSE(PressFree()) << "the taken gift no longer takes taps";
  market().GiveFreeGift();
  EXPECT_EQ(rig.gm().gemAmount, 120) << "nor pays twice when called again";

  // Back from a run: the scene is built again and the gift is offered again.
  rig.Load();
  SetShown(rig.ui().panelMarket, true);
  rig.Frames(1);
  EXPECT_EQ(rig.gm().gemAmount, 120) << "the gems were saved";
  EXPECT_EQ(ScreenRig::Text(market().btnFreeGift->GetChild(1)), offer);
  ASSERT_TRUE(PressFree());
  EXPECT_EQ(rig.gm().gemAmount, 140);
  EXPECT_EQ(rig.engine.save.GetInt("gemAmountKey"), 140);
}

TEST_F(MarketPanelTest, TwoAdvertisementGiftsWatchedToTheEndPayTwoHundredThunder) {
  Load();
  const float start = rig.gm().thunderAmount;
  for (int gift = 0; gift < 2; ++gift) {
    ASSERT_TRUE(PressAd());
    EXPECT_FALSE(rig.sound().canPlaySound) << "silent while the advertisement plays";
    rig.Advance(0.6);  // the advertisement ends
    EXPECT_TRUE(rig.sound().canPlaySound);
    EXPECT_TRUE(rig.engine.ads.rewardLock);
    rig.Advance(0.3);  // the service lifts its lock
  }
  EXPECT_FLOAT_EQ(rig.gm().thunderAmount, start + 200);
  EXPECT_FLOAT_EQ(rig.engine.save.GetFloat("thunderamountkey"), start + 200);
  EXPECT_TRUE(rig.EventsNamed("video_ads_watch").empty()) << "this gift sends no completion event";

  // An advertisement closed early pays nothing, and the lock then refuses the next request.
  rig.engine.ads.settings.finish = false;
  ASSERT_TRUE(PressAd());
  rig.Advance(0.6);
  EXPECT_FLOAT_EQ(rig.gm().thunderAmount, start + 200);
  EXPECT_TRUE(rig.sound().canPlaySound);
  const size_t asked = rig.EventsNamed("video_ads_available").size();
  PressAd();
  EXPECT_TRUE(ScreenRig::Shown(rig.ui().adNotLoadedpopup));
  EXPECT_EQ(rig.EventsNamed("video_ads_available").size(), asked);
}

TEST_F(MarketPanelTest, WithoutAdvertisementsOrHapticsTheGiftsStillBehave) {
  Load();
  rig.ui().canVibrate = false;
  const int64_t vibrations = rig.engine.haptics.count();
  const int64_t sounds = rig.engine.audio.playCount();
  PressFree();
  EXPECT_EQ(rig.gm().gemAmount, 120);
  EXPECT_EQ(rig.engine.audio.playCount(), sounds + 1);
  EXPECT_EQ(rig.engine.haptics.count(), vibrations);

  rig.engine.ads.settings.fill = false;
  const float thunder = rig.gm().thunderAmount;
  PressAd();
  EXPECT_TRUE(ScreenRig::Shown(rig.ui().adNotLoadedpopup));
  EXPECT_TRUE(rig.sound().canPlaySound);
  rig.Advance(1);
  EXPECT_FLOAT_EQ(rig.gm().thunderAmount, thunder);
}
