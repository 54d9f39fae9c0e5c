#pragma once
// A fingerprint of a session's state that needs no registry of the game's fields, for a front-end
// that carries none (the browser's core, which checks a rebuilt run with it): the engine's clocks
// and random draws, every saved entry, and every object of the scene in its tree order, with its
// name, whether it is shown, its local position, rotation and scale bit for bit, and the text of
// its label. What a run holds (the enemies and their places, the coins, levels, wave and health
// the labels show, the panels shown) shows in it; two sessions that part show it at once.
#include <string>

namespace th {

class Engine;

class SceneDigest {
 public:
  // 64-bit FNV-1a, as 16 lower-case hex digits.
  static std::string Of(Engine& engine);
};

}  // namespace th
