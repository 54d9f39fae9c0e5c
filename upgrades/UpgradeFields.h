#pragma once
// The fields and operations of the upgrade catalogue and the in-run panel that scenario scripts, bug reports and the bot name,
// registered by the folder that owns them (app/GameRegistry.cpp calls every folder's).
namespace th {
class FieldRegistry;
class GameLoop;

void RegisterUpgradeFields(FieldRegistry& registry, GameLoop& loop);
}  // namespace th
