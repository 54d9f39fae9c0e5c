#include "app/Sim.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/GameRegistry.h"
#include "app/Recording.h"
#include "app/SessionRebuild.h"
#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/DeferredSaveBackend.h"
#include "platform/FileSaveBackend.h"
#include "platform/FileWrite.h"
#include "platform/GameObject.h"
#include "platform/InputLog.h"
#include "platform/Log.h"
#include "platform/RegularFile.h"
#include "platform/Scene.h"
#include "platform/StateDigest.h"
#include "platform/StoredRange.h"
#include "platform/WidgetInput.h"
#include "run/GameManager.h"
#include "run/SavedState.h"

namespace th {
namespace {

// Real seconds the bot waits for a button to appear before it calls the game stuck.
constexpr double kButtonPatience = 120.0;

// Maps whose opening the report follows (map 0 is always open).
constexpr int kMapsTracked = 4;

const char* const kKindNames[7] = {"melee", "shooter", "tank", "shotgun", "specialMelee", "boss", "sniper"};

bool Visible(const GameObject* o) { return o && o->activeInHierarchy(); }

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The simulated advertisement provider behaves as the data configures it.
void ApplyAdSettings(AdService& ads, const AdServiceSettings& s) {
  ads.settings.rewarded.fillRate = s.rewardedFillRate;
  ads.settings.interstitial.fillRate = s.interstitialFillRate;
  ads.settings.rewarded.lengthSeconds = s.rewardedSeconds;
  ads.settings.interstitial.lengthSeconds = s.interstitialSeconds;
  ads.settings.rewardLockClearSeconds = s.rewardLockSeconds;
}

std::string IntList(const std::vector<int>& v) {
  std::string s;
  for (int x : v) {
    if (!s.empty()) s += " ";
    s += std::to_string(x);
  }
  return s;
}

std::string JsonIntList(const std::vector<int>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(v[i]);
  }
  return s + "]";
}

// The home-screen visit before a run, on one line.
std::string HomeText(const HomePurchases& h) {
  std::string s = "thunder ";
  s += Fixed(h.thunderBefore, 2);
  s += " -> ";
  s += Fixed(h.thunderAfter, 2);
  s += ", gems ";
  s += std::to_string(h.gemsBefore);
  s += " -> ";
  s += std::to_string(h.gemsAfter);
  if (h.giftGems) {
    s += " (gift +";
    s += std::to_string(h.giftGems);
    s += ")";
  }
  s += ", bought ";
  s += h.Summary();
  s += ", equipped ";
  s += h.equipped.empty() ? std::string("-") : IntList(h.equipped);
  return s;
}

std::string HomeJson(const HomePurchases& h) {
  std::string s = "{\"thunderBefore\":";
  s += Fixed(h.thunderBefore, 2);
  s += ",\"thunderAfter\":";
  s += Fixed(h.thunderAfter, 2);
  s += ",\"gemsBefore\":";
  s += std::to_string(h.gemsBefore);
  s += ",\"gemsAfter\":";
  s += std::to_string(h.gemsAfter);
  s += ",\"giftGems\":";
  s += std::to_string(h.giftGems);
  s += ",\"levels\":{\"atk\":";
  s += JsonIntList(h.levels[0]);
  s += ",\"def\":";
  s += JsonIntList(h.levels[1]);
  s += ",\"util\":";
  s += JsonIntList(h.levels[2]);
  s += "},\"unlocks\":{\"atk\":";
  s += std::to_string(h.unlocks[0]);
  s += ",\"def\":";
  s += std::to_string(h.unlocks[1]);
  s += ",\"util\":";
  s += std::to_string(h.unlocks[2]);
  s += "},\"cardsUnlocked\":";
  s += JsonIntList(h.cardsUnlocked);
  s += ",\"slotsBought\":";
  s += std::to_string(h.slotsBought);
  s += ",\"equipped\":";
  s += JsonIntList(h.equipped);
  s += ",\"thunderSpentOn\":{";
  bool first = true;
  for (const auto& [what, thunder] : h.thunderSpentOn) {
    if (!first) s += ",";
    first = false;
    s += "\"" + what + "\":";
    s += Fixed(thunder, 2);
  }
  s += "},\"gemsOnCards\":";
  s += std::to_string(h.gemsOnCards);
  s += ",\"gemsOnSlots\":";
  s += std::to_string(h.gemsOnSlots);
  s += "}";
  return s;
}

}  // namespace

int SimRunReport::TotalKills() const {
  int n = 0;
  for (int k : kills) n += k;
  return n;
}

SimBot::SimBot(Engine& engine, const FieldRegistry& fields, SimPlay play)
    : engine_(engine),
      fields_(fields),
      play_(play),
      buyer_(play.strategy),
      shopper_(play.progression, [this](double seconds) { RunUntil(seconds, [] { return false; }); }) {}

GameObject* SimBot::Widget(const char* field) const {
  FieldAddress a;
  a.className = "UIManager";
  a.field = field;
  try {
    return fields_.Object(a);
  } catch (const FieldError&) {
    return nullptr;  // no screen manager in the scene (yet)
  }
}

template <class Done>
bool SimBot::RunUntil(double seconds, Done done) {
  long frames = static_cast<long>(seconds / kFrame + 0.5);
  for (long i = 0; i < frames; ++i) {
    if (done()) return true;
    if (engine_.loop.time().realTime() >= stopAt_) {
      stopped_ = true;
      return false;
    }
    engine_.loop.Frame(kFrame);
    if (GameManager* gm = GameManager::instance.get()) TrackWaves(*gm);
  }
  return done();
}

// The special fighters have no run statistic: a completed wave killed its whole
// quota of them, so they are counted from the quotas of the waves left behind.
void SimBot::TrackWaves(const GameManager& gm) {
  if (gm.waveCount == lastWaveCount_) return;
  if (lastWaveCount_ >= 0 && lastWaveCount_ < static_cast<int>(gm.fighterSpecialPerWave.size()))
    specialKills_ += gm.fighterSpecialPerWave[lastWaveCount_];
  lastWaveCount_ = gm.waveCount;
}

// The bot's hands between two frames of a run: the revive the moment the
// countdown shows, the purchases and kits at every decision.
void SimBot::ActInRun(const GameManager& gm, SimRunReport& r) {
  if (gm.isGameOver) {
    if (play_.revive && !engine_.ads.currentAd().showing && bot::Pressable(Widget("btnLastChance")))
      input_.Press(Widget("btnLastChance"));
    return;
  }
  const double now = engine_.loop.time().time();
  if (now < nextDecision_) return;
  while (nextDecision_ <= now) nextDecision_ += kDecisionSeconds;
  buyer_.Decide(input_);
  if (play_.tapKits) TapKits(r);
}

// A kit lies on the ground near the tower until it is tapped or its time is up.
void SimBot::TapKits(SimRunReport& r) {
  Scene* scene = engine_.loop.scene();
  if (!scene) return;
  for (GameObject* o : scene->roots()) {
    if (o->tag != "health" || !bot::Shown(o)) continue;
    if (bot::TapObject(*scene, engine_.pointer, *o) != bot::Tap::Done) continue;
    // A tap can miss (an enemy in front of the kit); the next decision taps again.
    if (lastKit_.get() != o) ++r.kits;
    lastKit_ = o;
    return;  // one finger: one tap per decision
  }
}

void SimBot::LeaveGameover(GameManager* gm, SimRunReport& r) {
  // By handle: the next scene's manager may well take the old one's memory, and so its address.
  Ref<GameManager> old(gm);
  auto reloaded = [&] { return GameManager::instance.get() != old.get(); };
  if (play_.doubleReward && gm && bot::Pressable(Widget("btnEarnDouble"))) {
    const float thunderBefore = gm->thunderAmount;
    const int gemsBefore = gm->gemAmount;
    input_.Press(Widget("btnEarnDouble"));
    // Watched or not, the advertisement's end presses next itself; the doubling
    // shows in the balances saved before the reload.
    RunUntil(kButtonPatience, [&] { return reloaded() || !engine_.ads.currentAd().showing; });
    if (reloaded()) {
      SaveStore& save = engine_.save;
      r.thunderAfter = save.GetFloat(SavedState::kThunderAmount, r.thunderAfter);
      r.gemsAfter = save.GetInt(SavedState::kGemAmount, r.gemsAfter);
      r.doubled = r.thunderAfter > thunderBefore || r.gemsAfter > gemsBefore;
      if (r.doubled) {
        r.thunderGained *= 2;
        r.gemsGained *= 2;
      }
      return;
    }
  }
  // The next button reloads the scene at the end of the next frame.
  input_.Press(Widget("btnNext"));
  RunUntil(kButtonPatience, reloaded);
}

SimRunReport SimBot::PlayRun(int number, double maxRunSeconds, int maxWaves) {
  auto wallStart = std::chrono::steady_clock::now();
  GameLoop& loop = engine_.loop;
  if (!loop.scene()) loop.LoadScene(kGameSceneName);
  SimRunReport r;
  r.run = number;
  auto stop = [&] {
    r.stopped = true;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return r;
  };
  // A session rebuilt in the middle of a run goes on with it.
  GameManager* running = GameManager::instance.get();
  const bool goingOn = running && running->isGameStart;

  // Between runs a progressing player shops on the home screen first.
  if (!goingOn && play_.progression != BotStrategy::None &&
      RunUntil(kButtonPatience, [&] { return bot::Shown(Widget("btnStart")); })) {
    r.home = shopper_.Visit(input_);
    r.visitedHome = true;
  }
  // The home screen's start area comes in after a moment; press start as soon as it can be.
  if (!goingOn && !RunUntil(kButtonPatience, [&] { return input_.Press(Widget("btnStart")); })) {
    if (stopped_) return stop();
    // No run could start (no start button, or the chosen map is locked): report it and begin afresh.
    loop.LoadScene(kGameSceneName);
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return r;
  }
  GameManager* gm = GameManager::instance.get();
  lastWaveCount_ = gm ? gm->waveCount : 0;
  specialKills_ = 0;
  buyer_.Reset();
  const double gameStart = loop.time().time();
  const double realStart = loop.time().realTime();
  nextDecision_ = gameStart + kDecisionSeconds;
  bool fallen = false;
  bool wasOver = false;

  // The tower fights; the bot acts between frames. The last fall counts (a revive stands it up again).
  const bool stopped = RunUntil(maxRunSeconds, [&] {
    GameManager* g = GameManager::instance.get();
    if (!g) return false;
    if (maxWaves > 0 && !g->isGameOver && g->waveCountTemp >= maxWaves) {
      r.endless = true;
      return true;
    }
    if (g->isGameOver && !wasOver) {
      fallen = true;
      r.gameSeconds = loop.time().time() - gameStart;
    }
    wasOver = g->isGameOver;
    ActInRun(*g, r);
    // The widgets are looked up by name only once the run is over: a lookup a frame adds up.
    if (!fallen || !g->isGameOver) return false;
    return Visible(Widget("panelGameover")) && Visible(Widget("btnNext"));
  });
  r.ended = stopped && !r.endless;

  gm = GameManager::instance.get();
  if (gm) {
    r.waves = gm->waveCountTemp;
    r.timeSurvived = gm->timeSurvived;
    r.kills[0] = gm->killFigh;
    r.kills[1] = gm->killShie;
    r.kills[2] = gm->killTank;
    r.kills[3] = gm->killShot;
    r.kills[4] = specialKills_ + gm->fighterSpecialKilled;
    r.kills[5] = gm->killBoss;
    r.kills[6] = gm->killSnip;
    r.thunderGained = gm->ingameThunderAmount;
    r.gemsGained = gm->ingameGemAmount;
    r.thunderAfter = gm->thunderAmount;
    r.gemsAfter = gm->gemAmount;
    r.map = gm->currentMapIndex;
    r.revived = gm->lastChanceUsedAdWatched;
  }
  r.bought = buyer_.bought();
  r.realSeconds = loop.time().realTime() - realStart;
  if (!fallen) r.gameSeconds = loop.time().time() - gameStart;

  if (stopped_) return stop();
  if (r.ended) {
    LeaveGameover(gm, r);
  } else {
    loop.LoadScene(kGameSceneName);
  }
  SaveStore& save = engine_.save;
  r.bestWave = save.GetInt(SavedState::kWaveCountHighest, 0);
  r.mapBestWave = save.GetInt(SavedState::Indexed(SavedState::kMapBestWaves, r.map), 0);
  for (int m = 1; m < kMapsTracked; ++m) {
    if (save.GetInt(SavedState::Indexed(SavedState::kMapUnlockStatus, m), 0) == 1) r.mapsOpen = m + 1;
  }
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return r;
}

std::string FormatReport(const SimRunReport& r, bool json, const SimProbeReport* probe) {
  std::string s;
  // Pieces are appended one by one: long chains of + on strings set off a false
  // overlap warning in GCC 12's optimiser.
  auto add = [&s](const std::string& piece) { s += piece; };
  if (json) {
    add("{\"run\":");
    add(std::to_string(r.run));
    add(r.ended ? ",\"ended\":true" : ",\"ended\":false");
    if (r.endless) add(",\"endless\":true");
    if (r.stopped) add(",\"stopped\":true");
    add(",\"waves\":");
    add(std::to_string(r.waves));
    add(",\"gameSeconds\":");
    add(Fixed(r.gameSeconds, 2));
    add(",\"realSeconds\":");
    add(Fixed(r.realSeconds, 2));
    add(",\"timeSurvived\":");
    add(Fixed(r.timeSurvived, 2));
    add(",\"kills\":{");
    for (int k = 0; k < 7; ++k) {
      if (k) add(",");
      add("\"");
      add(kKindNames[k]);
      add("\":");
      add(std::to_string(r.kills[k]));
    }
    add("},\"thunderGained\":");
    add(Fixed(r.thunderGained, 2));
    add(",\"gemsGained\":");
    add(std::to_string(r.gemsGained));
    add(",\"thunder\":");
    add(Fixed(r.thunderAfter, 2));
    add(",\"gems\":");
    add(std::to_string(r.gemsAfter));
    add(",\"map\":");
    add(std::to_string(r.map));
    add(",\"bestWave\":");
    add(std::to_string(r.bestWave));
    add(",\"mapBestWave\":");
    add(std::to_string(r.mapBestWave));
    add(",\"mapsOpen\":");
    add(std::to_string(r.mapsOpen));
    add(",\"bought\":{\"atk\":");
    add(std::to_string(r.bought[0]));
    add(",\"def\":");
    add(std::to_string(r.bought[1]));
    add(",\"util\":");
    add(std::to_string(r.bought[2]));
    add("},\"kits\":");
    add(std::to_string(r.kits));
    add(r.revived ? ",\"revived\":true" : ",\"revived\":false");
    add(r.doubled ? ",\"doubled\":true" : ",\"doubled\":false");
    if (r.visitedHome) {
      add(",\"home\":");
      add(HomeJson(r.home));
    }
    if (probe) {
      add(",\"probe\":{\"open\":");
      add(probe->open ? "true" : "false");
      add(",\"levelBefore\":");
      add(std::to_string(probe->levelBefore));
      add(",\"levels\":");
      add(std::to_string(probe->levels));
      add(",\"spent\":");
      add(Fixed(probe->spent, 2));
      add("}");
    }
    add(",\"wallSeconds\":");
    add(Fixed(r.wallSeconds, 3));
    add("}");
    return s;
  }
  if (r.visitedHome) {
    add("run ");
    add(std::to_string(r.run));
    add(" home: ");
    add(HomeText(r.home));
    add("\n");
  }
  add("run ");
  add(std::to_string(r.run));
  if (r.endless) {
    add(" (ENDLESS: the wave bound was reached)");
  } else if (r.stopped) {
    add(" (STOPPED: the session stopped in this run)");
  } else if (!r.ended) {
    add(" (UNFINISHED: the bound was reached)");
  }
  add(": waves ");
  add(std::to_string(r.waves));
  add(", game ");
  add(Fixed(r.gameSeconds, 2));
  add(" s, real ");
  add(Fixed(r.realSeconds, 2));
  add(" s (survived ");
  add(Fixed(r.timeSurvived, 2));
  add(" s), kills ");
  add(std::to_string(r.TotalKills()));
  add(" (");
  for (int k = 0; k < 7; ++k) {
    if (k) add(" ");
    add(kKindNames[k]);
    add(" ");
    add(std::to_string(r.kills[k]));
  }
  add("), thunder +");
  add(Fixed(r.thunderGained, 2));
  add(" = ");
  add(Fixed(r.thunderAfter, 2));
  add(", gems +");
  add(std::to_string(r.gemsGained));
  add(" = ");
  add(std::to_string(r.gemsAfter));
  add(", map ");
  add(std::to_string(r.map));
  add(" best wave ");
  add(std::to_string(r.mapBestWave));
  add(", best wave ");
  add(std::to_string(r.bestWave));
  add(", bought atk ");
  add(std::to_string(r.bought[0]));
  add(" def ");
  add(std::to_string(r.bought[1]));
  add(" util ");
  add(std::to_string(r.bought[2]));
  if (r.kits) {
    add(", kits ");
    add(std::to_string(r.kits));
  }
  if (r.revived) add(", revived");
  if (r.doubled) add(", doubled");
  add(", wall ");
  add(Fixed(r.wallSeconds, 3));
  add(" s");
  return s;
}

std::string FormatCurve(const std::vector<SimRunReport>& runs, BotStrategy progression) {
  std::string s = "\nprogression curve (";
  s += BotStrategyName(progression);
  s += "): waves completed, balances at the run's end, and what the home screen bought before the run\n";
  char line[256];
  std::snprintf(line, sizeof line, "%4s %4s %6s %5s %10s %6s  %s\n", "run", "map", "waves", "best", "thunder",
                "gems", "bought before the run; cards equipped");
  s += line;
  std::array<int, kMapsTracked> openedAfter{};  // the run after which each map opened; 0: not yet
  int open = 1;
  for (const SimRunReport& r : runs) {
    std::snprintf(line, sizeof line, "%4d %4d %6d %5d %10.2f %6d  ", r.run, r.map, r.waves, r.bestWave,
                  static_cast<double>(r.thunderAfter), r.gemsAfter);
    s += line;
    s += r.visitedHome ? r.home.Summary() : std::string("-");
    s += "; ";
    s += r.home.equipped.empty() ? std::string("-") : IntList(r.home.equipped);
    s += "\n";
    for (int m = open; m < r.mapsOpen && m < kMapsTracked; ++m) openedAfter[m] = r.run;
    if (r.mapsOpen > open) open = r.mapsOpen;
  }
  s += "maps opened:";
  for (int m = 1; m < kMapsTracked; ++m) {
    s += " map ";
    s += std::to_string(m);
    s += openedAfter[m] ? " after run " + std::to_string(openedAfter[m]) : std::string(" not yet");
    s += m + 1 < kMapsTracked ? "," : "\n";
  }
  return s;
}

bool ParseProbe(const std::string& text, SimProbe& out) {
  const size_t a = text.find(':');
  const size_t b = a == std::string::npos ? a : text.find(':', a + 1);
  if (b == std::string::npos) return false;
  const std::string category = text.substr(0, a);
  const char* const names[3] = {"atk", "def", "util"};
  SimProbe p;
  for (int c = 0; c < 3; ++c) {
    if (category == names[c]) p.category = c;
  }
  if (p.category < 0) return false;
  try {
    size_t used = 0;
    const std::string index = text.substr(a + 1, b - a - 1);
    p.index = std::stoi(index, &used);
    if (used != index.size() || p.index < 0) return false;
    const std::string thunder = text.substr(b + 1);
    p.thunder = std::stod(thunder, &used);
    // Thunder the game can hold: infinity or 1e308 would buy levels without end.
    if (used != thunder.size() || !(p.thunder > 0) || !(p.thunder <= SavedState::kCurrencyCeiling)) return false;
  } catch (const std::exception&) {
    return false;
  }
  out = p;
  return true;
}

SimProbeReport ApplyProbe(const SimProbe& probe, const GameData& data, SaveStore& save) {
  SimProbeReport report;
  const std::vector<UpgradeData>* items[3] = {&data.upgrades.atk, &data.upgrades.def, &data.upgrades.util};
  const char* const levelKeys[3] = {SavedState::kAtkLevel, SavedState::kDefLevel, SavedState::kUtilLevel};
  const char* const unlockedKeys[3] = {SavedState::kAtkUnlocked, SavedState::kDefUnlocked, SavedState::kUtilUnlocked};
  if (!probe.active() || probe.index >= static_cast<int>(items[probe.category]->size())) return report;
  // Attack shows its first two groups from the start; every unlock step reveals one more group.
  const int group = probe.index / 2;
  const int groupsFree = probe.category == 0 ? 2 : 1;
  report.open = group < groupsFree + save.GetInt(unlockedKeys[probe.category], 0);
  if (!report.open) return report;
  const UpgradeData& item = (*items[probe.category])[probe.index];
  const std::string levelKey = SavedState::Indexed(levelKeys[probe.category], probe.index);
  const bool orbs = item.effect == ItemEffect::Orbs;
  int orbCount = ReadStoredInt(save, SavedState::kOrbCount, 0, 0, SavedState::kMaxOrbs);
  int level = ReadStoredInt(save, levelKey, 0, 0, SavedState::kMaxLevel);
  report.levelBefore = level;
  for (;;) {
    if (orbs && orbCount >= SavedState::kMaxOrbs) break;
    if (level >= SavedState::kMaxLevel) break;  // the highest level the game reads back
    const double price = item.price + item.priceIncrementInGame * level;
    // The first level is bought whatever its price, so a dear item still gets a figure per thunder.
    if (report.levels > 0 && report.spent + price > probe.thunder) break;
    report.spent += price;
    ++level;
    ++report.levels;
    if (orbs) ++orbCount;
  }
  save.SetInt(levelKey, level);
  if (orbs) save.SetInt(SavedState::kOrbCount, orbCount);
  save.Flush();
  return report;
}

namespace {

// The save as it stands after run `run`, kept as SAVE-DIR/after-run-N.dat by the rules of every
// file the game writes: the copy replaces whatever is under that name (a link is replaced, never
// written through), and only an ordinary save of bounded size is read.
bool KeepSnapshot(const std::string& saveDir, int run, std::string& error) {
  const std::filesystem::path dir(saveDir);
  RegularFileRead save = ReadRegularFile((dir / "save.dat").string(), FileSaveBackend::kMaxBytes);
  if (save.status != RegularFileRead::Status::Read) {
    error = save.Failed() ? save.error : (dir / "save.dat").string() + " does not exist";
    return false;
  }
  return ReplaceFile((dir / ("after-run-" + std::to_string(run) + ".dat")).string(), save.bytes, error);
}

// Rebuilds the kept session into the engine and checks it: true when it may go on.
bool GoOn(SessionRebuild& rebuild, Engine& engine, const FieldRegistry& fields, const std::string& path,
          std::ostream& err) {
  WidgetInput widgets;
  const auto command = [](const std::string& line) {
    throw std::runtime_error("the bot cannot run the noted command \"" + line + "\"");
  };
  const std::string problem =
      rebuild.PlayAndCheck(engine, widgets, command, [&] { return StateDigest::Of(fields, engine); });
  if (!problem.empty()) {
    err << "sim: the kept session " << path << " cannot be gone on with: " << problem
        << "; the save is left as it was\n";
    return false;
  }
  std::string error;
  if (!rebuild.Release(error)) err << "sim: " << error << "\n";
  return true;
}

}  // namespace

int RunSim(const SimOptions& options, const GameData& data, std::ostream& out, std::ostream& err) {
  if (options.runs < 1) {
    err << "sim: --runs must be at least 1\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.saveDir, ec);
  if (ec) {
    err << "sim: cannot create the save directory " << options.saveDir << ": " << ec.message() << "\n";
    return 2;
  }
  // The game's debug lines (the analytics trail) would drown the report.
  Log::Sink previousSink = Log::SetSink([](const std::string&) {});
  int status = 0;
  // The bot plays far faster than the disk writes: the save stays in memory during a run and goes
  // to the file (atomically, as ever) when a run ends and at the end of the session.
  auto saveFile = (std::filesystem::path(options.saveDir) / "save.dat").string();
  DeferredSaveBackend held(options.openSave ? options.openSave() : std::make_unique<FileSaveBackend>(saveFile));
  std::string writeError;  // the last write-out's failure, if it failed
  auto writeOut = [&] {
    writeError.clear();
    return held.WriteOut(writeError);
  };
  // A kept session to go on with, read whole before anything runs.
  std::unique_ptr<SessionRebuild> rebuild;
  if (!options.resume.empty()) {
    // Read as a save is: an ordinary file of bounded size, never a pipe waited on.
    RegularFileRead log = ReadRegularFile(options.resume, InputLog::kMaxBytes);
    try {
      if (log.status != RegularFileRead::Status::Read)
        throw InputLogError(0, log.Failed() ? log.error : "cannot be read: no such file");
      rebuild = std::make_unique<SessionRebuild>(std::move(log.bytes));
    } catch (const InputLogError& e) {
      err << "sim: the input log " << options.resume << ": " << e.what() << "\n";
      Log::SetSink(previousSink);
      return 2;
    }
  }
  {
    std::unique_ptr<SaveBackend> save = held.Forwarder();
    if (rebuild) save = rebuild->Save(std::move(save));
    Engine engine(std::move(save), rebuild ? rebuild->seed() : options.seed);
    // The game's log is silenced here, so the runs that will not be kept are announced at once.
    if (!engine.save.Writable()) err << "sim: " << engine.save.Problem() << "; playing without saving\n";
    ApplyAdSettings(engine.ads, data.scene.adService);
    SimProbeReport probe;
    if (options.probe.active()) probe = ApplyProbe(options.probe, data, engine.save);
    FieldRegistry fields;
    RegisterGameScene(engine.loop, data);
    RegisterGameFields(fields, engine.loop);
    SimBot bot(engine, fields, options.play);
    std::unique_ptr<Recording> recording;
    if (rebuild) {
      if (!GoOn(*rebuild, engine, fields, options.resume, err)) {
        Log::SetSink(previousSink);
        return 2;
      }
      recording = std::make_unique<Recording>(options.record, engine, err, rebuild->body());
    } else {
      recording = std::make_unique<Recording>(options.record, engine, err);
    }
    if (options.stopAfterSeconds > 0) bot.StopAt(engine.loop.time().realTime() + options.stopAfterSeconds);
    std::vector<SimRunReport> reports;
    for (int i = 1; recording->ok() && i <= options.runs; ++i) {
      SimRunReport r = bot.PlayRun(i, options.maxRunSeconds, options.maxWaves);
      engine.save.Flush();
      writeOut();  // a failure is tried again at the next run's end
      out << FormatReport(r, options.json, options.probe.active() ? &probe : nullptr) << "\n" << std::flush;
      if (!r.ended && !r.endless && !r.stopped) status = 1;
      if (std::find(options.snapshotAfter.begin(), options.snapshotAfter.end(), i) != options.snapshotAfter.end()) {
        std::string why;
        if (!KeepSnapshot(options.saveDir, i, why)) {
          err << "sim: cannot keep the save after run " << i << ": " << why << "\n";
          status = 2;
        }
      }
      const bool stopped = r.stopped;
      reports.push_back(std::move(r));
      if (stopped) break;
    }
    if (options.play.progression != BotStrategy::None && !options.json) {
      out << FormatCurve(reports, options.play.progression) << std::flush;
    }
    if (!recording->Finish(fields)) status = 2;
    // The report above is only true if the save holds it.
    engine.save.Flush();
    if (engine.save.HasUnsavedChanges()) {
      err << "sim: the progress of these runs was not saved: " << engine.save.Problem() << "\n";
      status = 2;
    }
  }
  // What the engine wrote as it closed; the report above is only true if the file holds it.
  if (!writeOut()) {
    err << "sim: the progress of these runs was not saved: " << writeError << "\n";
    status = 2;
  }
  Log::SetSink(previousSink);
  return status;
}

}  // namespace th
