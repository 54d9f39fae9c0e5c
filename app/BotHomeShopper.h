#pragma once
// The bot's visit to the home screen between runs, as a player progressing
// makes it: the market's free gift, then thunder in the workshop (item levels
// and the unlock offers, through their thunder buttons), then gems on the card
// screen (new cards and slots), the best cards it owns equipped by tapping them,
// and finally the newest open map chosen with the map arrows.
//   greedy    always the cheapest thing the balance pays for; on the card
//             screen a slot wins a tie with a card while an owned card waits
//             for a slot;
//   balanced  the workshop's tabs take turns (attack, defence, utility), each
//             time the cheapest it can pay for in that tab; cards and slots
//             take turns, a slot only while an owned card waits for one.
// Cards are equipped by rarity: the rarest owned ones fill the slots, and a
// card that has to make way is tapped out of its slot first. Advertisement
// buttons are never pressed.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/BotWidgets.h"

namespace th {

class CardPanel;
class UpgradeWorkshopPanel;
class WidgetInput;

// What one visit to the home screen bought.
struct HomePurchases {
  float thunderBefore = 0, thunderAfter = 0;
  int gemsBefore = 0, gemsAfter = 0;
  int giftGems = 0;                            // the market's free gift
  std::array<std::vector<int>, 3> levels;      // workshop items levelled, per category, in order
  std::array<int, 3> unlocks{};                // workshop unlock steps taken, per category
  std::vector<int> cardsUnlocked;              // in the order they were revealed
  int slotsBought = 0;
  std::vector<int> equipped;                   // the cards in the slots when the visit ends
  // Thunder paid, by what it bought: "atk0" … "util9" for item levels, "unlock atk" … for unlock steps.
  std::map<std::string, double> thunderSpentOn;
  int gemsOnCards = 0, gemsOnSlots = 0;

  // "atk0×3 def1×1, unlock atk 1, cards 0 7, slots +1" or "-" for nothing bought.
  std::string Summary() const;
};

class BotHomeShopper {
 public:
  static constexpr int kCategories = 3;
  // Runs real time in the scene (frames), for dissolves and popups to play out.
  using Wait = std::function<void(double realSeconds)>;

  BotHomeShopper(BotStrategy strategy, Wait wait) : strategy_(strategy), wait_(std::move(wait)) {}

  // The whole visit, ending on the home tab with the newest open map chosen.
  HomePurchases Visit(WidgetInput& input);

 private:
  struct Pick {
    int category = -1;
    int index = -1;      // the item, or -1 for the category's unlock offer
    double price = 0;
    bool found() const { return category >= 0; }
  };

  void TakeFreeGift(WidgetInput& input, HomePurchases& out);
  void SpendThunder(WidgetInput& input, HomePurchases& out);
  Pick CheapestInWorkshop(UpgradeWorkshopPanel& w, WidgetInput& input, int category);
  bool BuyInWorkshop(UpgradeWorkshopPanel& w, WidgetInput& input, const Pick& pick, HomePurchases& out);
  void SpendGems(WidgetInput& input, HomePurchases& out);
  bool BuyCard(CardPanel& cards, WidgetInput& input, HomePurchases& out);
  bool BuySlot(CardPanel& cards, WidgetInput& input, HomePurchases& out);
  void EquipBest(CardPanel& cards, WidgetInput& input, HomePurchases& out);
  void CloseRevealedPopups(WidgetInput& input);
  void ChooseNewestMap(WidgetInput& input);

  BotStrategy strategy_;
  Wait wait_;
};

}  // namespace th
