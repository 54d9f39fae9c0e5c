/*
 * Passes one registry and one game loop through the seven subsystem registrations, run fields
 * first and service fields last, and keeps no state of its own; a new subsystem joins by a call
 * here.
 */
#include "app/GameRegistry.h"

#include "run/RunFields.h"
#include "combat/CombatFields.h"
#include "cards/CardFields.h"
#include "upgrades/UpgradeFields.h"
#include "workshop/WorkshopFields.h"
#include "screens/ScreenFields.h"
#include "services/ServiceFields.h"

namespace th {

void RegisterGameFields(FieldRegistry& registry, GameLoop& loop) {
  RegisterRunFields(registry, loop);
  RegisterCombatFields(registry, loop);
  RegisterCardFields(registry, loop);
  RegisterUpgradeFields(registry, loop);
  RegisterWorkshopFields(registry, loop);
  RegisterScreenFields(registry, loop);
  RegisterServiceFields(registry, loop);
}

}  // namespace th
