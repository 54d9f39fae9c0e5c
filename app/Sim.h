#pragma once
// The bot that plays whole runs at full speed, for balance and benchmarks.
// It plays only through the screen, as a player does: widget presses on the
// widgets the managers hold, and taps where the main camera draws a world
// object. It presses the run-start button, lets the tower fight (buying in-run
// upgrades by a strategy, tapping first-aid kits), takes or declines the
// revive, doubles the reward or not, and presses next, which reloads the scene
// for the next run. Between runs it may spend thunder and gems on the home
// screen and choose the newest open map. Real time advances in frames of
// 1/60 s, exactly as the game loop runs them, and every decision falls on a
// fixed cadence of game time, so a seed and a save give the same runs every time.
//
//   thunderhold sim --runs N --seed S --save-dir DIR [--json]
//       [--strategy none|greedy|balanced] [--revive yes|no] [--double yes|no]
//       [--kits yes|no] [--progression none|greedy|balanced] [--max-run-seconds S]
//       [--max-waves N] [--snapshot-after N,M,...] [--probe CATEGORY:INDEX:THUNDER]
//       [--stop-after SECONDS] [--resume LOG]
//
// --stop-after stops the session where it stands after that many real seconds (in the middle of
// a run, as a page that is closed): the run is reported "stopped" and a --record log ends there.
// --resume goes on with the session such a log kept (app/SessionRebuild.h): its seed and its save
// at the start stand in for --seed and the save folder's, its inputs are played back and checked
// against its digest, and the first run goes on with the run it was in (its report counts the game
// and real seconds, the purchases and the special fighters from the resume on; the rest is the
// run's own).
//
// Without the optional choices the bot only watches: no purchases, no kits,
// no revive, no doubling, no home-screen visit.
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/BotHomeShopper.h"
#include "app/BotRunBuyer.h"
#include "app/BotWidgets.h"
#include "content/GameData.h"
#include "platform/WidgetInput.h"

namespace th {

class Engine;
class GameObject;
class SaveBackend;
class FieldRegistry;
class GameManager;
class SaveStore;

// How the bot plays.
struct SimPlay {
  BotStrategy strategy = BotStrategy::None;     // in-run upgrades
  bool revive = false;                          // press the revive during the countdown
  bool doubleReward = false;                    // press the doubling on the game-over panel
  bool tapKits = false;                         // tap the first-aid kits that appear
  BotStrategy progression = BotStrategy::None;  // spend thunder and gems between runs
};

// A probe for the balance lab: before the first run the save gets the workshop
// levels of one item that a sum of thunder buys at the workshop's prices, as if
// they had been bought (the thunder itself is not taken), so that runs with and
// without them can be compared.
struct SimProbe {
  int category = -1;  // 0 attack, 1 defence, 2 utility; -1: no probe
  int index = 0;
  double thunder = 0;
  bool active() const { return category >= 0; }
};

// What the probe put into the save.
struct SimProbeReport {
  bool open = false;  // the item's group is revealed in the workshop (a locked item gets nothing)
  int levelBefore = 0;
  int levels = 0;     // levels added (at least one when the item is open and can take more)
  double spent = 0;   // what those levels cost at the workshop's prices
};

struct SimOptions {
  int runs = 1;
  uint64_t seed = 1;
  std::string saveDir;  // the save (save.dat) lives here and carries over from run to run
  bool json = false;    // one JSON object per run instead of a line of text
  // Real seconds a run may last before the bot gives up on it and reports it unfinished.
  double maxRunSeconds = 3 * 3600.0;
  std::string record;  // write the session's input log here (--record FILE); empty: none
  SimPlay play;        // how the bot plays (the defaults only watch)
  // Waves completed at which a run counts as endless and is cut off (0: no bound).
  int maxWaves = 0;
  // After each of these runs the save is copied to saveDir/after-run-N.dat.
  std::vector<int> snapshotAfter;
  SimProbe probe;
  // Real seconds of play after which the session stops where it stands (0: never).
  double stopAfterSeconds = 0;
  // A kept input log to go on with (--resume LOG); empty: a fresh session.
  std::string resume;
  // Where the save lives instead of saveDir/save.dat (tests: a disk that fails).
  std::function<std::unique_ptr<SaveBackend>()> openSave;
};

// What one run came to. Kills are indexed by EnemyType (melee 0 … sniper 6).
struct SimRunReport {
  int run = 0;
  bool ended = false;        // the tower fell and the game-over screen was left
  bool endless = false;      // cut off at the wave bound (--max-waves): the tower would have stood on
  bool stopped = false;      // the session stopped here (--stop-after), the run still in progress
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
  int mapsOpen = 1;          // maps open after the run (map 0 always is)
  // What the bot did.
  std::array<int, 3> bought{};  // in-run upgrades bought: attack, defence, utility
  int kits = 0;                 // first-aid kits tapped (each counted once)
  bool revived = false;         // the revive was watched and the tower stood up again
  bool doubled = false;         // the doubling was watched and paid
  bool visitedHome = false;     // progression: the home screen was shopped before the run
  HomePurchases home;           // what that visit bought
  double wallSeconds = 0;    // how long the simulation took (the only figure that varies)

  int TotalKills() const;
};

class SimBot {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  // The engine's loop must have scene "Game" registered, and `fields` the game's fields.
  SimBot(Engine& engine, const FieldRegistry& fields, SimPlay play = {});

  // Plays one run from the home screen (loading the scene if none is loaded)
  // to the next button, and leaves the next scene loaded.
  SimRunReport PlayRun(int number, double maxRunSeconds, int maxWaves = 0);
  // The bot stops where it stands once the loop's real clock reaches this (PlayRun then returns a
  // report marked stopped, the scene as it is).
  void StopAt(double realSeconds) { stopAt_ = realSeconds; }

 private:
  GameObject* Widget(const char* field) const;
  // Runs frames until `done` holds or `seconds` of real time pass; false on the bound.
  template <class Done>
  bool RunUntil(double seconds, Done done);
  void TrackWaves(const GameManager& gm);
  // What the bot does between two frames of a run; the decisions fall every kDecisionSeconds.
  void ActInRun(const GameManager& gm, SimRunReport& r);
  void TapKits(SimRunReport& r);
  // After the game-over panel: the doubling if asked, then the next button.
  void LeaveGameover(GameManager* gm, SimRunReport& r);

  Engine& engine_;
  const FieldRegistry& fields_;
  SimPlay play_;
  WidgetInput input_;
  BotRunBuyer buyer_;
  BotHomeShopper shopper_;
  double nextDecision_ = 0;
  Ref<GameObject> lastKit_;  // the kit tapped last, counted once however often it is tapped
  int lastWaveCount_ = 0;
  int specialKills_ = 0;
  double stopAt_ = 1e300;
  bool stopped_ = false;
};

// Game seconds between two of the bot's decisions in a run.
inline constexpr double kDecisionSeconds = 0.5;

// Runs the bot N times against a save in options.saveDir and prints a report per run.
// Returns the program's exit status: 0, 1 when a run did not end in time, 2 when the runs could
// not be played or their progress could not be saved (a full disk, a save owned by another
// process).
int RunSim(const SimOptions& options, const GameData& data, std::ostream& out, std::ostream& err);

// The report as the program prints it: one line of text (after a line on the
// home-screen visit, when the bot made one), or one JSON object.
std::string FormatReport(const SimRunReport& r, bool json, const SimProbeReport* probe = nullptr);

// Puts the probe's levels into the save (see SimProbe).
SimProbeReport ApplyProbe(const SimProbe& probe, const GameData& data, SaveStore& save);

// Reads "atk:3:1000" (category atk, def or util, item index, thunder); false if malformed.
bool ParseProbe(const std::string& text, SimProbe& out);

// The progression curve of a series of runs: a table of waves, balances and
// home-screen purchases per run, and the run after which each map opened.
std::string FormatCurve(const std::vector<SimRunReport>& runs, BotStrategy progression);

}  // namespace th
