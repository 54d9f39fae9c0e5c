#pragma once
// The cards screen of the home menu: the row of active slots into which
// unlocked cards are equipped, and the collection of every card. Gems buy a
// new random card (or a rewarded advertisement wins one) and further slots;
// tapping an unlocked card equips it into the first free slot, tapping a filled
// slot takes its card out again, and a long press on a card opens its
// information panel. Every change is saved at once and reaches the live battle
// objects and bonuses of the cards that act on them straight away.
//
// What the scene must give the panel (the content builder follows this):
//
//   activeSkillParent        container of the slot row (slots, then one purchase widget)
//   collectionsParent        container of the collection
//   activeCardSlotTemplate   an active slot, a Button (a CardSlot is added when missing):
//     slot   child 0         the card face, hidden while the slot is empty
//     face   child 0         the card picture (Image); child 1 the card name (Label)
//   collectionItemTemplate (cards 0..10), collectionItemRedTemplate (11..15),
//   collectionItemPurpleTemplate (16..20)
//                            a collection item, a Button (a CollectionSlot is added when missing):
//     item   child 1         picture (Image)
//            child 2         name (Label)
//            child 5         lock cover, shown while the card is locked
//            child 6         equipped mark, shown while the card is equipped
//            child 7         tutorial pointer (hidden; shown on card 0's item only)
//   unlockCardSlotTemplate   the slot-purchase widget that ends the slot row, a Button:
//            child 0         price label (Label)
//            child 2         tutorial pointer (hidden; shown on the first one only)
//   newCardUnlockedTemplate  the reveal panel, created under the parent of UIManager.panelCards
//                            (it closes itself):
//            child 2         card picture (Image)
//            child 3         rarity label (Label)
//            child 4         the card body (scaled in): its child 0 holds the name label
//                            (child 0) and the description label (child 1)
//   btnUnlockNewCard, btnUnlockNewCardAd
//                            the gem and the advertisement unlock buttons (Buttons)
//   newCardUnlockCost        gems per new card
//   panelCardInfo            the information panel (hidden), with btnCrossInfo (Button),
//                            imgCard (Image), txtCardName, txtCardRarity, txtCardDetail (Labels)
//
// The panel binds the slots, the items, the purchase widgets and the three
// buttons itself; the scene binds none of them.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "platform/Template.h"
#include "run/SavedState.h"

namespace th {

class CardSlot;
class GameManager;

class CardPanel : public Component {
 public:
  static inline Ref<CardPanel> instance;

  // Bought slots at most, and the price steps of a slot.
  static constexpr int kMaxSlots = 5;
  static constexpr int kSlotPriceStep = 50;

  Ref<GameManager> gm;
  const Template* newCardUnlockedTemplate = nullptr;
  const Template* activeCardSlotTemplate = nullptr;
  const Template* collectionItemTemplate = nullptr;        // cards 0..10
  const Template* collectionItemRedTemplate = nullptr;     // cards 11..15
  const Template* collectionItemPurpleTemplate = nullptr;  // cards 16..20
  std::vector<Ref<GameObject>> allActiveItems;      // the slots, in slot order
  std::vector<Ref<GameObject>> allCollectionItems;  // element i shows card i
  std::string activeSlotCountKey = SavedState::kActiveSlotCount;
  int activeSlotCount = 0;
  std::string activeFreeSlotCountKey = SavedState::kActiveFreeSlotCount;
  int activeFreeSlotCount = 0;
  Ref<GameObject> activeSkillParent;
  Ref<GameObject> collectionsParent;
  const Template* unlockCardSlotTemplate = nullptr;
  Ref<GameObject> btnUnlockNewCard;
  Ref<GameObject> btnUnlockNewCardAd;
  int newCardUnlockCost = 0;
  int newSlotUnlockCost = 0;
  std::string cardUnlockCountkey = SavedState::kCardUnlockCount;
  int cardUnlockCount = 0;
  Ref<GameObject> panelCardInfo;
  Ref<GameObject> btnCrossInfo;
  Ref<GameObject> imgCard;
  Ref<GameObject> txtCardName;
  Ref<GameObject> txtCardRarity;
  Ref<GameObject> txtCardDetail;
  Ref<GameObject> firstCard;  // card 0's item
  Ref<GameObject> firstSlot;  // the first slot-purchase widget

  // The placement label of the advertisement that wins a card.
  static constexpr const char* kAdPlacement = "OnFinishAdUnlockCard";

  const char* ClassName() const override { return "CardPanel"; }
  void Awake() override;
  void Start() override;

  void GetActiveSlot();
  void GetCollectionItems();
  // Shows the gem unlock button when the gems suffice, else the advertisement one.
  void CheckGemAvailabilityForNewCard();
  void CreateNewUnlockableSlot();
  void NewSlotCost(GameObject* slot);
  void UnlockNewSlot(GameObject* slot);
  // 0: buy a card with gems; 1: win one with a rewarded advertisement.
  void UnlockNewCard(int type);
  void EquipCard(int i);
  void UnequipCard(int cardID, int slotID);
  void BtnCrossCardInfo();
  // The advertisement completion and the steps of a card unlock (scripts reach them by name).
  void OnFinishAdUnlockCard(bool Success);
  void UnlockCard();
  int GetRandomCard();
  void EquipEffects();

  // The rarity label of the reveal panel for a card: its colour prefix, its
  // rarity text, the closing mark.
  std::string RarityText(int card) const;
  // An entry of a catalogue list, or nothing for an index it does not have.
  static std::string EntryOf(const std::vector<std::string>& list, int index);

 private:

  int CardCount() const;
  bool IsUnlocked(int card) const;
  bool AnyCardLocked() const;
  const Template* CollectionTemplateOf(int card) const;
  GameObject* Create(const Template* t, const Ref<GameObject>& parent);
  GameObject* CreateActiveSlot(int slotID);
  void BindUnequip(GameObject* slotWidget, CardSlot* slot);
  void ShowCardFace(GameObject* slotWidget, int card);
  GameObject* CollectionItem(int card) const;
  // The card's effect on the live battle objects and bonuses, put on or taken off.
  void ApplyLiveEffect(int card, bool equipped);
};

}  // namespace th
