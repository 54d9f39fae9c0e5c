#pragma once
// The market tab of the home screen: two gifts. The free gift pays 20 gems once
// per home-screen visit (it is not saved, so every scene load offers it again);
// the advertisement gift pays 100 thunder each time a rewarded advertisement is
// watched to the end.
//
// What the scene must give the panel (the content builder follows this):
//
//   btnFreeGift   the free gift (Button):
//                   child 1   its text label (Label), "已获取" once taken
//                   child 2, child 3   hidden once the gift is taken (the amount shown)
//   btnAdGift     the advertisement gift (Button)
//
// The panel binds both buttons itself; the scene binds neither.
#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"

namespace th {

class FieldRegistry;
class GameLoop;
void RegisterServiceFields(FieldRegistry& registry, GameLoop& loop);

class MarketPanel : public Component {
 public:
  static inline Ref<MarketPanel> instance;

  // What each gift pays.
  static constexpr int kFreeGiftGems = 20;
  static constexpr float kAdGiftThunder = 100;
  static constexpr const char* kAdPlacement = "none";

  Ref<GameObject> btnFreeGift;

 private:
  bool freeGifted = false;  // taken in this scene

 public:
  Ref<GameObject> btnAdGift;

  const char* ClassName() const override { return "MarketPanel"; }
  void Awake() override;
  void Start() override;

  void GiveFreeGift();
  void GiveAdGift();
  void OnFinishAdsGiftReward(bool Success);

 private:
  // Scripts and bug reports read whether the free gift has been taken.
  friend void RegisterServiceFields(FieldRegistry& registry, GameLoop& loop);
};

}  // namespace th
