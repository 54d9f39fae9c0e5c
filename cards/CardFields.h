#pragma once
// The fields and operations of the card state and the card screen that scenario scripts, bug reports and the bot name,
// registered by the folder that owns them (app/GameRegistry.cpp calls every folder's).
namespace th {
class FieldRegistry;
class GameLoop;

void RegisterCardFields(FieldRegistry& registry, GameLoop& loop);
}  // namespace th
