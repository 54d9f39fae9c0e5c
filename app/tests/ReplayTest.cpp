// Recorded sessions played back by the program: a bot run and scenario scripts recorded with
// --record replay to the digest the recording printed, recording changes nothing a session
// prints, and a log that no longer fits says so through the exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace th {
namespace {
namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

class ReplayTest : public ::testing::Test {
 protected:
  ReplayTest() {
    dir_ = fs::temp_directory_path() / ("th-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~ReplayTest() override { fs::remove_all(dir_); }

  void SetUp() override {
    if (!fs::exists(program_)) GTEST_SKIP() << "build the thunderhold program first: " << program_;
  }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  Result Run(const std::string& args) {
    std::string command = "'" + program_.string() + "' " + args + " >'" + (dir_ / "out").string() + "' 2>'" +
                          (dir_ / "err").string() + "'";
    int raw = std::system(command.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Read(dir_ / "out");
    r.err = Read(dir_ / "err");
    return r;
  }

  // The "digest = HEX" line of a command's output.
  static std::string Digest(const std::string& text) {
    size_t at = text.find("digest = ");
    if (at == std::string::npos) return "";
    return text.substr(at + 9, 16);
  }

  // The digest a log ends with ("end HEX").
  static std::string Logged(const std::string& log) {
    size_t at = log.rfind("\nend ");
    return at == std::string::npos ? "" : log.substr(at + 5, 16);
  }

  std::string Path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

  fs::path program_ = fs::path(TH_BINARY_DIR) / "thunderhold";
  fs::path scenarios_ = fs::path(TH_SOURCE_DIR) / "tests" / "scenarios";
  fs::path dir_;
};

TEST_F(ReplayTest, BotRunsReplayToTheDigestTheyRecordedFromAFreshAndFromAPlayedSave) {
  // The second run starts from the save the first one left: the log carries it.
  for (const char* log : {"first.log", "second.log"}) {
    Result sim = Run("sim --runs 1 --seed 3 --save-dir " + Path("save") + " --record " + Path(log));
    ASSERT_EQ(sim.status, 0) << sim.err;
    EXPECT_NE(sim.out.find("run 1: waves "), std::string::npos) << "the report is unchanged by recording";
    std::string recorded = Digest(sim.err);
    ASSERT_EQ(recorded.size(), 16u) << sim.err;

    Result replay = Run("replay " + Path(log));
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, "digest = " + recorded + "\n");
    EXPECT_EQ(Logged(Read(dir_ / log)), recorded);
  }
  EXPECT_EQ(Read(dir_ / "first.log").find("\nsave "), std::string::npos) << "a fresh install saves nothing";
  EXPECT_NE(Read(dir_ / "second.log").find("\nsave int "), std::string::npos);
  EXPECT_NE(Logged(Read(dir_ / "first.log")), Logged(Read(dir_ / "second.log")));
}

TEST_F(ReplayTest, RecordedScriptsPrintWhatTheyAlwaysPrintAndReplayToTheirDigest) {
  // Between them every kind of input: presses, holds, world taps, advertisement answers, saved
  // keys written before the load, fields set and operations called by name, reloads.
  for (const char* name : {"screens_revive", "upgrades_hold_repeat", "touch_medkit_tap", "prepared_save",
                           "screens_speed_pause", "cards_long_press", "hostile_numbers"}) {
    SCOPED_TRACE(name);
    fs::path script = scenarios_ / (std::string(name) + ".script");
    std::string log = Path(std::string(name) + ".log");
    Result play = Run("play-script '" + script.string() + "' --seed 1 --save-dir " + Path(name) + " --record " + log);
    ASSERT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(play.out, Read(scenarios_ / (std::string(name) + ".expected")));
    std::string recorded = Digest(play.err);
    ASSERT_EQ(recorded.size(), 16u) << play.err;

    Result replay = Run("replay " + log);
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(Digest(replay.out), recorded);
  }
}

TEST_F(ReplayTest, ALogThatNoLongerFitsTheGameSaysHowThroughItsStatus) {
  fs::path script = scenarios_ / "screens_revive.script";
  ASSERT_EQ(Run("play-script '" + script.string() + "' --seed 1 --save-dir " + Path("s") + " --record " +
                Path("good.log"))
                .status,
            0);
  std::string good = Read(dir_ / "good.log");
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; };
  size_t end = good.rfind("end ");
  ASSERT_NE(end, std::string::npos);

  // Another final state than the recorded one: status 1.
  write("other.log", good.substr(0, end) + "end 0123456789abcdef\n");
  Result other = Run("replay " + Path("other.log"));
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("recorded digest 0123456789abcdef"), std::string::npos) << other.err;

  // Cut short: replays what is there, with nothing to compare.
  write("cut.log", good.substr(0, end));
  Result cut = Run("replay " + Path("cut.log"));
  EXPECT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(Digest(cut.out), Logged(good));
  EXPECT_NE(cut.err.find("no end line"), std::string::npos);

  // An event moved: the replay drifts and names the line; an unreadable log and a missing one.
  std::string moved = good;
  size_t frames = moved.find(" frames ");
  ASSERT_NE(frames, std::string::npos);
  moved.insert(frames + 8, "1");
  write("moved.log", moved);
  Result drift = Run("replay " + Path("moved.log"));
  EXPECT_EQ(drift.status, 2);
  EXPECT_NE(drift.err.find("has drifted"), std::string::npos) << drift.err;
  write("junk.log", "hello\n");
  EXPECT_EQ(Run("replay " + Path("junk.log")).status, 2);
  EXPECT_EQ(Run("replay " + Path("missing.log")).status, 2);
  EXPECT_EQ(Run("sim --runs 1 --seed 1 --save-dir " + Path("s2") + " --record " + Path("no/such/dir/x.log")).status, 2);
}

}  // namespace
}  // namespace th
