/*
 * Spends coins by repeating a search and a press: CheapestAffordable turns a tab's shown buttons
 * and price labels into a Pick, and Buy presses that button and accepts the purchase only if the
 * coin balance fell. Decide loops over the two until one of them fails. The balanced turn and the
 * purchase counts outlast a decision and are cleared by Reset.
 */
#include "app/BotRunBuyer.h"

#include <vector>

#include "platform/GameObject.h"
#include "platform/WidgetInput.h"
#include "run/GameManager.h"
#include "upgrades/UpgradePanelUI.h"

namespace th {
namespace {

// More purchases than this in one decision would mean a button that takes no coins.
constexpr int kMostPerDecision = 64;

// Category 0 is attack, 1 defence and the rest utility; the three helpers below use the same
// order.
const std::vector<Ref<GameObject>>& BuyButtons(const UpgradePanelUI& p, int category) {
  return category == 0 ? p.atkBtns : category == 1 ? p.defBtns : p.utilBtns;
}

GameObject* RowOf(const UpgradePanelUI& p, int category, int i) {
  return category == 0 ? p.AtkRow(i) : category == 1 ? p.DefRow(i) : p.UtilRow(i);
}

const Ref<GameObject>& Page(const UpgradePanelUI& p, int category) {
  return category == 0 ? p.parentAtk : category == 1 ? p.parentDef : p.parentUtil;
}

const Ref<GameObject>& Tab(const UpgradePanelUI& p, int category) {
  return category == 0 ? p.btnOpenAtk : category == 1 ? p.btnOpenDef : p.btnOpenUtil;
}

}  // namespace

void BotRunBuyer::Reset() {
  turn_ = 0;
  bought_ = {};
}

void BotRunBuyer::OpenTab(UpgradePanelUI& panel, WidgetInput& input, int category) {
  if (!bot::Shown(Page(panel, category))) input.Press(Tab(panel, category).get());
}

BotRunBuyer::Pick BotRunBuyer::CheapestAffordable(UpgradePanelUI& panel, WidgetInput& input, int category) {
  OpenTab(panel, input, category);
  Pick best;
  const std::vector<Ref<GameObject>>& buttons = BuyButtons(panel, category);
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    // A buy button is shown and pressable only while its group is open and the coins pay for it.
    if (!bot::Pressable(buttons[i])) continue;
    const double price = bot::NumberOn(UpgradePanelUI::PriceLabel(RowOf(panel, category, i)));
    if (!bot::IsNumber(price)) continue;
    // On a tie the lower index stays, since a later item has to be strictly cheaper.
    if (!best.found() || price < best.price) best = {category, i, price};
  }
  return best;
}

bool BotRunBuyer::Buy(UpgradePanelUI& panel, WidgetInput& input, const Pick& pick) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return false;
  // The greedy search ends with the utility tab open, so the picked tab may need opening again.
  OpenTab(panel, input, pick.category);
  const float before = gm->coinAmount;
  input.Press(BuyButtons(panel, pick.category)[pick.index].get());
  // Without a drop in coins nothing is counted, and Decide ends instead of repeating the press.
  if (!(gm->coinAmount < before)) return false;
  ++bought_[pick.category];
  return true;
}

void BotRunBuyer::Decide(WidgetInput& input) {
  UpgradePanelUI* panel = UpgradePanelUI::instance.get();
  if (strategy_ == BotStrategy::None || !panel) return;
  for (int n = 0; n < kMostPerDecision; ++n) {
    Pick pick;
    if (strategy_ == BotStrategy::Greedy) {
      for (int c = 0; c < kCategories; ++c) {
        Pick p = CheapestAffordable(*panel, input, c);
        if (p.found() && (!pick.found() || p.price < pick.price)) pick = p;
      }
    } else {
      pick = CheapestAffordable(*panel, input, turn_);
    }
    if (!pick.found() || !Buy(*panel, input, pick)) return;
    // The turn moves only after a purchase: utility (2) is followed by attack (0). If the tab in
    // turn has nothing affordable, the decision ends and the next one looks at that same tab
    // again, even when another tab has something cheaper.
    if (strategy_ == BotStrategy::Balanced) turn_ = (turn_ + 1) % kCategories;
  }
}

}  // namespace th
