// A save written by a process that is killed at an arbitrary moment must read back as the
// old content or the new one, whole. A real child process rewrites the save in a loop and is
// killed with SIGKILL after a varying number of completed writes plus a varying short delay.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FileSaveBackend.h"
#include "platform/SaveStore.h"

extern char** environ;

namespace th {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A save large enough that writing it takes a while; phase picks one of two contents with the
// same keys and different values.
std::string WriteContent(const std::string& path, int phase) {
  {
    SaveStore save(std::make_unique<FileSaveBackend>(path));
    for (int i = 0; i < 20000; ++i) {
      save.SetInt("mapBestWavesKey" + std::to_string(i), phase == 0 ? i : -i - 1);
      if (i % 4 == 0) save.SetFloat("thunder" + std::to_string(i), i * 0.25f + phase);
    }
  }
  return ReadFile(path);
}

// Reads one progress byte from the child; false if none came in time.
bool AwaitWrite(int fd) {
  pollfd p{fd, POLLIN, 0};
  char byte;
  return ::poll(&p, 1, 5000) == 1 && ::read(fd, &byte, 1) == 1;
}

// A fresh directory, removed again however the test ends.
struct ScratchDir {
  ScratchDir() {
    std::string pattern = ::testing::TempDir() + "th-kill-XXXXXX";
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
  std::filesystem::path path;
};

TEST(SaveFileKillTest, KilledWriterLeavesOldOrNewSaveWhole) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.path.empty());
  const std::filesystem::path& dir = scratch.path;
  const std::string save = (dir / "progress.save").string();
  const std::string oldPath = (dir / "old.save").string();
  const std::string newPath = (dir / "new.save").string();
  const std::string oldContent = WriteContent(oldPath, 0);
  const std::string newContent = WriteContent(newPath, 1);
  ASSERT_NE(oldContent, newContent);
  std::filesystem::copy_file(oldPath, save);

  int sawOld = 0, sawNew = 0, killedMidWrite = 0;
  const int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // The writer alternates new, old, new, ... starting from the old save.
    const char* argv[] = {TH_SAVE_WRITER_CHILD, save.c_str(), newPath.c_str(), oldPath.c_str(),
                          nullptr};
    pid_t child;
    int spawned = posix_spawn(&child, TH_SAVE_WRITER_CHILD, &actions, nullptr,
                              const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ASSERT_EQ(spawned, 0) << TH_SAVE_WRITER_CHILD;

    // Let 0, 1 or 2 writes complete, then kill somewhere inside the next one (or just before).
    bool progressed = true;
    for (int w = 0; w < round % 3 && progressed; ++w) progressed = AwaitWrite(out[0]);
    ::usleep(static_cast<useconds_t>((round * 1777) % 4000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]);
    ASSERT_TRUE(progressed) << "the writer made no progress";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself";

    if (std::filesystem::remove(save + ".tmp")) ++killedMidWrite;
    const std::string now = ReadFile(save);
    ASSERT_TRUE(now == oldContent || now == newContent)
        << "half-written save: " << now.size() << " bytes";
    (now == oldContent ? sawOld : sawNew)++;
  }
  RecordProperty("sawOld", sawOld);
  RecordProperty("sawNew", sawNew);
  RecordProperty("killedMidWrite", killedMidWrite);

  // The next launch reads it cleanly.
  std::vector<std::string> log;
  SaveStore after(std::make_unique<FileSaveBackend>(save),
                  [&](const std::string& line) { log.push_back(line); });
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(after.Entries().size(), 25000u);
}

}  // namespace
}  // namespace th
