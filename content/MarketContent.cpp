// The market screen, laid out in its home-screen page (1080 × 1580 reference
// pixels): two gift boxes, one above the other, each with its title, a line
// that says what it gives, and its button. A gift button has its icon as
// child 0, its text as child 1, and the amount it pays (an icon, child 2, and
// a number, child 3) that the free gift hides once it is taken.
#include "content/MarketContent.h"

#include <string>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/WidgetBuilder.h"
#include "services/MarketPanel.h"

namespace th {
namespace {

using L = WidgetLayout;

const Color kCaption{0.8f, 0.85f, 0.9f, 1};

struct Gift {
  const char* name;
  float top;  // offset of the box from the top of the page
  const char* title;
  const char* line;
  const char* sprite;
  const char* icon;
  const char* text;
  const char* currency;
  std::string amount;
};

GameObject* BuildGift(WidgetBuilder& ui, GameObject* page, const Gift& g) {
  GameObject* box = ui.AddImage(page, std::string(g.name) + "Box", L::Anchored({0.5f, 1}, {960, 440}, {0, g.top}),
                                "panel_dark")
                        ->gameObject();
  ui.AddLabel(box, "title", L::Anchored({0.5f, 1}, {900, 90}, {0, -24}), g.title, 60, Color::Yellow());
  ui.AddLabel(box, "line", L::Anchored({0.5f, 1}, {900, 60}, {0, -120}), g.line, 38, kCaption);
  GameObject* button = ui.AddButton(box, g.name, L::Anchored({0.5f, 0}, {560, 170}, {0, 40}), g.sprite)->gameObject();
  ui.AddImage(button, "icon", L::Anchored({0, 0.5f}, {110, 110}, {24, 0}), g.icon);
  ui.AddLabel(button, "text", L::Anchored({0.5f, 1}, {360, 70}, {50, -16}), g.text, 48);
  ui.AddImage(button, "currency", L::Anchored({0.5f, 0}, {50, 50}, {0, 20}), g.currency);
  ui.AddLabel(button, "amount", L::Anchored({0.5f, 0}, {140, 56}, {100, 18}), g.amount, 42);
  return button;
}

}  // namespace

MarketPanel* BuildMarketPanel(Scene& scene, GameObject* panelMarket) {
  auto* market = scene.CreateObject("MarketPanel")->AddComponent<MarketPanel>();
  WidgetBuilder ui(scene);
  market->btnFreeGift = BuildGift(ui, panelMarket,
                                  {"btnFreeGift", -150, "免费礼物", "每次回到主页都能领取一次", "btn_green", "icon_gift",
                                   "免费领取", "icon_gem", "×" + std::to_string(MarketPanel::kFreeGiftGems)});
  market->btnAdGift = BuildGift(ui, panelMarket,
                                {"btnAdGift", -640, "广告礼物", "看完一段广告即可领取，次数不限", "btn_ad", "icon_ad",
                                 "观看广告", "icon_thunder",
                                 "×" + std::to_string(static_cast<int>(MarketPanel::kAdGiftThunder))});
  return market;
}

}  // namespace th
