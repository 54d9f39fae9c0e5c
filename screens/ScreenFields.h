#pragma once
// The fields and operations of the screens, the notices, the tutorial, the camera and touch that scenario scripts, bug reports and the bot name,
// registered by the folder that owns them (app/GameRegistry.cpp calls every folder's).
namespace th {
class FieldRegistry;
class GameLoop;

void RegisterScreenFields(FieldRegistry& registry, GameLoop& loop);
}  // namespace th
