/*
 * Hands one registry and one game loop to each subsystem's registration function in turn, so
 * callers need a single call.
 */
#include "app/GameRegistry.h"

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
