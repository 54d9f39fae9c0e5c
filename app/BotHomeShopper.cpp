/*
 * Buys through widget presses and judges a purchase by the balance in GameManager: what counts is
 * that thunder or gems fell, not that a press went through. A choice is made from what is shown
 * and pressable, then carried out, and the drop is booked in the HomePurchases that Visit hands
 * from step to step. Hidden widgets read as absent, so a screen or tab has to be opened before it
 * is looked at. Dissolves and popups need real time, which the wait_ callback supplies between
 * presses.
 */
#include "app/BotHomeShopper.h"

#include <algorithm>
#include <map>

#include "cards/CardPanel.h"
#include "cards/CardSlot.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/WidgetInput.h"
#include "run/GameManager.h"
#include "screens/ClosePanel.h"
#include "screens/UIManager.h"
#include "services/MarketPanel.h"
#include "workshop/UpgradeWorkshopPanel.h"

namespace th {
namespace {

// More purchases than this in one visit would mean a button that takes nothing.
constexpr int kMostPurchases = 500;
// Real seconds for an unlock offer to dissolve and the next one to come up.
constexpr double kOfferSeconds = 0.3;
// Real seconds for a new popup to start up, or a closed one to go.
constexpr double kPopupSeconds = 0.05;
// A collection item's lock cover and equipped mark, by child position.
constexpr int kItemLock = 5;
constexpr int kItemEquipped = 6;

// Indexed by category number in the same order as the helpers below; these names also form the
// keys of thunderSpentOn, such as "def4" or "unlock atk".
const char* const kCategoryNames[3] = {"atk", "def", "util"};

const std::vector<Ref<GameObject>>& Buttons(const UpgradeWorkshopPanel& w, int c) {
  return c == 0 ? w.atkBtns : c == 1 ? w.defBtns : w.utilBtns;
}
// Row i and button i of a category belong to the same item, so a price read from this row is the
// price of the button pressed later.
GameObject* RowOf(const UpgradeWorkshopPanel& w, int c, int i) {
  return c == 0 ? w.AtkRow(i) : c == 1 ? w.DefRow(i) : w.UtilRow(i);
}
// Null when there is no offer or the last one is already destroyed, so a dissolved offer is not
// read for a price.
GameObject* Offer(const UpgradeWorkshopPanel& w, int c) {
  const Ref<GameObject>& o = c == 0 ? w.unlockAtkItemObject : c == 1 ? w.unlockDefItemObject : w.unlockUtilItemObject;
  GameObject* offer = o.get();
  return offer && !offer->destroyed() ? offer : nullptr;
}
void OpenWorkshopTab(UpgradeWorkshopPanel& w, WidgetInput& input, int c) {
  const Ref<GameObject>& page = c == 0 ? w.parentAtk : c == 1 ? w.parentDef : w.parentUtil;
  const Ref<GameObject>& tab = c == 0 ? w.btnOpenAtk : c == 1 ? w.btnOpenDef : w.btnOpenUtil;
  if (!bot::Shown(page)) input.Press(tab.get());
}

// Ownership is read from the lock cover alone. With the item itself hidden the cover counts as
// hidden too and the card would read as owned, so the card screen must be open when this is
// called.
bool CardOwned(const CardPanel& cards, int card) {
  GameObject* item = cards.allCollectionItems[card].get();
  return item && !bot::Shown(item->GetChild(kItemLock));
}
bool CardEquipped(const CardPanel& cards, int card) {
  GameObject* item = cards.allCollectionItems[card].get();
  return item && bot::Shown(item->GetChild(kItemEquipped));
}
std::vector<bool> OwnedCards(const CardPanel& cards) {
  std::vector<bool> owned(cards.allCollectionItems.size());
  for (size_t i = 0; i < owned.size(); ++i) owned[i] = CardOwned(cards, static_cast<int>(i));
  return owned;
}

// The slot-purchase widget that ends the slot row (none once every slot is bought).
GameObject* SlotPurchase(const CardPanel& cards) {
  GameObject* row = cards.activeSkillParent.get();
  if (!row) return nullptr;
  for (GameObject* w : row->children()) {
    // Pressable also accepts a shown widget without a Button, hence the separate test for one; a
    // CardSlot marks a slot that is already bought.
    if (bot::Pressable(w) && !w->GetComponent<CardSlot>() && w->GetComponent<Button>()) return w;
  }
  return nullptr;
}

}  // namespace

// Three purchases of attack item 0, one of defence item 1, one attack unlock, cards 0 and 7 and
// one slot give "atk0x3 def1, unlock atk, cards 0 7, slots +1".
std::string HomePurchases::Summary() const {
  std::string s;
  auto part = [&s](const std::string& piece) {
    if (!s.empty()) s += ", ";
    s += piece;
  };
  std::string levelsText;
  for (int c = 0; c < 3; ++c) {
    // The map sorts by item index, so the text groups repeated levels and loses the order of
    // purchase, which stays in levels.
    std::map<int, int> counts;
    for (int i : levels[c]) ++counts[i];
    for (const auto& [item, n] : counts) {
      if (!levelsText.empty()) levelsText += " ";
      levelsText += kCategoryNames[c];
      levelsText += std::to_string(item);
      if (n > 1) {
        levelsText += "x";
        levelsText += std::to_string(n);
      }
    }
  }
  if (!levelsText.empty()) part(levelsText);
  std::string unlockText = "unlock";
  for (int c = 0; c < 3; ++c) {
    // The name is repeated once per step: two attack steps read "unlock atk atk".
    for (int k = 0; k < unlocks[c]; ++k) {
      unlockText += " ";
      unlockText += kCategoryNames[c];
    }
  }
  if (unlocks[0] + unlocks[1] + unlocks[2] > 0) part(unlockText);
  if (!cardsUnlocked.empty()) {
    std::string cardsText = "cards";
    for (int card : cardsUnlocked) {
      cardsText += " ";
      cardsText += std::to_string(card);
    }
    part(cardsText);
  }
  if (slotsBought) {
    std::string slotsText = "slots +";
    slotsText += std::to_string(slotsBought);
    part(slotsText);
  }
  return s.empty() ? "-" : s;
}

HomePurchases BotHomeShopper::Visit(WidgetInput& input) {
  HomePurchases out;
  GameManager* gm = GameManager::instance.get();
  UIManager* ui = UIManager::instance.get();
  if (!gm || !ui) return out;
  // Both balances are taken before the gift, so gemsBefore leaves the gift's gems out; they are
  // reported in giftGems and can already be spent by SpendGems.
  out.thunderBefore = gm->thunderAmount;
  out.gemsBefore = gm->gemAmount;
  TakeFreeGift(input, out);
  SpendThunder(input, out);
  SpendGems(input, out);
  CloseRevealedPopups(input);
  input.Press(ui->btnHome.get());
  ChooseNewestMap(input);
  out.thunderAfter = gm->thunderAmount;
  out.gemsAfter = gm->gemAmount;
  return out;
}

void BotHomeShopper::TakeFreeGift(WidgetInput& input, HomePurchases& out) {
  MarketPanel* market = MarketPanel::instance.get();
  GameManager* gm = GameManager::instance.get();
  if (!market) return;
  input.Press(UIManager::instance->btnMarket.get());
  const int before = gm->gemAmount;
  if (bot::Pressable(market->btnFreeGift)) input.Press(market->btnFreeGift.get());
  // Measured as a difference, so it stays 0 when the gift button could not be pressed.
  out.giftGems = gm->gemAmount - before;
}

// ---- Workshop ----

BotHomeShopper::Pick BotHomeShopper::CheapestInWorkshop(UpgradeWorkshopPanel& w, WidgetInput& input, int c) {
  // The tab is opened first because buttons on a hidden page are not pressable and would all be
  // passed over.
  OpenWorkshopTab(w, input, c);
  Pick best;
  const std::vector<Ref<GameObject>>& buttons = Buttons(w, c);
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    // Pressable only while the item's group is open and the thunder pays for it.
    if (!bot::Pressable(buttons[i])) continue;
    const double price = bot::NumberOn(UpgradeWorkshopPanel::CostLabel(RowOf(w, c, i)));
    // A label without a number, such as "MAX", gives NaN and is skipped. The strict comparison
    // keeps the earlier item on a tie: prices 30, 20, 20 pick index 1.
    if (bot::IsNumber(price) && (!best.found() || price < best.price)) best = {c, i, price};
  }
  if (GameObject* offer = Offer(w, c)) {
    // The thunder button shows only while the thunder pays for the step.
    if (bot::Pressable(UpgradeWorkshopPanel::OfferThunderButton(offer))) {
      const double price = bot::NumberOn(UpgradeWorkshopPanel::OfferPrice(offer));
      // The offer competes with the best item on price and has to be strictly cheaper, so at equal
      // prices the item is bought. Index -1 tells BuyInWorkshop to press the offer's button.
      if (bot::IsNumber(price) && (!best.found() || price < best.price)) best = {c, -1, price};
    }
  }
  return best;
}

bool BotHomeShopper::BuyInWorkshop(UpgradeWorkshopPanel& w, WidgetInput& input, const Pick& pick,
                                   HomePurchases& out) {
  GameManager* gm = GameManager::instance.get();
  // A greedy search looks through all three tabs and ends on utility, so the picked tab may have
  // to be opened again before its button can be pressed.
  OpenWorkshopTab(w, input, pick.category);
  const float before = gm->thunderAmount;
  if (pick.index < 0) {
    GameObject* offer = Offer(w, pick.category);
    input.Press(offer ? UpgradeWorkshopPanel::OfferThunderButton(offer) : nullptr);
    if (!(gm->thunderAmount < before)) return false;
    ++out.unlocks[pick.category];
    // The thunder really taken is booked, not the price read off the label.
    out.thunderSpentOn[std::string("unlock ") + kCategoryNames[pick.category]] += before - gm->thunderAmount;
    wait_(kOfferSeconds);  // the offer dissolves and the next step's offer comes up
    return true;
  }
  input.Press(Buttons(w, pick.category)[pick.index].get());
  // An unchanged balance means nothing was bought; the false return is what lets SpendThunder stop
  // instead of pressing the same button again.
  if (!(gm->thunderAmount < before)) return false;
  out.levels[pick.category].push_back(pick.index);
  out.thunderSpentOn[kCategoryNames[pick.category] + std::to_string(pick.index)] += before - gm->thunderAmount;
  return true;
}

void BotHomeShopper::SpendThunder(WidgetInput& input, HomePurchases& out) {
  UpgradeWorkshopPanel* w = UpgradeWorkshopPanel::instance.get();
  if (!w) return;
  input.Press(UIManager::instance->btnWorkshop.get());
  int turn = 0, misses = 0;
  for (int n = 0; n < kMostPurchases; ++n) {
    Pick pick;
    if (strategy_ == BotStrategy::Greedy) {
      for (int c = 0; c < kCategories; ++c) {
        Pick p = CheapestInWorkshop(*w, input, c);
        // On equal prices the earlier category stays, so attack goes before defence and defence
        // before utility.
        if (p.found() && (!pick.found() || p.price < pick.price)) pick = p;
      }
      if (!pick.found() || !BuyInWorkshop(*w, input, pick, out)) return;
      continue;
    }
    // Balanced: a tab with nothing to pay for passes its turn; a round of passes ends the visit.
    pick = CheapestInWorkshop(*w, input, turn);
    // The turn moves on whether or not the tab buys anything. If only defence can be paid for,
    // attack passes, defence buys and resets misses, utility and attack pass (misses 2), then
    // defence buys again; three passes in a row are needed to stop.
    turn = (turn + 1) % kCategories;
    if (pick.found() && BuyInWorkshop(*w, input, pick, out)) {
      misses = 0;
    } else if (++misses == kCategories) {
      return;
    }
  }
}

// ---- Cards ----

bool BotHomeShopper::BuyCard(CardPanel& cards, WidgetInput& input, HomePurchases& out) {
  GameManager* gm = GameManager::instance.get();
  const int before = gm->gemAmount;
  // Must be taken before the press: the new card is found by comparing ownership before and after
  // it.
  const std::vector<bool> owned = OwnedCards(cards);
  input.Press(cards.btnUnlockNewCard.get());
  if (gm->gemAmount >= before) return false;
  out.gemsOnCards += before - gm->gemAmount;
  for (size_t i = 0; i < owned.size(); ++i) {
    // Only cards that were locked before the press and are open after it are recorded, and later
    // purchases append to the list.
    if (!owned[i] && CardOwned(cards, static_cast<int>(i))) out.cardsUnlocked.push_back(static_cast<int>(i));
  }
  return true;
}

bool BotHomeShopper::BuySlot(CardPanel& cards, WidgetInput& input, HomePurchases& out) {
  GameManager* gm = GameManager::instance.get();
  const int before = gm->gemAmount;
  input.Press(SlotPurchase(cards));
  if (gm->gemAmount >= before) return false;
  ++out.slotsBought;
  // The price paid comes from the balance, so it holds even if the label showed something else.
  out.gemsOnSlots += before - gm->gemAmount;
  return true;
}

void BotHomeShopper::SpendGems(WidgetInput& input, HomePurchases& out) {
  CardPanel* cards = CardPanel::instance.get();
  GameManager* gm = GameManager::instance.get();
  if (!cards) return;
  // Opens the card screen, which the slot search and the ownership tests in EquipBest depend on.
  input.Press(UIManager::instance->btnCards.get());
  bool slotTurn = false;
  for (int n = 0; n < kMostPurchases; ++n) {
    const bool cardOffered = bot::Pressable(cards->btnUnlockNewCard) && gm->gemAmount >= cards->newCardUnlockCost;
    // Looked up afresh in each round, since a purchase can change the slot row and its price.
    GameObject* slot = SlotPurchase(*cards);
    const double slotPrice = slot ? bot::NumberOn(slot->GetChild(0)) : 0;
    // A slot is worth buying only while more cards are unlocked than there are slots: with 3 cards
    // and 3 slots it is not offered, with 4 cards it is.
    const bool cardWaits = cards->cardUnlockCount > cards->activeSlotCount;
    const bool slotOffered = slot && bot::IsNumber(slotPrice) && slotPrice <= gm->gemAmount && cardWaits;
    // Leaves the loop rather than the method, so the cards are still equipped when nothing can be
    // bought.
    if (!cardOffered && !slotOffered) break;
    bool takeSlot = false;
    if (cardOffered && slotOffered) {
      // With both at 50 gems greedy takes the slot; at 60 against 50 it takes the card. Balanced
      // follows slotTurn, which starts with a card.
      takeSlot = strategy_ == BotStrategy::Greedy ? slotPrice <= cards->newCardUnlockCost : slotTurn;
    } else {
      takeSlot = slotOffered;
    }
    const bool bought = takeSlot ? BuySlot(*cards, input, out) : BuyCard(*cards, input, out);
    if (!bought) break;
    // Set from what was really bought, so after a run of cards with no slot on offer the next slot
    // that is offered gets its turn.
    slotTurn = !takeSlot;
  }
  EquipBest(*cards, input, out);
}

void BotHomeShopper::EquipBest(CardPanel& cards, WidgetInput& input, HomePurchases& out) {
  // The rarest owned cards (the higher the index, the rarer) fill the slots.
  std::vector<int> best;
  for (int i = static_cast<int>(cards.allCollectionItems.size()) - 1; i >= 0; --i) {
    // There is one place per slot. With three slots and cards 0, 2, 5 and 7 owned, the walk down
    // from the highest index yields 7, 5, 2.
    if (static_cast<int>(best.size()) < static_cast<int>(cards.allActiveItems.size()) && CardOwned(cards, i)) {
      best.push_back(i);
    }
  }
  auto wanted = [&best](int card) { return std::find(best.begin(), best.end(), card) != best.end(); };
  // Unwanted cards come out before new ones go in, so that the wanted cards find a free slot.
  for (const Ref<GameObject>& widget : cards.allActiveItems) {
    CardSlot* slot = widget ? widget->GetComponent<CardSlot>() : nullptr;
    // Tapping a filled slot takes its card out.
    if (slot && slot->slotFillStatus == 1 && !wanted(slot->currentCardID)) input.Press(widget.get());
  }
  for (int card : best) {
    // A card already in a slot is left alone and keeps its place.
    if (!CardEquipped(cards, card)) input.Press(cards.allCollectionItems[card].get());
  }
  // The slots are read back instead of copying best, so the report shows what they really hold, in
  // slot order.
  for (const Ref<GameObject>& widget : cards.allActiveItems) {
    CardSlot* slot = widget ? widget->GetComponent<CardSlot>() : nullptr;
    if (slot && slot->slotFillStatus == 1) out.equipped.push_back(slot->currentCardID);
  }
}

// The card reveals and workshop announcements each close with their own button.
void BotHomeShopper::CloseRevealedPopups(WidgetInput& input) {
  UIManager* ui = UIManager::instance.get();
  GameObject* host = ui && ui->panelStart ? ui->panelStart.get() : nullptr;
  if (!host) return;
  wait_(kPopupSeconds);  // a popup made in this frame binds its button at its start-up
  bool closed = false;
  for (GameObject* child : host->children()) {
    ClosePanel* popup = child->GetComponent<ClosePanel>();
    if (popup && bot::Shown(child) && input.Press(popup->btnClose.get())) closed = true;
  }
  // Gives the closed popups time to go before Visit presses the home button; skipped when none was
  // closed.
  if (closed) wait_(kPopupSeconds);
}

// ---- Maps ----

// Right while the next map is open; a locked one is stepped back from.
void BotHomeShopper::ChooseNewestMap(WidgetInput& input) {
  UIManager* ui = UIManager::instance.get();
  GameManager* gm = GameManager::instance.get();
  if (!ui || !gm) return;
  // Starts from an open map: if the view rests on a locked one, step left until the lock is gone,
  // at most once per map.
  for (int n = 0; n < gm->mapCount() && bot::Shown(ui->mapLockImg); ++n) input.Press(ui->btnMapLeft.get());
  for (int n = 0; n < gm->mapCount(); ++n) {
    const int before = ui->mapViewIndex;
    // An unchanged index means the row has ended. With maps 0 and 1 open and the view on 0, right
    // leads to 1, then to 2, which is locked, and one step left settles on 1.
    if (!input.Press(ui->btnMapRight.get()) || ui->mapViewIndex == before) return;
    if (bot::Shown(ui->mapLockImg)) {
      input.Press(ui->btnMapLeft.get());
      return;
    }
  }
}

}  // namespace th
