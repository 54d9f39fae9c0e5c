#include "app/Sim.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/GameRegistry.h"
#include "content/GameScene.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/FileSaveBackend.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/WidgetInput.h"
#include "run/GameManager.h"
#include "run/SavedState.h"

namespace th {
namespace {

// Real seconds the bot waits for a button to appear before it calls the game stuck.
constexpr double kButtonPatience = 120.0;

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

}  // namespace

int SimRunReport::TotalKills() const {
  int n = 0;
  for (int k : kills) n += k;
  return n;
}

SimBot::SimBot(Engine& engine, const FieldRegistry& fields) : engine_(engine), fields_(fields) {}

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

SimRunReport SimBot::PlayRun(int number, double maxRunSeconds) {
  auto wallStart = std::chrono::steady_clock::now();
  GameLoop& loop = engine_.loop;
  if (!loop.scene()) loop.LoadScene(kGameSceneName);
  SimRunReport r;
  r.run = number;
  WidgetInput input;

  // The home screen's start area comes in after a moment; press start as soon as it can be.
  if (!RunUntil(kButtonPatience, [&] { return input.Press(Widget("btnStart")); })) {
    // No run could start (no start button, or the chosen map is locked): report it and begin afresh.
    loop.LoadScene(kGameSceneName);
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return r;
  }
  GameManager* gm = GameManager::instance.get();
  lastWaveCount_ = gm ? gm->waveCount : 0;
  specialKills_ = 0;
  const double gameStart = loop.time().time();
  const double realStart = loop.time().realTime();
  bool fallen = false;

  // The tower fights alone; the revive is never asked for.
  r.ended = RunUntil(maxRunSeconds, [&] {
    GameManager* g = GameManager::instance.get();
    if (!g) return false;
    if (!fallen && g->isGameOver) {
      fallen = true;
      r.gameSeconds = loop.time().time() - gameStart;
    }
    GameObject* next = Widget("btnNext");
    return fallen && Visible(Widget("panelGameover")) && Visible(next);
  });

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
  }
  r.realSeconds = loop.time().realTime() - realStart;
  if (!fallen) r.gameSeconds = loop.time().time() - gameStart;

  if (r.ended) {
    // The next button reloads the scene at the end of the next frame.
    input.Press(Widget("btnNext"));
    RunUntil(kButtonPatience, [&] { return GameManager::instance.get() != gm; });
  } else {
    loop.LoadScene(kGameSceneName);
  }
  SaveStore& save = engine_.save;
  r.bestWave = save.GetInt(SavedState::kWaveCountHighest, 0);
  r.mapBestWave = save.GetInt(SavedState::Indexed(SavedState::kMapBestWaves, r.map), 0);
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return r;
}

std::string FormatReport(const SimRunReport& r, bool json) {
  std::string s;
  // Pieces are appended one by one: long chains of + on strings set off a false
  // overlap warning in GCC 12's optimiser.
  auto add = [&s](const std::string& piece) { s += piece; };
  if (json) {
    add("{\"run\":");
    add(std::to_string(r.run));
    add(r.ended ? ",\"ended\":true" : ",\"ended\":false");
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
    add(",\"wallSeconds\":");
    add(Fixed(r.wallSeconds, 3));
    add("}");
    return s;
  }
  add("run ");
  add(std::to_string(r.run));
  if (!r.ended) add(" (UNFINISHED: the bound was reached)");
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
  add(", wall ");
  add(Fixed(r.wallSeconds, 3));
  add(" s");
  return s;
}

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
  {
    auto saveFile = (std::filesystem::path(options.saveDir) / "save.dat").string();
    Engine engine(std::make_unique<FileSaveBackend>(saveFile), options.seed);
    ApplyAdSettings(engine.ads, data.scene.adService);
    FieldRegistry fields;
    RegisterGameScene(engine.loop, data);
    RegisterGameFields(fields, engine.loop);
    SimBot bot(engine, fields);
    for (int i = 1; i <= options.runs; ++i) {
      SimRunReport r = bot.PlayRun(i, options.maxRunSeconds);
      out << FormatReport(r, options.json) << "\n" << std::flush;
      if (!r.ended) status = 1;
    }
  }
  Log::SetSink(previousSink);
  return status;
}

}  // namespace th
