// The native program as a whole, run as a child process: exit statuses, what
// goes to standard output and what to standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/FileSaveBackend.h"

namespace th {
namespace {
namespace fs = std::filesystem;

// The status stays -1 when the command did not end by a normal exit, which no expected status in
// these tests matches.
struct Result {
  int status = -1;
  std::string out, err;
};

class ProgramTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes apart, and clearing the folder first means
  // that a save left by an earlier run with the same id can't change the outcome.
  ProgramTest() {
    dir_ = fs::temp_directory_path() / ("th-program-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~ProgramTest() override { fs::remove_all(dir_); }

  void SetUp() override {
    // The program is a separate build target, so without it the tests are skipped, not failed.
    // Skipping in SetUp also keeps the test body from running.
    if (!fs::exists(program_)) GTEST_SKIP() << "build the thunderhold program first: " << program_;
  }

  // A file that can't be opened reads as an empty string.
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Replaces a file of the same name; any folder in the name must exist already. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk before a child
  // process reads it.
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return dir_ / name;
  }

  // The program with args; or, with `through`, that command (timeout) with args.
  Result Run(const std::string& args, const std::string& through = "") {
    std::string command = (through.empty() ? "'" + program_.string() + "'" : through) + " " + args + " >'" + (dir_ / "out").string() + "' 2>'" +
                          (dir_ / "err").string() + "'";
    int raw = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Read(dir_ / "out");
    r.err = Read(dir_ / "err");
    return r;
  }

  fs::path program_ = fs::path(TH_BINARY_DIR) / "thunderhold";
  fs::path data_ = fs::path(TH_SOURCE_DIR) / "data";
  fs::path dir_;
};

TEST_F(ProgramTest, CheckDataAcceptsTheGameDataAndNamesTheFileOfABrokenOne) {
  Result ok = Run("check-data '" + data_.string() + "'");
  EXPECT_EQ(ok.status, 0) << ok.err;
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(ok.out.rfind("ok: ", 0), 0u) << ok.out;

  fs::copy(data_, dir_ / "data", fs::copy_options::recursive);
  // Overwrites one file in the copy with JSON that breaks off inside an array; the game's own data
  // stays as it was.
  Write("data/cards.json", "{\"cards\": [");
  Result bad = Run("check-data '" + (dir_ / "data").string() + "'");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("cards.json"), std::string::npos) << bad.err;

  // play-script stops on the same problem before running anything.
  fs::path script = Write("s.script", "print-save k int\n");
  Result play = Run("play-script '" + script.string() + "' --save-dir '" + (dir_ / "save").string() +
                    "' --seed 1 --data '" + (dir_ / "data").string() + "'");
  EXPECT_EQ(play.status, 2);
  EXPECT_EQ(play.out, "");
  EXPECT_NE(play.err.find("cards.json"), std::string::npos) << play.err;
}

TEST_F(ProgramTest, AFailedScriptKeepsItsEarlierOutputAndItsSavedKeys) {
  std::string save = "--save-dir '" + (dir_ / "save").string() + "' --seed 7";
  fs::path first = Write("first.script", "save-set k int 5\nprint-save k int\ntap 1 2\nprint-save k int\n");
  Result r = Run("play-script '" + first.string() + "' " + save);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "k = 5\n");
  EXPECT_NE(r.err.find("line 3: no scene is loaded: tap 1 2"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "save" / "save.dat"));

  fs::path second = Write("second.script", "print-save k int\n");
  r = Run("play-script '" + second.string() + "' " + save);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "k = 5\n") << "the save was written at exit";
}

// One writer per save folder: while this process holds it, the program plays without writing,
// says so, and sim fails, since the progress it reports is not kept.
TEST_F(ProgramTest, ASecondProcessOnASaveFolderPlaysWithoutWritingAndSaysSo) {
  const fs::path folder = dir_ / "save";
  fs::create_directories(folder);
  FileSaveBackend holder((folder / "save.dat").string());
  // An empty readOnly shows that this process got the folder. The holder lives to the end of the
  // test, so both child runs below find it taken.
  ASSERT_EQ(holder.Load().readOnly, "");

  Result r = Run("sim --runs 1 --seed 2 --save-dir '" + folder.string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("run 1"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("another process is using the save folder"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
  // The holder writes nothing itself, so a save file here could only have come from the child.
  EXPECT_FALSE(fs::exists(folder / "save.dat"));

  fs::path script = Write("s.script", "save-set k int 5\nprint-save k int\n");
  r = Run("play-script '" + script.string() + "' --seed 1 --save-dir '" + folder.string() + "'");
  EXPECT_EQ(r.out, "k = 5\n");
  EXPECT_NE(r.err.find("playing on without saving"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(folder / "save.dat"));
}

// The digest a command printed to standard error ("digest = HEX"), or "".
std::string DigestIn(const std::string& err) {
  size_t at = err.rfind("digest = ");
  return at == std::string::npos ? "" : err.substr(at + 9, 16);
}

// A session stopped at a moment that matters and gone on with from its kept log plays on exactly as
// the session that never stopped: the same output, the same save, the same final digest.
TEST_F(ProgramTest, ASessionStoppedAnywhereGoesOnFromItsKeptLogAsIfItHadNeverStopped) {
  const std::string start = "load\nadvance 1\npress UIManager.btnStart\nadvance 8\nset GameManager.coinAmount 500\n";
  const std::string fall = "set PlayerHealth.deathDefyChance -1\ncall PlayerHealth.TakeDamage 100000\n";
  const std::string state =
      "print GameManager.coinAmount\nprint GameManager.waveCountTemp\nprint PlayerHealth.currentHealth\n"
      "print UpgradeManager.atkLevelsTemp[0]\nprint GameManager.isGameOver\nprint UIManager.panelLastChance.shown\n"
      "print UIManager.panelGameover.shown\nprint-save thunderamountkey float\n";
  struct Moment {
    const char* name;
    std::string before, after;
  };
  const Moment moments[] = {
      {"a purchase held down", start + "down UpgradePanelUI.atkBtns[0]\nsteps 80\n",
       "steps 80\nup UpgradePanelUI.atkBtns[0]\nadvance 5\n"},
      {"the revive's advertisement showing",
       start + "ads fill\nads finish\nads seconds 3\n" + fall + "advance 0.5\npress UIManager.btnLastChance\nadvance 1\n",
       "advance 4\n"},
      {"the last-chance countdown", start + fall + "advance 2\n", "advance 8\n"},
      {"an ordinary moment of battle at 5x",
       start + "press UIManager.btnTimeUp\npress UIManager.btnTimeUp\npress UIManager.btnTimeUp\nadvance 20\n",
       "advance 20\n"},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    fs::remove_all(dir_ / "whole");
    fs::remove_all(dir_ / "split");
    fs::path whole = Write("whole.script", m.before + state + m.after + state);
    Result uninterrupted = Run("play-script '" + whole.string() + "' --seed 4 --save-dir '" +
                               (dir_ / "whole").string() + "' --record '" + (dir_ / "whole.log").string() + "'");
    ASSERT_EQ(uninterrupted.status, 0) << uninterrupted.err;

    fs::path before = Write("before.script", m.before + state);
    Result stopped = Run("play-script '" + before.string() + "' --seed 4 --save-dir '" + (dir_ / "split").string() +
                         "' --record '" + (dir_ / "kept.log").string() + "'");
    ASSERT_EQ(stopped.status, 0) << stopped.err;
    fs::path after = Write("after.script", state + m.after + state);
    Result resumed = Run("play-script '" + after.string() + "' --resume '" + (dir_ / "kept.log").string() +
                         "' --save-dir '" + (dir_ / "split").string() + "' --record '" +
                         (dir_ / "went-on.log").string() + "'");
    ASSERT_EQ(resumed.status, 0) << resumed.err;

    EXPECT_EQ(resumed.out.substr(0, stopped.out.size()), stopped.out)
        << "the state after the resume is the state before it";
    EXPECT_EQ(resumed.out.substr(stopped.out.size()), uninterrupted.out.substr(stopped.out.size()));
    EXPECT_EQ(Read(dir_ / "split" / "save.dat"), Read(dir_ / "whole" / "save.dat"));
    EXPECT_EQ(DigestIn(resumed.err), DigestIn(uninterrupted.err));
    // The log that went on is one session again: it replays to its digest, and can be resumed.
    Result replayed = Run("replay '" + (dir_ / "went-on.log").string() + "'");
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, "digest = " + DigestIn(uninterrupted.err) + "\n");
  }
}

// A kept log that does not rebuild to what it recorded (another build of the game, a damaged copy)
// is refused with the reason, and the save is left exactly as it was.
TEST_F(ProgramTest, AKeptLogThatDoesNotRebuildToItsDigestLeavesTheSaveAlone) {
  fs::path before = Write("before.script", "load\nadvance 1\npress UIManager.btnStart\nadvance 30\n");
  Result stopped = Run("play-script '" + before.string() + "' --seed 4 --save-dir '" + (dir_ / "save").string() +
                       "' --record '" + (dir_ / "kept.log").string() + "'");
  ASSERT_EQ(stopped.status, 0) << stopped.err;
  const std::string kept = Read(dir_ / "kept.log");
  const std::string saved = Read(dir_ / "save" / "save.dat");
  const std::string digest = DigestIn(stopped.err);
  ASSERT_FALSE(digest.empty());
  std::string otherDigest = kept;
  otherDigest.replace(otherDigest.rfind(digest), digest.size(), "0123456789abcdef");
  std::string drifted = kept;
  drifted.insert(drifted.find("begin\n") + 6, "0 0 frames 3 0.5\n");
  const std::pair<const char*, std::string> logs[] = {
      {"another digest", otherDigest}, {"a drifted log", drifted}, {"a damaged log", kept.substr(0, 40) + "\x01\n"}};
  fs::path after = Write("after.script", "print GameManager.coinAmount\n");
  for (const auto& [what, text] : logs) {
    SCOPED_TRACE(what);
    Write("bad.log", text);
    Result r = Run("play-script '" + after.string() + "' --resume '" + (dir_ / "bad.log").string() +
                   "' --save-dir '" + (dir_ / "save").string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("bad.log"), std::string::npos) << r.err;
    EXPECT_EQ(Read(dir_ / "save" / "save.dat"), saved);
  }
}

// The bot stops in the middle of a run and a second program goes on from the kept log: the session
// comes to the same end as one that never stopped.
TEST_F(ProgramTest, TheBotStoppedInARunGoesOnFromTheKeptLogToTheSameEnd) {
  const std::string bot = " --runs 2 --strategy greedy --revive yes --kits yes";
  Result whole = Run("sim --seed 3 --save-dir '" + (dir_ / "whole").string() + "'" + bot + " --record '" +
                     (dir_ / "whole.log").string() + "'");
  ASSERT_EQ(whole.status, 0) << whole.err;
  Result stopped = Run("sim --seed 3 --save-dir '" + (dir_ / "split").string() + "'" + bot +
                       " --stop-after 120 --record '" + (dir_ / "kept.log").string() + "'");
  ASSERT_EQ(stopped.status, 0) << stopped.err;
  EXPECT_NE(stopped.out.find("run 1 (STOPPED"), std::string::npos) << stopped.out;
  EXPECT_EQ(stopped.out.find("run 2"), std::string::npos) << stopped.out;
  Result resumed = Run("sim --save-dir '" + (dir_ / "split").string() + "'" + bot + " --resume '" +
                       (dir_ / "kept.log").string() + "' --record '" + (dir_ / "went-on.log").string() + "'");
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(DigestIn(resumed.err), DigestIn(whole.err));
  EXPECT_EQ(Read(dir_ / "split" / "save.dat"), Read(dir_ / "whole" / "save.dat"));
  // The second run starts after the resume: reported as the session that never stopped reports it.
  auto secondRun = [](const std::string& out) {
    const size_t at = out.find("run 2");
    return at == std::string::npos ? "" : out.substr(at, out.find(", wall", at) - at);
  };
  EXPECT_EQ(secondRun(resumed.out), secondRun(whole.out));
  EXPECT_NE(secondRun(whole.out), "");
}

TEST_F(ProgramTest, BadCommandLinesExitWithStatusTwo) {
  fs::path script = Write("s.script", "print-save k int\n");
  EXPECT_EQ(Run("play-script '" + script.string() + "' --seed 1").status, 2) << "no save directory";
  EXPECT_EQ(Run("play-script '" + (dir_ / "missing.script").string() + "' --save-dir x --seed 1").status, 2);
  EXPECT_EQ(Run("frobnicate").status, 2);
  EXPECT_EQ(Run("sim").status, 2) << "sim needs --runs, --seed and --save-dir";
  EXPECT_EQ(Run("replay").status, 2) << "replay needs its log";
  EXPECT_EQ(Run("play-script '" + script.string() + "' --save-dir x").status, 2) << "--seed or --resume";
  EXPECT_EQ(Run("play-script '" + script.string() + "' --save-dir x --seed 1 --resume k.log").status, 2)
      << "a kept session has its own seed";
  EXPECT_EQ(Run("sim --runs 1 --save-dir x").status, 2) << "--seed or --resume";
}

// Inputs past what the program can run are refused with a clear message and status 2 before
// anything plays: a script that is a directory, numbers that are not decimal or not finite, play
// time past the ceilings, sim options that are not a number in range.
TEST_F(ProgramTest, InputsPastTheirLimitsAreRefused) {
  // The sim cases cut this string before its seed, because they pass a seed of their own.
  const std::string save = " --save-dir '" + (dir_ / "save").string() + "' --seed 1";
  struct Case {
    std::string args;
    const char* message;
  };
  fs::create_directories(dir_ / "a-directory");
  const Case cases[] = {
      {"play-script '" + (dir_ / "a-directory").string() + "'" + save, "is not a regular file"},
      {"play-script '" + Write("a.script", "advance 1e18\n").string() + "'" + save, "line 1: at most 3600 seconds at once"},
      {"play-script '" + Write("b.script", "advance 1e9\n").string() + "'" + save, "line 1: at most 3600 seconds at once"},
      {"play-script '" + Write("c.script", "steps 2147483647\n").string() + "'" + save, "line 1: at most 180000 fixed steps"},
      {"play-script '" + Write("d.script", "load\nadvance 0x10\n").string() + "'" + save, "line 2: '0x10' is not a number of seconds"},
      {"play-script '" + Write("e.script", "load\nset GameManager.coinAmount 1e40\n").string() + "'" + save,
       "line 2: GameManager.coinAmount expects a number, not '1e40'"},
      {"play-script '" + Write("f.script", "save-set k float nan\n").string() + "'" + save, "line 1: 'nan' is not a number"},
      {"play-script '" + Write("g.script", std::string("advance 3600\n") + "advance 3600\n" + "advance 3600\n" +
                                               "advance 3600\n" + "advance 3600\n" + "advance 3600\n" + "steps 1\n")
                             .string() + "'" + save,
       "line 7: the script would play more than 21600 seconds in all"},
      {"sim --runs 1 --seed 1 --max-run-seconds nan" + save.substr(0, save.find(" --seed")), "--max-run-seconds: must be a number of seconds"},
      {"sim --runs 1 --seed 1 --max-run-seconds inf" + save.substr(0, save.find(" --seed")), "--max-run-seconds: must be a number of seconds"},
      {"sim --runs 0 --seed 1" + save.substr(0, save.find(" --seed")), "--runs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    // Holds also for the scripts whose first lines are valid.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// Every file the program writes or reads beside the save, with something other than an ordinary
// file under its name: a named pipe is never waited on (the command ends, bounded here by
// `timeout` only so that a fault fails instead of hanging), a link is never written through, a
// device is never read. Each case names the command, what lies where and what must be said.
TEST_F(ProgramTest, SpecialFilesAndLinksBesideTheSaveAreNeitherWaitedOnNorWrittenThrough) {
  const fs::path victim = dir_ / "victim.txt";
  const fs::path script = Write("events.script", "load\nadvance 1\nsave-set k int 5\n");
  struct Case {
    const char* name;
    const char* file;  // in the save folder
    const char* what;  // "fifo", "link" (to victim.txt), "dir", "zero" (a link to /dev/zero)
    std::string command;
    int status;
    const char* message;
  };
  const std::string save = " --save-dir '" + (dir_ / "save").string() + "'";
  const std::string log = (dir_ / "save" / "session.log").string();
  const std::string play = "play-script '" + script.string() + "' --seed 1" + save;
  const std::string sim = "sim --runs 1 --seed 1 --max-waves 1 --snapshot-after 1" + save;
  const Case cases[] = {
      {"analytics trail, a pipe", "events.jsonl", "fifo", play, 0, "events.jsonl is not a regular file"},
      {"analytics trail, a link", "events.jsonl", "link", play, 0, "events.jsonl is not a regular file"},
      {"analytics trail, a folder", "events.jsonl", "dir", play, 0, "events.jsonl is not a regular file"},
      {"snapshot, a link", "after-run-1.dat", "link", sim, 0, ""},
      {"snapshot, a pipe", "after-run-1.dat", "fifo", sim, 0, ""},
      {"recorded log, a pipe", "session.log", "fifo", play + " --record '" + log + "'", 2, "is not a regular file"},
      {"recorded log, a link", "session.log", "link", play + " --record '" + log + "'", 2, "is not a regular file"},
      {"replayed log, a pipe", "session.log", "fifo", "replay '" + log + "'", 2, "is not a regular file"},
      {"replayed log, an endless device", "session.log", "zero", "replay '" + log + "'", 2, "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "save");
    fs::create_directories(dir_ / "save");
    Write("victim.txt", "precious");
    const fs::path at = dir_ / "save" / c.file;
    const std::string what = c.what;
    if (what == "fifo") {
      ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
    } else if (what == "link") {
      fs::create_symlink(victim, at);
    } else if (what == "dir") {
      fs::create_directory(at);
    } else {
      fs::create_symlink("/dev/zero", at);
    }
    Result r = Run("-k 5 120 '" + program_.string() + "' " + c.command, "timeout");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Read(victim), "precious") << "nothing written through a link";
    if (std::string(c.file) == "after-run-1.dat") {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << "the copy takes the name's place";
      EXPECT_EQ(Read(at), Read(dir_ / "save" / "save.dat"));
    }
  }
}

// One writer per save folder and every write checked: a script whose progress could not be kept
// ends with status 2, as sim does.
TEST_F(ProgramTest, AScriptWhoseProgressWasNotSavedEndsWithStatusTwo) {
  const fs::path folder = dir_ / "save";
  fs::create_directories(folder);
  FileSaveBackend holder((folder / "save.dat").string());
  ASSERT_EQ(holder.Load().readOnly, "");
  const fs::path writes = Write("w.script", "save-set k int 5\n");
  const fs::path reads = Write("r.script", "print-save k int\n");
  Result r = Run("play-script '" + writes.string() + "' --seed 1 --save-dir '" + folder.string() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("the progress of this script was not saved"), std::string::npos) << r.err;
  r = Run("play-script '" + reads.string() + "' --seed 1 --save-dir '" + folder.string() + "'");
  EXPECT_EQ(r.status, 0) << "nothing to keep, nothing lost: " << r.err;
}

// A seed is a whole number a 64-bit seed holds; anything else is refused, never read as the
// largest seed.
TEST_F(ProgramTest, SeedsOutsideTheirRangeAreRefused) {
  const fs::path script = Write("s.script", "print-save k int\n");
  const std::string folder = " --save-dir '" + (dir_ / "save").string() + "'";
  for (const char* seed : {"-1", "18446744073709551616", "1e23", "0x10", "+5", "", "1.5"}) {
    SCOPED_TRACE(seed);
    for (const std::string& command : {"play-script '" + script.string() + "'" + folder, "sim --runs 1" + folder}) {
      Result r = Run(command + " --seed '" + seed + "'");
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
    }
  }
  EXPECT_EQ(Run("play-script '" + script.string() + "'" + folder + " --seed 18446744073709551615").status, 0);
}

}  // namespace
}  // namespace th
