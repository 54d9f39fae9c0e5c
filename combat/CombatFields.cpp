// This subsystem's fields and operations, by name (its classes register here as they are built).
#include "app/GameRegistry.h"
#include "platform/FieldRegistry.h"

namespace th {

void RegisterCombatFields(FieldRegistry& r, GameLoop& loop) {
  (void)r;
  (void)loop;
}

}  // namespace th
