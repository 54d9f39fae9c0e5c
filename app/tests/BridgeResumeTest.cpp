// The browser bridge's kept run, built natively: a run journaled as the page keeps it comes back
// from its journal to the very state it was in, and from where a snapshot of the core stood with
// only the rest of its journal; a journal that does not come to its digest is
// refused and leaves no game; the journal says to clear the kept run the moment the game over is
// recorded; and a fresh engine takes over after a run, on the same progress.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameRegistry.h"
#include "app/WasmSession.h"
#include "fuzz/FuzzGame.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/GameObject.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"

extern "C" {
int th_init(double seed);
int th_advance(double seconds, double frameLength);
void th_shutdown();
int th_journal_due(int hidden);
const char* th_journal_take();
const char* th_journal_digest();
int th_games();
int th_pause_battle();
int th_resume_begin(const char* log);
double th_resume_step(double work);
int th_resume_finish();
char* th_buffer(double bytes);
double th_snapshot_due(int hidden);
int th_snapshot_wanted();
void th_ad_finish(int watched);
int th_resume_from_snapshot(const char* log, double offset);
}

namespace th {
namespace {

struct BridgeGame {
  BridgeGame() { EXPECT_EQ(th_init(11), 0); }
  ~BridgeGame() { th_shutdown(); }

  void Press(Ref<GameObject> UIManager::*button) {
    ASSERT_TRUE(UIManager::instance.get());
    ASSERT_TRUE(S().widgets.Press((UIManager::instance.get()->*button).get()));
  }
  void Call(const std::string& className, const std::string& op, const std::vector<std::string>& args) {
    FieldRegistry fields;
    RegisterGameFields(fields, S().engine->loop);
    fields.Call(className, op, args);
  }
  // What the page keeps after this frame, as it keeps it: every part taken, one after another.
  void Keep(bool hidden = false) {
    const int due = th_journal_due(hidden ? 1 : 0);
    if (due == 1) {
      kept += th_journal_take();
      digest = th_journal_digest();
    }
  }
  // From the home screen into a run played `seconds`, and kept as the page keeps it on hiding.
  void StartRunAndKeep(double seconds) {
    th_advance(2, 1.0 / 30);
    Press(&UIManager::btnStart);
    th_advance(seconds, 1.0 / 30);
    Keep(true);
  }
  std::string KeptLog() const { return kept + "end " + digest + "\n"; }
  // Rebuilds the kept run in slices, as the page does; 0 when it goes on.
  int Rebuild(const std::string& log) { return th_resume_begin(log.c_str()) != 0 ? -1 : PlayRebuild(); }

  // Goes on with the kept log from the core as it stands `offset` bytes into it (a snapshot put
  // back), in slices; 0 when it goes on.
  int RebuildFrom(const std::string& log, size_t offset) {
    return th_resume_from_snapshot(log.c_str(), static_cast<double>(offset)) != 0 ? -1 : PlayRebuild();
  }

  // A rebuild begun, played to its end in slices; 0 when it goes on.
  int PlayRebuild() {
    double done = 0;
    for (int slices = 0; done < 1 && done >= 0 && slices < 100000; ++slices) done = th_resume_step(500);
    return done < 0 ? -1 : th_resume_finish();
  }

  // A rebuilt run goes on and is kept on: played `seconds` more, stopped and rebuilt again, it
  // comes back again.
  void ExpectKeptOn(double seconds) {
    Press(&UIManager::btnPause);
    th_advance(seconds, 1.0 / 30);
    Keep();
    th_pause_battle();
    Keep(true);
    const std::string later = th_journal_digest();
    ASSERT_EQ(Rebuild(KeptLog()), 0) << S().error;
    EXPECT_EQ(th_journal_digest(), later);
  }

  std::string kept, digest;
  QuietLog quiet;
};

TEST(BridgeResume, AKeptRunComesBackToTheStateItWasInAndGoesOnPaused) {
  BridgeGame g;
  th_advance(2, 1.0 / 30);
  g.Keep();
  EXPECT_EQ(g.kept, "") << "nothing is kept on the home screen";
  g.Press(&UIManager::btnStart);
  g.Press(&UIManager::btnTimeUp);
  for (int i = 0; i < 40; ++i) {
    th_advance(0.5, i % 3 == 0 ? 1.0 / 60 : 1.0 / 30);
    g.Keep();
  }
  EXPECT_EQ(th_pause_battle(), 1);
  g.Keep(true);
  const std::string before = th_journal_digest();
  ASSERT_EQ(before, g.digest);
  const int games = th_games();

  ASSERT_EQ(g.Rebuild(g.KeptLog()), 0) << S().error;
  EXPECT_EQ(th_journal_digest(), before);
  EXPECT_GT(th_games(), games);
  EXPECT_TRUE(UIManager::instance.get()->paused);

  // The rebuilt run goes on and is kept on.
  g.ExpectKeptOn(5);
}

// A snapshot is due right after a take: the first of a run at once, then every couple of minutes
// of real time, or when the page goes out of sight with something new kept; never with frames
// played since the take (the memory would stand past the kept log), never outside a run.
TEST(BridgeResume, ASnapshotIsDueAtTheRunsStartThenEveryCoupleOfMinutesAndOnHiding) {
  BridgeGame g;
  th_advance(2, 1.0 / 30);
  g.Keep();
  EXPECT_EQ(th_snapshot_wanted(), 0);
  EXPECT_EQ(th_snapshot_due(1), 0) << "none on the home screen";
  g.Press(&UIManager::btnStart);
  th_advance(0.5, 1.0 / 30);
  g.Keep(true);
  EXPECT_EQ(th_snapshot_wanted(), 1);
  EXPECT_EQ(th_snapshot_due(0), static_cast<double>(g.kept.size())) << "the run's first at once";
  EXPECT_EQ(th_snapshot_wanted(), 0);
  EXPECT_EQ(th_snapshot_due(1), 0) << "nothing new since";
  th_advance(1, 1.0 / 30);
  g.Keep(true);
  th_advance(1.0 / 30, 1.0 / 30);
  EXPECT_EQ(th_snapshot_due(1), 0) << "a frame played since the take";
  g.Keep(true);
  EXPECT_EQ(th_snapshot_due(0), 0) << "not yet due";
  EXPECT_EQ(th_snapshot_due(1), static_cast<double>(g.kept.size())) << "the page hidden";
  const double hiddenAt = S().engine->loop.time().realTime();
  double due = 0;
  for (double seconds = 0; due == 0 && seconds < 300; seconds += 1) {
    // An advertisement between waves holds the game's clocks until it is closed, as the page does.
    if (S().engine->ads.FullScreenShowing()) th_ad_finish(1);
    th_advance(1, 1.0 / 30);
    g.Keep(true);
    const int wanted = th_snapshot_wanted();
    due = th_snapshot_due(0);
    EXPECT_EQ(wanted, due != 0 ? 1 : 0) << "wanted exactly when due";
  }
  EXPECT_EQ(due, static_cast<double>(g.kept.size()));
  // Real seconds of play (an advertisement's stand-still is none), played a second at a time here.
  const double apart = S().engine->loop.time().realTime() - hiddenAt;
  EXPECT_GE(apart, 120);
  EXPECT_LT(apart, 121) << "the next one two minutes on";
}

// The core brought back where a snapshot stood replays only the kept log after it, to the digest
// the whole log comes to; the rebuilt run goes on, paused and journaled.
TEST(BridgeResume, ARunBroughtBackWhereASnapshotStoodReplaysTheRestToTheSameState) {
  BridgeGame g;
  th_advance(2, 1.0 / 30);
  g.Press(&UIManager::btnStart);
  g.Press(&UIManager::btnTimeUp);
  for (int i = 0; i < 10; ++i) {
    th_advance(0.5, 1.0 / 30);
    g.Keep();
  }
  // The snapshot is taken here, the battle paused (so that a rebuild of the log as it stands now
  // makes this very state again, below: a rebuild pauses the battle).
  th_pause_battle();
  g.Keep(true);
  const std::string atSnapshot = g.KeptLog();
  const size_t offset = g.kept.size();
  g.Press(&UIManager::btnPause);
  for (int i = 0; i < 20; ++i) {
    th_advance(0.5, i % 2 ? 1.0 / 60 : 1.0 / 30);
    if (i == 7) g.Press(&UIManager::btnTimeUp);
    g.Keep();
  }
  th_pause_battle();
  g.Keep(true);
  const std::string before = th_journal_digest();
  // The state the snapshot held, made again by a whole rebuild of the log as it stood then.
  ASSERT_EQ(g.Rebuild(atSnapshot), 0) << S().error;
  const int games = th_games();
  ASSERT_EQ(g.RebuildFrom(g.KeptLog(), offset), 0) << S().error;
  EXPECT_EQ(th_journal_digest(), before);
  EXPECT_GT(th_games(), games) << "a new game for the page, read whole";
  EXPECT_TRUE(UIManager::instance.get()->paused);
  // Journaled on from the whole log, the run is kept on.
  g.ExpectKeptOn(3);
}

// A snapshot said to stand where no event of the kept log begins is refused before anything is
// changed: the game plays on as it was (the page then puts its memory back and replays the whole
// log). One that stands at an event the state is not at drifts and leaves no game.
TEST(BridgeResume, ASnapshotStandingNowhereInTheLogIsRefusedAndOneAtAnotherPointDrifts) {
  BridgeGame g;
  g.StartRunAndKeep(3);
  th_advance(3, 1.0 / 30);
  g.Keep(true);
  const std::string log = g.KeptLog();
  const size_t header = log.find("begin\n") + 6;
  const size_t body = g.kept.size();
  const double nowhere[] = {0, 1, static_cast<double>(header - 1), static_cast<double>(header + 1),
                            static_cast<double>(body + 1), static_cast<double>(log.size()), -1, std::nan(""), 1e300};
  for (double offset : nowhere) {
    EXPECT_EQ(th_resume_from_snapshot(log.c_str(), offset), 1) << offset;
    ASSERT_NE(S().engine, nullptr) << offset;
    EXPECT_NE(th::PlayedEngine(), nullptr) << "the game plays on at " << offset;
  }
  EXPECT_EQ(th_resume_from_snapshot(nullptr, static_cast<double>(body)), 1);
  EXPECT_EQ(g.digest, th_journal_digest()) << "nothing changed";
  // The first event of the log: the state is far past it, the rest does not play on it, and the
  // rebuild gives up without a game played (even though the state is the recorded one).
  EXPECT_NE(g.RebuildFrom(log, header), 0);
  EXPECT_EQ(th::PlayedEngine(), nullptr);
  EXPECT_EQ(th_resume_finish(), 1);
  EXPECT_EQ(S().engine, nullptr);
  EXPECT_EQ(th_init(11), 0);
}

TEST(BridgeResume, AJournalThatDoesNotComeToItsDigestIsRefusedAndLeavesNoGame) {
  BridgeGame g;
  g.StartRunAndKeep(5);
  ASSERT_FALSE(g.kept.empty());
  EXPECT_EQ(g.Rebuild(g.kept + "end 0123456789abcdef\n"), 1);
  EXPECT_NE(S().error.find("0123456789abcdef"), std::string::npos) << S().error;
  EXPECT_EQ(S().engine, nullptr);
  EXPECT_EQ(g.Rebuild("thunderhold-input-log 1\nseed 1\nbegin\n0 0 frames 3 nonsense\n"), -1);
  EXPECT_EQ(th_init(11), 0) << "a game starts afresh after a refused journal";
}

// The page gives up a kept run whose rebuild stopped part way (th_resume_step answered -1) and
// starts afresh with th_init: the fresh game is the one played, not the rebuild left behind.
TEST(BridgeResume, AGameStartedAfterARebuildThatStoppedPartWayIsPlayed) {
  QuietLog quiet;
  // A noted command, which the page's core cannot run.
  ASSERT_EQ(th_resume_begin("thunderhold-input-log 1\nseed 1\nbegin\n0 0 command set GameManager.coinAmount 5\n"), 0)
      << S().error;
  ASSERT_EQ(th_resume_step(1000), -1);
  ASSERT_EQ(th_init(11), 0) << S().error;
  EXPECT_EQ(th_advance(1, 1.0 / 30), 0) << S().error;
  EXPECT_EQ(S().engine->loop.time().frameCount(), 30);
  EXPECT_EQ(th_pause_battle(), 0) << "no battle on the home screen";
  th_shutdown();
}

// The page writes a kept log into room the core makes: room it cannot make is no room at all,
// never a shorter buffer the page would write past.
TEST(BridgeResume, RoomForAKeptLogIsAllOrNothing) {
  QuietLog quiet;
  char* room = th_buffer(5);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room[5], '\0');
  for (double bytes : {1e12, -1.0, std::nan("")}) EXPECT_EQ(th_buffer(bytes), nullptr) << bytes;
  EXPECT_EQ(th_resume_begin(nullptr), 1);
  EXPECT_EQ(S().engine, nullptr);
}

TEST(BridgeResume, TheKeptRunIsClearedWhenTheGameOverIsRecordedAndAFreshEngineTakesOverAfterIt) {
  BridgeGame g;
  th_advance(2, 1.0 / 30);
  g.Press(&UIManager::btnStart);
  th_advance(3, 1.0 / 30);
  g.Keep();
  S().engine->save.SetInt("gemAmountKey", 1234);  // progress made in the run
  g.Call("PlayerHealth", "TakeDamage", {"100000"});
  int due = 0;
  for (int i = 0; i < 200 && due != 2; ++i) {
    th_advance(0.1, 1.0 / 30);
    due = th_journal_due(0);
    if (due == 1) th_journal_take();
    const UIManager* ui = UIManager::instance.get();
    EXPECT_TRUE(due != 2 || (ui && ui->panelGameover.get()->activeSelf())) << "cleared only at the game over";
  }
  ASSERT_EQ(due, 2);
  EXPECT_EQ(th_journal_due(0), 0) << "and nothing kept after";

  th_advance(1.5, 1.0 / 30);  // the next button comes after a moment
  const int games = th_games();
  g.Press(&UIManager::btnNext);
  th_advance(1, 1.0 / 30);
  EXPECT_EQ(th_games(), games + 1) << "a fresh engine after the run";
  EXPECT_EQ(S().engine->save.GetInt("gemAmountKey"), 1234) << "on the same progress";
  EXPECT_EQ(S().engine->loop.time().frameCount(), 29) << "from the frame the scene was reloaded in";
  EXPECT_TRUE(GameManager::instance.get() && !GameManager::instance.get()->isGameStart);
}

}  // namespace
}  // namespace th
