// The browser bridge's kept run, built natively: a run journaled as the page keeps it comes back
// from its journal to the very state it was in; a journal that does not come to its digest is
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
  std::string KeptLog() const { return kept + "end " + digest + "\n"; }
  // Rebuilds the kept run in slices, as the page does; 0 when it goes on.
  int Rebuild(const std::string& log) {
    if (th_resume_begin(log.c_str()) != 0) return -1;
    double done = 0;
    for (int slices = 0; done < 1 && done >= 0 && slices < 100000; ++slices) done = th_resume_step(500);
    return done < 0 ? -1 : th_resume_finish();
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

  // The rebuilt run goes on and is kept on: stopped and rebuilt again, it comes back again.
  g.Press(&UIManager::btnPause);
  th_advance(5, 1.0 / 30);
  g.Keep();
  th_pause_battle();
  g.Keep(true);
  const std::string later = th_journal_digest();
  ASSERT_EQ(g.Rebuild(g.KeptLog()), 0) << S().error;
  EXPECT_EQ(th_journal_digest(), later);
}

TEST(BridgeResume, AJournalThatDoesNotComeToItsDigestIsRefusedAndLeavesNoGame) {
  BridgeGame g;
  th_advance(2, 1.0 / 30);
  g.Press(&UIManager::btnStart);
  th_advance(5, 1.0 / 30);
  g.Keep(true);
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
