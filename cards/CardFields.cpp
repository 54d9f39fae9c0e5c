// The card state's fields and operations, by name.
#include "app/GameRegistry.h"
#include "cards/CardManager.h"
#include "platform/FieldRegistry.h"

namespace th {

void RegisterCardFields(FieldRegistry& r, GameLoop& loop) {
  TH_CLASS(r, CardManager);
  TH_FIELD(r, CardManager, cardName);
  TH_FIELD(r, CardManager, cardImg);
  TH_FIELD(r, CardManager, cardDesc);
  TH_FIELD(r, CardManager, cardTypeStr);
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
  TH_OP(r, CardManager, DeathRayRoutine);
  TH_OP(r, CardManager, CapacitorOn);
  TH_OP(r, CardManager, CapacitorOff);
  (void)loop;
}

}  // namespace th
