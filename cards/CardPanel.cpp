/*
 * Builds the card screen from the saved state and handles its taps: buying slots, unlocking cards
 * with gems or an advertisement, and equipping or removing them. Start reads the stored counts,
 * builds the slots and the collection, then sets the unlock buttons. After that, each change goes
 * to the widgets, the card state shared through CardManager and the save together, so the three
 * have to be kept in step. Slots and cards are found by their position in allActiveItems and
 * allCollectionItems, which means the order of those lists must not change. Equipping and
 * unequipping end in ApplyLiveEffect, which carries the change into values and objects already in
 * the scene.
 */
#include "cards/CardPanel.h"

#include <algorithm>
#include <optional>

#include "cards/CardManager.h"
#include "cards/CardSlot.h"
#include "cards/CollectionSlot.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "screens/TutorialManager.h"
#include "screens/UIManager.h"
#include "services/AnalyticsService.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeEffects.h"

namespace th {
namespace {

// Rarity bands by card index: green up to 10, yellow 11..15, red from 16.
constexpr int kFirstYellowCard = 11;
// RarityText and CollectionTemplateOf both use these bands, so moving a limit changes the reveal
// text and the collection widget together.
constexpr int kFirstRedCard = 16;

// Collection item parts, by child position.
constexpr int kItemPicture = 1;
constexpr int kItemName = 2;
constexpr int kItemLock = 5;
constexpr int kItemEquipped = 6;
constexpr int kItemPointer = 7;
// Slot-purchase widget parts.
constexpr int kSlotPrice = 0;
constexpr int kSlotPointer = 2;
// Reveal panel parts.
constexpr int kRevealPicture = 2;
constexpr int kRevealRarity = 3;
constexpr int kRevealBody = 4;


void TapVibration() {
  if (UIManager::instance && UIManager::instance->canVibrate) Vibration().Vibrate(10);
}

// Passes null through, so lookups can be nested: ChildOf(ChildOf(w, 0), 1) gives null when w or
// its first child is absent.
GameObject* ChildOf(GameObject* o, int index) { return o ? o->GetChild(index) : nullptr; }
GameObject* ChildOf(const Ref<GameObject>& o, int index) { return ChildOf(o.get(), index); }

}  // namespace

// The callback captures nothing and looks the panel up on each call, so it does nothing while no
// panel exists.
void CardPanel::Awake() {
  instance = this;
  // A gem gain anywhere refreshes the unlock buttons of the scene's card screen.
  GameManager::checkGemAvailabilityForNewCard = [] {
    if (CardPanel* panel = CardPanel::instance.get()) panel->CheckGemAvailabilityForNewCard();
  };
}

// The order matters: gm is needed by CheckGemAvailabilityForNewCard, and GetActiveSlot loops up to
// activeSlotCount, so both are set first. The free count is clamped against the slot count, which
// therefore has to be read before it.
void CardPanel::Start() {
  gm = GameManager::instance;
  // Stored counts outside what can be bought can only come from a damaged save.
  activeSlotCount = std::clamp(th::Save().GetInt(activeSlotCountKey, 0), 0, kMaxSlots);
  activeFreeSlotCount = std::clamp(th::Save().GetInt(activeFreeSlotCountKey, 0), 0, activeSlotCount);
  GetActiveSlot();
  GetCollectionItems();
  CheckGemAvailabilityForNewCard();
  Bind(btnUnlockNewCard, [this] { UnlockNewCard(0); });
  Bind(btnUnlockNewCardAd, [this] { UnlockNewCard(1); });
  cardUnlockCount = std::clamp(th::Save().GetInt(cardUnlockCountkey, 0), 0, CardCount());
  if (cardUnlockCount >= CardCount()) SetShown(btnUnlockNewCard, false);
  Bind(btnCrossInfo, [this] { BtnCrossCardInfo(); });
}

// ------------------------------------------------------------ building the screen

void CardPanel::GetActiveSlot() {
  CardManager* cards = CardManager::instance.get();
  if (!cards) return;
  int empty = 0;
  // Widgets are made in slot order, so the widget for slot s lands at index s of allActiveItems,
  // the index UnequipCard later uses. A stored fill status other than 1 counts as empty.
  for (int s = 0; s < activeSlotCount; ++s) {
    GameObject* widget = CreateActiveSlot(s);
    CardSlot* slot = widget->GetComponent<CardSlot>();
    slot->slotFillStatus =
        th::Save().GetInt(SavedState::Indexed(cards->slotFillStatusKey, s), 0) == 1 ? 1 : 0;
    if (slot->slotFillStatus == 1) {
      int card = th::Save().GetInt(SavedState::Indexed(cards->currentCardKey, s), 0);
      if (card >= 0 && card < CardCount()) {
        slot->currentCardID = card;
        BindUnequip(widget, slot);
        ShowCardFace(widget, card);
      } else {
        slot->slotFillStatus = 0;  // a card that does not exist: the slot is free
      }
    }
    if (slot->slotFillStatus == 0) ++empty;
    allActiveItems.push_back(widget);
  }
  // The free count always matches the empty slots; a damaged save may disagree.
  if (activeFreeSlotCount != empty) {
    // For example, with 3 slots of which 2 are filled, a stored free count of 2 becomes 1 here and
    // is saved again.
    activeFreeSlotCount = empty;
    th::Save().SetInt(activeFreeSlotCountKey, activeFreeSlotCount);
  }
  if (activeSlotCount <= kMaxSlots - 1) CreateNewUnlockableSlot();
}

// One item is made per card, in index order, so that CollectionItem can look a card up by its
// number. A locked item gets no tap action here; UnlockCard binds it when the card is won.
void CardPanel::GetCollectionItems() {
  CardManager* cards = CardManager::instance.get();
  if (!cards) return;
  for (int i = 0; i < CardCount(); ++i) {
    GameObject* item = Create(CollectionTemplateOf(i), collectionsParent);
    allCollectionItems.push_back(item);
    GameObject* picture = item->GetChild(kItemPicture);
    SetSprite(picture, EntryOf(cards->cardImg, i));
    if (Image* image = picture ? picture->GetComponent<Image>() : nullptr) image->preserveAspect = true;
    SetText(item->GetChild(kItemName), EntryOf(cards->cardName, i));
    CollectionSlot* record = item->GetComponent<CollectionSlot>();
    if (!record) record = item->AddComponent<CollectionSlot>();
    record->collectionID = i;
    const bool unlocked = IsUnlocked(i);
    SetShown(item->GetChild(kItemLock), !unlocked);
    if (unlocked) Bind(item, [this, i] { EquipCard(i); });
    if (i == 0) firstCard = item;
    SetShown(item->GetChild(kItemEquipped), cards->IsActive(i));
  }
}

// At most one of the two unlock buttons shows: the gem button when the price can be paid,
// otherwise the advertisement button. Without a card state AnyCardLocked is false, so both are
// hidden.
void CardPanel::CheckGemAvailabilityForNewCard() {
  if (!gm) return;
  // With every card owned there is nothing left to sell: neither button shows.
  if (!AnyCardLocked()) {
    SetShown(btnUnlockNewCard, false);
    SetShown(btnUnlockNewCardAd, false);
    return;
  }
  const bool affordable = gm->gemAmount >= newCardUnlockCost;
  SetShown(btnUnlockNewCard, affordable);
  SetShown(btnUnlockNewCardAd, !affordable);
}

// ------------------------------------------------------------ slots

void CardPanel::CreateNewUnlockableSlot() {
  GameObject* widget = Create(unlockCardSlotTemplate, activeSkillParent);
  NewSlotCost(widget);
  Bind(widget, [this, w = Ref<GameObject>(widget)] { UnlockNewSlot(w.get()); });
  // Kept only while no slot is owned, because the tutorial step in UnlockCard points at the first
  // slot to buy.
  if (activeSlotCount == 0) firstSlot = widget;
}

// The price grows by one step with each slot owned: the first slot costs kSlotPriceStep and, with
// 3 owned, the next costs 4 times that. UnlockNewSlot charges the value stored here, so it must be
// worked out again after each purchase, which CreateNewUnlockableSlot does.
void CardPanel::NewSlotCost(GameObject* slot) {
  newSlotUnlockCost = activeSlotCount * kSlotPriceStep + kSlotPriceStep;
  SetText(ChildOf(slot, kSlotPrice), std::to_string(newSlotUnlockCost));
}

void CardPanel::UnlockNewSlot(GameObject* slot) {
  if (!gm || gm->gemAmount < newSlotUnlockCost || activeSlotCount > kMaxSlots - 1) return;
  // A widget already sold (a second tap in the same step) sells nothing more.
  if (slot && slot->destroyed()) return;
  // Checked before the gems are taken, so a purchase that could not be recorded costs nothing.
  CardManager* cards = CardManager::instance.get();
  if (!cards) return;
  TapVibration();
  SoundManager::Play(&SoundManager::unlockSkill);
  gm->TakeGem(newSlotUnlockCost);

  // The new slot's number is the index it is about to take in the list, so it has to be read
  // before the push_back below.
  const int slotID = static_cast<int>(allActiveItems.size());
  GameObject* widget = CreateActiveSlot(slotID);
  th::Save().SetInt(SavedState::Indexed(cards->slotFillStatusKey, slotID), 0);
  allActiveItems.push_back(widget);
  ++activeSlotCount;
  ++activeFreeSlotCount;
  th::Save().SetInt(activeSlotCountKey, activeSlotCount);
  th::Save().SetInt(activeFreeSlotCountKey, activeFreeSlotCount);
  if (slot) scene().Destroy(slot);

  if (activeSlotCount <= kMaxSlots - 1) {
    CreateNewUnlockableSlot();
    // After the first slot is bought the pointer moves on to card 0, the card that EquipCard hides
    // it for.
    if (activeSlotCount == 1) {
      Log::Write("show first card hand");
      SetShown(ChildOf(firstCard, kItemPointer), true);
    }
  }
}

// ------------------------------------------------------------ new cards

void CardPanel::UnlockNewCard(int type) {
  // Once every card is owned an unlock has nothing to give: no gems are taken
  // and no advertisement is asked for.
  if (!AnyCardLocked()) return;
  // Type 0 pays with gems and type 1 with an advertisement; other values do nothing. The gems are
  // taken before the card is given, and the buttons are refreshed in between because the balance
  // has dropped. UnlockCard hides them itself if this was the last card.
  if (type == 0) {
    if (!gm || gm->gemAmount < newCardUnlockCost) return;
    gm->TakeGem(newCardUnlockCost);
    CheckGemAvailabilityForNewCard();
    UnlockCard();
    return;
  }
  if (type != 1) return;
  if (!Ads().rewardLock) {
    // Sound is off while the advertisement shows. OnFinishAdUnlockCard turns it back on for either
    // outcome, and the line after the kShown check does so when nothing was shown, since this code
    // then expects no callback.
    SoundManager::SetCanPlaySound(false);
    const int result =
        Ads().RequestRewarded(id(), [this](bool success) { OnFinishAdUnlockCard(success); }, kAdPlacement);
    if (result == AdService::kShown) return;
    SoundManager::SetCanPlaySound(true);
  }
  if (UIManager::instance) UIManager::instance->ShowAdNotLoaded();
}

void CardPanel::OnFinishAdUnlockCard(bool Success) {
  if (Success) {
    AnalyticsService::VideoAdsWatched("rewarded", kAdPlacement, "watched");
    SoundManager::SetCanPlaySound(true);
    UnlockCard();
  } else {
    AnalyticsService::VideoAdsWatched("rewarded", kAdPlacement, "didn't finish");
    SoundManager::SetCanPlaySound(true);
  }
  Ads().rewardLock = true;
}

// Gives one locked card and records it in the card state and the save, then shows the reveal.
// Payment is the caller's concern.
void CardPanel::UnlockCard() {
  CardManager* cards = CardManager::instance.get();
  // An advertisement that ends after the last card was bought has nothing to give.
  if (!cards || !AnyCardLocked()) return;
  TapVibration();
  SoundManager::Play(&SoundManager::rewardSFX);

  const int count = CardCount();
  // A draw that lands on a locked card is kept, and one that lands on an owned card is replaced by
  // GetRandomCard. The forced card 0 goes through the same test.
  int card = Rng().Range(0, count);
  if (cardUnlockCount == 0) card = 0;  // the first card ever unlocked is always card 0
  if (IsUnlocked(card)) card = GetRandomCard();

  if (GameObject* item = CollectionItem(card)) {
    SetShown(item->GetChild(kItemLock), false);
    Bind(item, [this, card] { EquipCard(card); });
  }
  cards->cardUnlockStatus[card] = 1;
  th::Save().SetInt(SavedState::Indexed(cards->cardStatusKey, card), 1);
  ++cardUnlockCount;
  th::Save().SetInt(cardUnlockCountkey, cardUnlockCount);
  // The count and the per-card flags are saved separately. A full count hides the gem button,
  // while the flags, which already include this card, decide whether both buttons go.
  if (cardUnlockCount >= count) SetShown(btnUnlockNewCard, false);
  if (!AnyCardLocked()) {
    SetShown(btnUnlockNewCard, false);
    SetShown(btnUnlockNewCardAd, false);
  }
  TapVibration();

  // The reveal, over the home screen.
  UIManager* ui = UIManager::instance.get();
  // The reveal becomes a sibling of the card panel and takes its parent's position; without a
  // parent it is placed at the origin.
  GameObject* parent = ui && ui->panelCards ? ui->panelCards->parent() : nullptr;
  if (newCardUnlockedTemplate) {
    GameObject* reveal =
        scene().Instantiate(*newCardUnlockedTemplate, parent ? parent->position() : Vec3{}, std::nullopt, parent);
    SetSprite(reveal->GetChild(kRevealPicture), EntryOf(cards->cardImg, card));
    SetText(reveal->GetChild(kRevealRarity), RarityText(card));
    GameObject* body = reveal->GetChild(kRevealBody);
    GameObject* texts = ChildOf(body, 0);
    SetText(ChildOf(texts, 0), EntryOf(cards->cardName, card));
    SetText(ChildOf(texts, 1), EntryOf(cards->cardDesc, card));
    Tweens::Scale(body, 1.1f, 0.2f).SetLoops(2, LoopType::Yoyo);
  }

  TutorialManager* tut = TutorialManager::instance.get();
  if (tut && tut->Advance(4)) {
    tut->HidePrevTut(4);
    SetShown(ChildOf(firstSlot, kSlotPointer), true);
  }
}

// Draws again until the card is a locked one, so at least one must exist or the loop would not
// end; UnlockCard checks this first. With 20 of 21 cards owned, a single value ends the loop.
int CardPanel::GetRandomCard() {
  const int count = CardCount();
  int card = 0;
  do {
    card = Rng().Range(0, count);
  } while (IsUnlocked(card));
  return card;
}

// ------------------------------------------------------------ equip and unequip

void CardPanel::EquipCard(int i) {
  CardManager* cards = CardManager::instance.get();
  if (!cards || !IsUnlocked(i)) return;
  if (activeFreeSlotCount <= 0 || cards->IsActive(i)) return;
  GameObject* widget = nullptr;
  CardSlot* slot = nullptr;
  for (const Ref<GameObject>& w : allActiveItems) {
    CardSlot* s = w ? w->GetComponent<CardSlot>() : nullptr;
    if (s && s->slotFillStatus == 0) {
      widget = w.get();
      slot = s;
      break;
    }
  }
  if (!slot) return;

  slot->slotFillStatus = 1;
  th::Save().SetInt(SavedState::Indexed(cards->slotFillStatusKey, slot->slotID), 1);
  slot->currentCardID = i;
  th::Save().SetInt(SavedState::Indexed(cards->currentCardKey, slot->slotID), i);
  BindUnequip(widget, slot);
  ShowCardFace(widget, i);
  // Set before ApplyLiveEffect runs, because CardManager::ForEachModifier skips cards whose status
  // is not 1.
  cards->cardActiveStatus[i] = 1;
  th::Save().SetInt(SavedState::Indexed(cards->cardActiveStatusKey, i), 1);
  if (i == 0) SetShown(ChildOf(firstCard, kItemPointer), false);

  --activeFreeSlotCount;
  th::Save().SetInt(activeFreeSlotCountKey, activeFreeSlotCount);
  EquipEffects();
  SetShown(ChildOf(CollectionItem(i), kItemEquipped), true);
  ApplyLiveEffect(i, true);
}

// Frees the slot first and then switches the card off. A cardID out of range still frees the slot,
// but leaves the card flags alone.
void CardPanel::UnequipCard(int cardID, int slotID) {
  CardManager* cards = CardManager::instance.get();
  if (!cards || slotID < 0 || slotID >= static_cast<int>(allActiveItems.size())) return;
  GameObject* widget = allActiveItems[slotID].get();
  CardSlot* slot = widget ? widget->GetComponent<CardSlot>() : nullptr;
  if (!slot || slot->slotFillStatus != 1) return;

  ++activeFreeSlotCount;
  th::Save().SetInt(activeFreeSlotCountKey, activeFreeSlotCount);
  slot->slotFillStatus = 0;
  th::Save().SetInt(SavedState::Indexed(cards->slotFillStatusKey, slot->slotID), 0);
  SetShown(widget->GetChild(0), false);
  if (Button* b = widget->GetComponent<Button>()) b->RemoveAllListeners();
  EquipEffects();
  // Uses the slot's card number to find the item, so it must come before the number is reset to
  // -1.
  SetShown(ChildOf(CollectionItem(slot->currentCardID), kItemEquipped), false);
  slot->currentCardID = -1;
  th::Save().SetInt(SavedState::Indexed(cards->currentCardKey, slot->slotID), -1);
  if (cardID < 0 || cardID >= CardCount()) return;
  // Read before the flag is cleared, since afterwards it would be false for any card.
  const bool wasActive = cards->IsActive(cardID);
  cards->cardActiveStatus[cardID] = 0;
  th::Save().SetInt(SavedState::Indexed(cards->cardActiveStatusKey, cardID), 0);
  // Only a card that was on takes its effect off again.
  if (wasActive) ApplyLiveEffect(cardID, false);
}

void CardPanel::EquipEffects() {
  TapVibration();
  SoundManager::Play(&SoundManager::btnTapLight);
}

// Expects cardActiveStatus to hold the new state already. Modified values are worked out again in
// the same way for both directions; the equipped argument matters only for the scene objects in
// the switch.
void CardPanel::ApplyLiveEffect(int card, bool equipped) {
  CardManager* cards = CardManager::instance.get();
  if (!cards) return;
  // The values the card modifies follow at once, as the start of a run would work them out.
  if (card >= 0 && card < static_cast<int>(cards->cardModifiers.size())) {
    const EffectTargets targets = EffectTargets::OfScene();
    for (const CardModifier& m : cards->cardModifiers[card]) UpgradeEffects::Apply(m.stat, targets, EffectMoment::CardChange);
  }
  switch (card) {
    case 7:
      SetShown(cards->quicksandFX, equipped);
      break;
    case 12:
      SetShown(cards->lightningBall, equipped);
      break;
    case 16:
      SetShown(cards->deathRay, equipped);
      break;
    case 20:
      SetShown(cards->wingParent, equipped);
      // The flag goes with the wing object, so taking card 20 off ends the shield as well.
      cards->wingShielded = equipped;
      break;
    default:
      break;  // every other card is read where it acts
  }
}

void CardPanel::BtnCrossCardInfo() { SetShown(panelCardInfo, false); }

// ------------------------------------------------------------ helpers

std::string CardPanel::RarityText(int card) const {
  // The highest band is tested first, because card 16 would also pass the yellow test. Card 12
  // comes out yellow and card 3 green.
  const char* prefix = card >= kFirstRedCard      ? "稀有度：<color=red>"
                       : card >= kFirstYellowCard ? "稀有度：<color=yellow>"
                                                  : "稀有度：<color=green>";
  CardManager* cards = CardManager::instance.get();
  return prefix + (cards ? EntryOf(cards->cardTypeStr, card) : std::string()) + "</color>";
}

// An index outside the list gives an empty string, so a catalogue list shorter than the card count
// is not read past its end.
std::string CardPanel::EntryOf(const std::vector<std::string>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : std::string();
}

// The unlock flags set the number of cards. Without a card state it is 0, so loops over the cards
// do nothing.
int CardPanel::CardCount() const {
  CardManager* cards = CardManager::instance.get();
  return cards ? static_cast<int>(cards->cardUnlockStatus.size()) : 0;
}

bool CardPanel::IsUnlocked(int card) const {
  CardManager* cards = CardManager::instance.get();
  return cards && card >= 0 && card < static_cast<int>(cards->cardUnlockStatus.size()) &&
         cards->cardUnlockStatus[card] == 1;
}

bool CardPanel::AnyCardLocked() const {
  for (int i = 0; i < CardCount(); ++i) {
    if (!IsUnlocked(i)) return true;
  }
  return false;
}

// Follows the rarity bands: card 10 gets the plain template, card 11 collectionItemRedTemplate and
// card 16 collectionItemPurpleTemplate.
const Template* CardPanel::CollectionTemplateOf(int card) const {
  if (card >= kFirstRedCard) return collectionItemPurpleTemplate;
  if (card >= kFirstYellowCard) return collectionItemRedTemplate;
  return collectionItemTemplate;
}

GameObject* CardPanel::Create(const Template* t, const Ref<GameObject>& parent) {
  GameObject* p = parent.get();
  if (!t) {
    // A scene without the template still gets an object in its place, so the
    // slot and card indices stay aligned; it has nothing to show or tap.
    Log::Write("card screen: a widget template is missing");
    return scene().CreateObject("missing", p);
  }
  return scene().Instantiate(*t, p ? p->position() : Vec3{}, std::nullopt, p);
}

// Makes an empty slot with its face hidden. The caller adds it to allActiveItems, at the index
// given as slotID, and handles the save.
GameObject* CardPanel::CreateActiveSlot(int slotID) {
  GameObject* widget = Create(activeCardSlotTemplate, activeSkillParent);
  CardSlot* slot = widget->GetComponent<CardSlot>();
  if (!slot) slot = widget->AddComponent<CardSlot>();
  slot->slotID = slotID;
  slot->slotFillStatus = 0;
  slot->currentCardID = -1;
  SetShown(widget->GetChild(0), false);
  return widget;
}

void CardPanel::BindUnequip(GameObject* slotWidget, CardSlot* slot) {
  Button* button = slotWidget ? slotWidget->GetComponent<Button>() : nullptr;
  if (!button) return;
  // Exactly one binding, which reads the slot's card when the slot is tapped.
  button->RemoveAllListeners();
  // The card number is copied into the call's argument, so UnequipCard can reset the slot's own
  // field and still know which card to switch off.
  button->AddListener([this, s = Ref<CardSlot>(slot)] {
    if (s) UnequipCard(s->currentCardID, s->slotID);
  });
}

// Child 0 of the slot is the card face, with the picture and then the name as its children.
// UnequipCard hides that same child.
void CardPanel::ShowCardFace(GameObject* slotWidget, int card) {
  CardManager* cards = CardManager::instance.get();
  GameObject* face = ChildOf(slotWidget, 0);
  SetShown(face, true);
  if (!cards) return;
  SetSprite(ChildOf(face, 0), EntryOf(cards->cardImg, card));
  SetText(ChildOf(face, 1), EntryOf(cards->cardName, card));
}

// Gives null for a number outside the list, such as the -1 of an empty slot.
GameObject* CardPanel::CollectionItem(int card) const {
  return card >= 0 && card < static_cast<int>(allCollectionItems.size()) ? allCollectionItems[card].get() : nullptr;
}

}  // namespace th
