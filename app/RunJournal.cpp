/*
 * Decides after each frame whether a run's log should be handed over, and cuts out the part not
 * yet taken. The log grows in out_, taken_ marks how far Take has got, and Take also stores the
 * input count, time and game-over flag that AfterFrame compares with. SnapshotDue answers only in
 * the frame of a Take, with no text added since.
 */
#include "app/RunJournal.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputLog.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"

namespace th {
namespace {

// A run is in progress from its start until its game over is recorded.
bool RunInProgress() {
  const GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->isGameStart) return false;
  const UIManager* ui = UIManager::instance.get();
  const GameObject* gameover = ui ? ui->panelGameover.get() : nullptr;
  return !(gameover && gameover->activeSelf());
}

}  // namespace

RunJournal::RunJournal(Engine& engine) : engine_(engine), log_(std::make_unique<InputLog>(out_, engine)) {}

RunJournal::RunJournal(Engine& engine, std::string_view body) : engine_(engine) {
  // The old text counts as taken, so the first Take returns only what is appended after it.
  out_.text.assign(body);
  taken_ = body.size();
  log_ = std::make_unique<InputLog>(out_, engine, InputLog::Continue{});
  kept_ = true;
  inputsKept_ = log_->inputs();
  keptAt_ = engine.loop.time().realTime();
  const GameManager* gm = GameManager::instance.get();
  overKept_ = gm && gm->isGameOver;
}

RunJournal::~RunJournal() = default;

double RunJournal::FrameLength(double realDt) {
  const double wanted = realDt + carry_;
  // At 0.01 s a frame, 2.4 ticks are wanted: 2 are played and 0.4 carried, then 2.8 gives 2 and
  // 3.2 gives 3. The 1e-9 keeps a whole count that rounding left just below from losing a tick.
  const double ticks = std::floor(wanted / kFrameTick + 1e-9);
  const double length = ticks > 0 ? ticks * kFrameTick : 0;
  carry_ = wanted - length;
  return length;
}

RunJournal::Due RunJournal::AfterFrame(bool hidden) {
  if (!RunInProgress()) {
    if (!kept_) return Due::Nothing;
    // Cleared here so that Ended is reported once; later frames give Nothing.
    kept_ = false;
    return Due::Ended;
  }
  const GameManager* gm = GameManager::instance.get();
  const bool over = gm && gm->isGameOver;
  if (!kept_ || hidden || log_->inputs() != inputsKept_ || over != overKept_ ||
      engine_.loop.time().realTime() - keptAt_ >= kKeepEvery)
    return Due::Keep;
  return Due::Nothing;
}

std::string RunJournal::Take() {
  log_->Sync();
  std::string part = out_.text.substr(taken_);
  taken_ = out_.text.size();
  kept_ = true;
  inputsKept_ = log_->inputs();
  keptAt_ = engine_.loop.time().realTime();
  const GameManager* gm = GameManager::instance.get();
  overKept_ = gm && gm->isGameOver;
  takenFrame_ = engine_.loop.time().frameCount();
  return part;
}

bool RunJournal::SnapshotWanted() const {
  return kept_ && RunInProgress() &&
         (snapshotKept_ == 0 || engine_.loop.time().realTime() - snapshotAt_ >= kSnapshotEvery);
}

size_t RunJournal::SnapshotDue(bool hidden) {
  if (!kept_ || taken_ != out_.text.size() || takenFrame_ != engine_.loop.time().frameCount()) return 0;
  if (taken_ == snapshotKept_) return 0;
  const double now = engine_.loop.time().realTime();
  // With the last snapshot at 100 s, a call at 150 s gives 0 unless the page is hidden.
  if (snapshotKept_ != 0 && !hidden && now - snapshotAt_ < kSnapshotEvery) return 0;
  snapshotAt_ = now;
  snapshotKept_ = taken_;
  return taken_;
}

int RunJournal::Wave() const {
  const GameManager* gm = GameManager::instance.get();
  // The +1 leaves 0 to mean no run: a waveCountTemp of 0 is wave 1.
  return gm && gm->isGameStart ? gm->waveCountTemp + 1 : 0;
}

}  // namespace th
