#pragma once
// Every manager field and operation that scenario scripts, bug reports and the
// bot can name. Each subsystem registers its own classes.
namespace th {
class FieldRegistry;
class GameLoop;

void RegisterGameFields(FieldRegistry& registry, GameLoop& loop);

// One per subsystem, each in its own folder.
void RegisterRunFields(FieldRegistry& registry, GameLoop& loop);
void RegisterCombatFields(FieldRegistry& registry, GameLoop& loop);
void RegisterCardFields(FieldRegistry& registry, GameLoop& loop);
void RegisterUpgradeFields(FieldRegistry& registry, GameLoop& loop);
void RegisterWorkshopFields(FieldRegistry& registry, GameLoop& loop);
void RegisterScreenFields(FieldRegistry& registry, GameLoop& loop);
void RegisterServiceFields(FieldRegistry& registry, GameLoop& loop);
}  // namespace th
