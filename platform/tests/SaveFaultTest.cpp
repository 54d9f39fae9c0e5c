// A writer killed at random moments, many times over, seen from the next launch: SaveStore reads
// the old save or the new one whole, reports no damage, and saves again over whatever the killed
// writer left behind. The moments are drawn from a seeded random source and spread over the
// measured length of one write, so they land before, inside and after writes on any disk; the
// first save of an installation is killed too. (SaveFileKillTest checks the bytes of the file.)
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/FileSaveBackend.h"
#include "platform/SaveStore.h"

extern char** environ;

namespace th {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 1000;

std::string KeyOf(int i) { return "mapBestWavesKey" + std::to_string(i); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value phase 0 or 1 of the test content holds under record i.
int32_t ValueOf(int i, int phase) { return phase == 0 ? i : -i - 1; }

// Writes the content of one phase to path through the store, the way the game saves.
void WriteContent(const std::string& path, int phase) {
  SaveStore save(std::make_unique<FileSaveBackend>(path));
  for (int i = 0; i < kRecords; ++i) save.SetInt(KeyOf(i), ValueOf(i, phase));
}

// save_writer_child rewriting a save with two contents in turn, one progress byte per write.
class Writer {
 public:
  Writer(const std::string& save, const std::string& first, const std::string& second) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const char* argv[] = {TH_SAVE_WRITER_CHILD, save.c_str(), first.c_str(), second.c_str(), nullptr};
    if (posix_spawn(&pid_, TH_SAVE_WRITER_CHILD, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    progress_ = out[0];
  }
  ~Writer() {
    Kill();
    if (progress_ >= 0) ::close(progress_);
  }

  bool Started() const { return pid_ > 0; }

  // Waits for the next completed write; false if none came within five seconds.
  bool AwaitWrite() {
    pollfd p{progress_, POLLIN, 0};
    char byte;
    return ::poll(&p, 1, 5000) == 1 && ::read(progress_, &byte, 1) == 1;
  }

  // SIGKILL, and true if that is what ended the writer (it did not stop by itself).
  bool Kill() {
    if (pid_ <= 0) return true;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int progress_ = -1;
};

// The kill moment is real time by nature, since the writer runs on its own: wait until then.
void WaitUntil(Clock::time_point when) {
  while (Clock::now() < when) {
  }
}

class SaveFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "th-fault-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    save = (dir / "progress.save").string();
    oldPath = (dir / "old.save").string();
    newPath = (dir / "new.save").string();
    WriteContent(oldPath, 0);
    WriteContent(newPath, 1);
    oldContent = ReadFile(oldPath);
    newContent = ReadFile(newPath);
    ASSERT_NE(oldContent, newContent);
    MeasureWrite();
  }
  void TearDown() override { fs::remove_all(dir); }

  // How long one write of the save takes here, and the first one from the writer's start: the
  // spans random kill moments are drawn from.
  void MeasureWrite() {
    const std::string scratch = (dir / "measure.save").string();
    const Clock::time_point spawned = Clock::now();
    Writer writer(scratch, newPath, oldPath);
    ASSERT_TRUE(writer.Started());
    ASSERT_TRUE(writer.AwaitWrite());
    const Clock::time_point start = Clock::now();
    firstWriteTime = start - spawned;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(writer.AwaitWrite());
    writeTime = (Clock::now() - start) / 4;
    writer.Kill();
    fs::remove(scratch);
    fs::remove(scratch + ".tmp");
  }

  // A launch after the kill. Returns the phase whose values it read (-1 for a fresh
  // installation); every record must be there, and nothing may be reported as damaged. Then
  // a change is saved over whatever the killed writer left, and no temporary file remains.
  int Launch() {
    std::vector<std::string> log;
    auto store = std::make_unique<SaveStore>(std::make_unique<FileSaveBackend>(save),
                                             [&](const std::string& line) { log.push_back(line); });
    EXPECT_TRUE(log.empty()) << (log.empty() ? "" : log.front());
    int phase = -1;
    const std::vector<SaveEntry> entries = store->Entries();
    if (!entries.empty()) {
      phase = store->GetInt(KeyOf(1)) == ValueOf(1, 0) ? 0 : 1;
      EXPECT_EQ(entries.size(), size_t{kRecords});
      int wrong = 0;
      for (int i = 0; i < kRecords; ++i) wrong += store->GetInt(KeyOf(i), 7) != ValueOf(i, phase);
      EXPECT_EQ(wrong, 0) << "records mixed from the old save and the new one";
    }
    store->SetInt("tutkey", 4);
    store.reset();
    EXPECT_FALSE(fs::exists(save + ".tmp"));
    EXPECT_EQ(SaveStore(std::make_unique<FileSaveBackend>(save)).GetInt("tutkey"), 4);
    return phase;
  }

  fs::path dir;
  std::string save, oldPath, newPath, oldContent, newContent;
  Clock::duration writeTime{};
  Clock::duration firstWriteTime{};
};

TEST_F(SaveFaultTest, KilledAtRandomMomentsTheNextLaunchReadsOldOrNewWhole) {
  std::mt19937 random(20240607);
  std::uniform_int_distribution<int> completedWrites(0, 2);
  std::uniform_real_distribution<double> moment(0.0, 1.5);  // in lengths of one write
  int seen[2] = {0, 0};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::copy_file(oldPath, save, fs::copy_options::overwrite_existing);
    Writer writer(save, newPath, oldPath);  // new, old, new, ... over the old save
    ASSERT_TRUE(writer.Started());
    const int writes = completedWrites(random);
    for (int w = 0; w < writes; ++w) ASSERT_TRUE(writer.AwaitWrite()) << "the writer made no progress";
    WaitUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(writeTime * moment(random)));
    ASSERT_TRUE(writer.Kill()) << "the writer ended by itself";

    const std::string now = ReadFile(save);
    ASSERT_TRUE(now == oldContent || now == newContent) << "half-written save: " << now.size() << " bytes";
    const int phase = Launch();
    ASSERT_EQ(phase, now == oldContent ? 0 : 1);
    ++seen[phase];
  }
  RecordProperty("readOld", seen[0]);
  RecordProperty("readNew", seen[1]);
}

TEST_F(SaveFaultTest, KilledDuringTheFirstSaveTheNextLaunchIsFreshOrReadsTheSaveWhole) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> moment(0.0, 1.5);  // in lengths of the first write
  int fresh = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(save);
    fs::remove(save + ".tmp");
    const Clock::time_point start = Clock::now();
    Writer writer(save, newPath, oldPath);  // no save yet: the first write is the new content
    ASSERT_TRUE(writer.Started());
    WaitUntil(start + std::chrono::duration_cast<Clock::duration>(firstWriteTime * moment(random)));
    ASSERT_TRUE(writer.Kill()) << "the writer ended by itself";

    if (!fs::exists(save)) {
      ++fresh;
      ASSERT_EQ(Launch(), -1);
    } else {
      const std::string now = ReadFile(save);
      ASSERT_TRUE(now == newContent || now == oldContent) << "half-written save: " << now.size() << " bytes";
      ASSERT_EQ(Launch(), now == oldContent ? 0 : 1);
    }
  }
  RecordProperty("fresh", fresh);
}

}  // namespace
}  // namespace th
