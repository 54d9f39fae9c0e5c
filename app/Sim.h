#pragma once
// The bot that plays whole runs at full speed, for balance and benchmarks.
// It plays as a player who only watches: it presses the run-start button,
// lets the tower fight alone until it falls, declines the revive, waits for the
// game-over panel's next button and presses it, which reloads the scene for the
// next run. Real time advances in frames of 1/60 s, exactly as the game loop
// runs them, so a seed and a save give the same runs every time.
//
//   thunderhold sim --runs N --seed S --save-dir DIR [--json]
//
// Widgets are pressed through the same field names and input path the
// scenario scripts use ("UIManager.btnStart", "UIManager.btnNext").
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "content/GameData.h"

namespace th {

class Engine;
class GameObject;
class FieldRegistry;
class GameManager;

struct SimOptions {
  int runs = 1;
  uint64_t seed = 1;
  std::string saveDir;  // the save (save.dat) lives here and carries over from run to run
  bool json = false;    // one JSON object per run instead of a line of text
  // Real seconds a run may last before the bot gives up on it and reports it unfinished.
  double maxRunSeconds = 3 * 3600.0;
};

// What one run came to. Kills are indexed by EnemyType (melee 0 … sniper 6).
struct SimRunReport {
  int run = 0;
  bool ended = false;        // the tower fell and the game-over screen was left
  int waves = 0;             // waves completed (waveCountTemp)
  double gameSeconds = 0;    // game time from the run start to the tower's fall
  double realSeconds = 0;    // real time simulated from the run start to the next button
  float timeSurvived = 0;    // the run's own survival clock (real seconds of un-paused play)
  std::array<int, 7> kills{};
  float thunderGained = 0;   // thunder handed out in the run
  int gemsGained = 0;
  float thunderAfter = 0;    // balances after the run
  int gemsAfter = 0;
  int map = 0;
  // The saved records after the run.
  int bestWave = 0;
  int mapBestWave = 0;
  double wallSeconds = 0;    // how long the simulation took (the only figure that varies)

  int TotalKills() const;
};

class SimBot {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // The engine's loop must have scene "Game" registered, and `fields` the game's fields.
  SimBot(Engine& engine, const FieldRegistry& fields);

  // Plays one run from the home screen (loading the scene if none is loaded)
  // to the next button, and leaves the next scene loaded.
  SimRunReport PlayRun(int number, double maxRunSeconds);

 private:
  GameObject* Widget(const char* field) const;
  // Runs frames until `done` holds or `seconds` of real time pass; false on the bound.
  template <class Done>
  bool RunUntil(double seconds, Done done);
  void TrackWaves(const GameManager& gm);

  Engine& engine_;
  const FieldRegistry& fields_;
  int lastWaveCount_ = 0;
  int specialKills_ = 0;
};

// Runs the bot N times against a save in options.saveDir and prints a report per run.
// Returns the program's exit status.
int RunSim(const SimOptions& options, const GameData& data, std::ostream& out, std::ostream& err);

// The report as the program prints it: one line of text, or one JSON object.
std::string FormatReport(const SimRunReport& r, bool json);

}  // namespace th
