#pragma once
// The fields and operations of the workshop that scenario scripts, bug reports and the bot name,
// registered by the folder that owns them (app/GameRegistry.cpp calls every folder's).
namespace th {
class FieldRegistry;
class GameLoop;

void RegisterWorkshopFields(FieldRegistry& registry, GameLoop& loop);
}  // namespace th
