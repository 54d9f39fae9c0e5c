#pragma once
// The fields and operations of analytics, the market and the sounds that scenario scripts, bug reports and the bot name,
// registered by the folder that owns them (app/GameRegistry.cpp calls every folder's).
namespace th {
class FieldRegistry;
class GameLoop;

void RegisterServiceFields(FieldRegistry& registry, GameLoop& loop);
}  // namespace th
