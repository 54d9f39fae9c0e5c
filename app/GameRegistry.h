#pragma once
// Every manager field and operation that scenario scripts, bug reports and the
// bot can name. Each subsystem registers its own classes (run/RunFields.h and its
// like in every game folder); this calls them all.
namespace th {
class FieldRegistry;
class GameLoop;

void RegisterGameFields(FieldRegistry& registry, GameLoop& loop);
}  // namespace th
