// The card state's fields and operations, by name.
#include "cards/CardFields.h"

#include "cards/CardManager.h"
#include "cards/CardPanel.h"
#include "cards/CardSlot.h"
#include "cards/CollectionSlot.h"
#include "platform/FieldRegistry.h"
#include "run/GameManager.h"

namespace th {

// The member lines pass the identifiers themselves, so a member renamed in its class header must
// be renamed here too, along with the scripts that use the old name. Each class is registered
// ahead of its own members, and the two widget classes need the loop as well.
void RegisterCardFields(FieldRegistry& r, GameLoop& loop) {
  TH_CLASS(r, CardManager);
  TH_FIELD(r, CardManager, cardName);
  TH_FIELD(r, CardManager, cardImg);
  TH_FIELD(r, CardManager, cardDesc);
  TH_FIELD(r, CardManager, cardTypeStr);
  // The key is a prefix that CardPanel joins with a card index through SavedState::Indexed, while
  // the vector after it holds the same flags in memory. CardPanel writes both when a flag changes.
  TH_FIELD(r, CardManager, cardStatusKey);
  TH_FIELD(r, CardManager, cardUnlockStatus);
  TH_FIELD(r, CardManager, cardActiveStatusKey);
  TH_FIELD(r, CardManager, cardActiveStatus);
  TH_FIELD(r, CardManager, slotFillStatusKey);
  TH_FIELD(r, CardManager, currentCardKey);
  TH_FIELD(r, CardManager, quicksandFX);
  TH_FIELD(r, CardManager, lightningBall);
  TH_FIELD(r, CardManager, plasmaShot);
  TH_FIELD(r, CardManager, critEnergyChance);
  // With the defaults in CardManager.h the ray is on for 3 and off for 12, so a full cycle takes
  // 15.
  TH_FIELD(r, CardManager, deathRay);
  TH_FIELD(r, CardManager, deathRayOnTime);
  TH_FIELD(r, CardManager, deathRayTimeMax);
  TH_FIELD(r, CardManager, deathRayDelay);
  TH_FIELD(r, CardManager, deathRayDelayMax);
  TH_FIELD(r, CardManager, stunShot);
  TH_FIELD(r, CardManager, capacitorFX);
  TH_FIELD(r, CardManager, usingCapacitorPower);
  TH_FIELD(r, CardManager, ankhShield);
  TH_FIELD(r, CardManager, canUseAnkhPower);
  TH_FIELD(r, CardManager, ankhShielded);
  TH_FIELD(r, CardManager, wingParent);
  TH_FIELD(r, CardManager, wingShielded);
  TH_OP(r, CardManager, GetCardStatus);
  TH_OP(r, CardManager, GetCardActiveStatus);
  // Registered as an operation in spite of its name: it returns void and does one step per call,
  // while the next two return a Routine that has to be started.
  TH_OP(r, CardManager, DeathRayRoutine);
  TH_ROUTINE(r, CardManager, AnkhShieldRoutine);
  TH_ROUTINE(r, CardManager, StartCapacitorAfterDelay);
  TH_OP(r, CardManager, CapacitorOn);
  TH_OP(r, CardManager, CapacitorOff);

  // The card screen. A slot or collection class name reads the first one found
  // in the scene; the panel's lists name every slot and item as widgets.
  TH_CLASS(r, CardPanel);
  TH_FIELD(r, CardPanel, gm);
  // Both lists are read by index: entry n here is slot n, and entry n of allCollectionItems is
  // card n.
  TH_FIELD(r, CardPanel, allActiveItems);
  TH_FIELD(r, CardPanel, allCollectionItems);
  TH_FIELD(r, CardPanel, activeSlotCountKey);
  TH_FIELD(r, CardPanel, activeSlotCount);
  TH_FIELD(r, CardPanel, activeFreeSlotCountKey);
  TH_FIELD(r, CardPanel, activeFreeSlotCount);
  TH_FIELD(r, CardPanel, activeSkillParent);
  TH_FIELD(r, CardPanel, collectionsParent);
  TH_FIELD(r, CardPanel, btnUnlockNewCard);
  TH_FIELD(r, CardPanel, btnUnlockNewCardAd);
  TH_FIELD(r, CardPanel, newCardUnlockCost);
  TH_FIELD(r, CardPanel, newSlotUnlockCost);
  TH_FIELD(r, CardPanel, cardUnlockCountkey);
  TH_FIELD(r, CardPanel, cardUnlockCount);
  TH_FIELD(r, CardPanel, panelCardInfo);
  TH_FIELD(r, CardPanel, btnCrossInfo);
  TH_FIELD(r, CardPanel, imgCard);
  TH_FIELD(r, CardPanel, txtCardName);
  TH_FIELD(r, CardPanel, txtCardRarity);
  TH_FIELD(r, CardPanel, txtCardDetail);
  TH_FIELD(r, CardPanel, firstCard);
  TH_FIELD(r, CardPanel, firstSlot);
  // This and GetCollectionItems append to the panel's lists without clearing them, and Start
  // already runs both once.
  TH_OP(r, CardPanel, GetActiveSlot);
  TH_OP(r, CardPanel, GetCollectionItems);
  TH_OP(r, CardPanel, CheckGemAvailabilityForNewCard);
  TH_OP(r, CardPanel, CreateNewUnlockableSlot);
  TH_OP(r, CardPanel, UnlockNewCard);
  TH_OP(r, CardPanel, EquipCard);
  TH_OP(r, CardPanel, UnequipCard);
  TH_OP(r, CardPanel, BtnCrossCardInfo);
  TH_OP(r, CardPanel, NewSlotCost);
  TH_OP(r, CardPanel, UnlockNewSlot);
  TH_OP(r, CardPanel, OnFinishAdUnlockCard);
  // Gives a card without charging for it; the gem price is taken in UnlockNewCard(0).
  TH_OP(r, CardPanel, UnlockCard);
  TH_OP(r, CardPanel, GetRandomCard);
  TH_OP(r, CardPanel, EquipEffects);
  TH_SCENE_CLASS(r, loop, CardSlot);
  TH_FIELD(r, CardSlot, slotID);
  // 1 for a filled slot and 0 for a free one, where CardPanel also keeps currentCardID at -1.
  TH_FIELD(r, CardSlot, slotFillStatus);
  TH_FIELD(r, CardSlot, currentCardID);
  TH_SCENE_CLASS(r, loop, CollectionSlot);
  TH_FIELD(r, CollectionSlot, collectionID);
  TH_FIELD(r, CollectionSlot, holdTime);
  TH_OP(r, CollectionSlot, OnLongPress);
  (void)loop;
}

}  // namespace th
