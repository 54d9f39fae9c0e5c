#pragma once
// The bot's hand on the in-run upgrade panel. It looks at the three tabs as a
// player does (opening each to see its items), reads the prices off the
// labels, and presses the buy buttons of the items it picks:
//   greedy    the cheapest item it can pay for, whatever the tab;
//   balanced  the tabs take turns (attack, defence, utility): the cheapest item
//             it can pay for in the tab whose turn it is, and it saves its
//             coins until it can;
//   none      nothing.
// Each decision buys as long as the strategy finds something to pay for. Only
// coins are spent: the advertisement buttons are never pressed.
#include <array>

#include "app/BotWidgets.h"

namespace th {

class GameObject;
class UpgradePanelUI;
class WidgetInput;

class BotRunBuyer {
 public:
  static constexpr int kCategories = 3;  // attack, defence, utility

  explicit BotRunBuyer(BotStrategy strategy) : strategy_(strategy) {}

  // A new run: no purchases yet, attack has the first turn.
  void Reset();
  // One decision on the panel of the running scene.
  void Decide(WidgetInput& input);
  // Purchases per category in this run.
  const std::array<int, kCategories>& bought() const { return bought_; }

 private:
  struct Pick {
    int category = -1;
    int index = -1;
    double price = 0;
    bool found() const { return category >= 0; }
  };
  // The cheapest item the coins pay for in one tab (the tab is opened to look).
  Pick CheapestAffordable(UpgradePanelUI& panel, WidgetInput& input, int category);
  bool Buy(UpgradePanelUI& panel, WidgetInput& input, const Pick& pick);
  static void OpenTab(UpgradePanelUI& panel, WidgetInput& input, int category);

  BotStrategy strategy_;
  int turn_ = 0;
  std::array<int, kCategories> bought_{};
};

}  // namespace th
