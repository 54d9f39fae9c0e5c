// The save file among other things on disk: a second process on the same save folder, links
// where the save or its temporary file should be, pipes and devices under the save's name, and
// a damaged save whose rewrite keeps failing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/FileSaveBackend.h"
#include "platform/SaveFileFormat.h"
#include "platform/SaveStore.h"

namespace th {
namespace {

namespace fs = std::filesystem;

class FileSaveBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "th-file-save-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    path = (dir / "save.dat").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  std::unique_ptr<SaveStore> Open(std::vector<std::string>& lines) {
    return std::make_unique<SaveStore>(std::make_unique<FileSaveBackend>(path),
                                       [&lines](const std::string& line) { lines.push_back(line); });
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string Saved(int32_t gems) { return SaveFileFormat::Encode({{"gemAmountKey", SaveValue::Int(gems)}}); }

  fs::path dir;
  std::string path;
};

TEST_F(FileSaveBackendTest, ASecondWriterOnTheSameFolderReadsButNeverWrites) {
  Write(path, Saved(180));
  std::vector<std::string> firstLog, secondLog;
  auto first = Open(firstLog);
  auto second = Open(secondLog);  // another process would get the same answer from the lock
  EXPECT_TRUE(first->Writable());
  EXPECT_FALSE(second->Writable());
  EXPECT_EQ(second->GetInt("gemAmountKey"), 180) << "the second one still reads the progress";
  ASSERT_EQ(secondLog.size(), 1u);
  EXPECT_NE(secondLog[0].find("another process is using the save folder"), std::string::npos) << secondLog[0];

  first->SetInt("gemAmountKey", 200);
  first->Flush();
  second->SetInt("gemAmountKey", 183);
  second->Flush();
  EXPECT_TRUE(second->HasUnsavedChanges());
  EXPECT_NE(second->Problem(), "");
  EXPECT_EQ(Read(path), Saved(200)) << "the older progress of the second one never goes back over the first's";

  // Once the first is gone, the next launch owns the folder.
  first.reset();
  second.reset();
  std::vector<std::string> thirdLog;
  auto third = Open(thirdLog);
  EXPECT_TRUE(third->Writable());
  EXPECT_TRUE(thirdLog.empty());
}

// Runs fn in a child process as an ordinary user (as root every folder can be listed, so the
// case of one that cannot needs a user the permissions bind). fn's status, or 100 if it died.
int AsOrdinaryUser(const std::function<int()>& fn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(fn());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return 101;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// A folder that can be written but not listed (mode 0333) still has one writer: the second
// process reads and is told not to write, and the first one's writes are the only ones.
TEST_F(FileSaveBackendTest, AFolderThatCannotBeListedStillHasOneWriter) {
  const fs::path folder = dir / "hidden";
  fs::create_directory(folder);
  ASSERT_EQ(::chmod(dir.c_str(), 0711), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0333), 0);
  const std::string save = (folder / "save.dat").string();
  const int status = AsOrdinaryUser([&] {
    FileSaveBackend first(save), second(save);
    if (!first.Load().readOnly.empty()) return 1;
    if (second.Load().readOnly.find("another process is using the save folder") == std::string::npos) return 2;
    std::string error;
    if (!first.Store(Saved(940), error)) return 3;
    if (second.Store(Saved(300), error)) return 4;
    return 0;
  });
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(status, 0) << "1: the first is refused, 2: the second is not, 3/4: the wrong one writes";
  EXPECT_EQ(Read(save), Saved(940));
}

// Two folders whose saves link to one file are one save: one writer, whichever folder it names.
TEST_F(FileSaveBackendTest, TwoSavesLinkedToOneFileHaveOneWriter) {
  for (const char* name : {"a", "b", "real"}) fs::create_directory(dir / name);
  const fs::path real = dir / "real" / "save.dat";
  Write(real, Saved(5020));
  fs::create_symlink(fs::path("..") / "real" / "save.dat", dir / "a" / "save.dat");
  fs::create_symlink(real, dir / "b" / "save.dat");
  FileSaveBackend first((dir / "a" / "save.dat").string()), second((dir / "b" / "save.dat").string());
  EXPECT_EQ(first.Load().readOnly, "");
  const SaveLoadResult other = second.Load();
  EXPECT_NE(other.readOnly.find("another process is using the save folder"), std::string::npos) << other.readOnly;
  EXPECT_EQ(other.bytes, Saved(5020)) << "it still reads the progress";
  std::string error;
  EXPECT_TRUE(first.Store(Saved(940), error)) << error;
  EXPECT_FALSE(second.Store(Saved(300), error));
  EXPECT_EQ(Read(real), Saved(940));
  EXPECT_TRUE(fs::is_symlink(dir / "b" / "save.dat"));
}

// What the game writes it reads back: a save past the reading limit is not written, says so,
// and the one on disk stays, readable.
TEST_F(FileSaveBackendTest, ASaveTheGameCouldNotReadBackIsNotWritten) {
  Write(path, Saved(5020));
  FileSaveBackend backend(path);
  std::string error;
  EXPECT_FALSE(backend.Store(std::string(FileSaveBackend::kMaxBytes + 1, 'x'), error));
  EXPECT_NE(error.find("more than the 16777216 the game reads back"), std::string::npos) << error;
  EXPECT_EQ(Read(path), Saved(5020));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_EQ(backend.Load().status, SaveLoadResult::Status::Loaded);
}

// A write keeps the permissions the save had: one kept private stays private, through a link too.
TEST_F(FileSaveBackendTest, AWriteKeepsTheSavesPermissions) {
  const fs::path real = dir / "real.dat";
  for (const unsigned mode : {0600u, 0640u, 0644u}) {
    SCOPED_TRACE(mode);
    for (const fs::path& at : {fs::path(path), real}) fs::remove(at);
    Write(real, Saved(1));
    ASSERT_EQ(::chmod(real.c_str(), mode), 0);
    fs::create_symlink(real, path);
    FileSaveBackend backend(path);
    std::string error;
    ASSERT_TRUE(backend.Store(Saved(2), error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(Read(real), Saved(2));
  }
}

TEST_F(FileSaveBackendTest, TheTemporaryFileIsCreatedNewAndNeverThroughALink) {
  const fs::path victim = dir / "victim.txt";
  Write(victim, "precious");
  fs::create_symlink(victim, path + ".tmp");
  FileSaveBackend backend(path);
  std::string error;
  ASSERT_TRUE(backend.Store(Saved(5), error)) << error;
  EXPECT_EQ(Read(victim), "precious");
  EXPECT_EQ(Read(path), Saved(5));
  EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp")));

  Write(path + ".tmp", "left by a writer that was killed");
  ASSERT_TRUE(backend.Store(Saved(6), error)) << error;
  EXPECT_EQ(Read(path), Saved(6));
}

TEST_F(FileSaveBackendTest, ALinkedSaveIsWrittenThroughToItsTargetAndStaysALink) {
  fs::create_directory(dir / "elsewhere");
  const fs::path target = dir / "elsewhere" / "real.dat";
  Write(target, Saved(1));
  fs::create_symlink(fs::path("elsewhere") / "real.dat", path);  // relative, as people make them
  std::vector<std::string> lines;
  auto store = Open(lines);
  EXPECT_EQ(store->GetInt("gemAmountKey"), 1);
  store->SetInt("gemAmountKey", 2);
  store->Flush();
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(Read(target), Saved(2));
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / "real.dat.tmp"));

  // A link whose target is not there yet: the first write creates it.
  fs::remove(target);
  store->SetInt("gemAmountKey", 3);
  store->Flush();
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(Read(target), Saved(3));
  EXPECT_TRUE(lines.empty()) << lines.front();
}

// Nothing but a regular file of bounded size is read: each of these is refused at once (a pipe
// would hang the open, a device would be read without end) and left as it is.
TEST_F(FileSaveBackendTest, OnlyARegularFileOfBoundedSizeIsRead) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "not a regular file"},
      {"an endless device", [&] { fs::create_symlink("/dev/zero", path); }, "not a regular file"},
      {"a file too large",
       [&] {
         Write(path, Saved(1));
         fs::resize_file(path, FileSaveBackend::kMaxBytes + 1);
       },
       "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path);
    c.make();
    const auto kind = fs::symlink_status(path).type();
    std::vector<std::string> lines;
    auto store = Open(lines);
    EXPECT_FALSE(store->Writable());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    store->SetInt("gemAmountKey", 7);
    store.reset();
    EXPECT_EQ(fs::symlink_status(path).type(), kind) << "left as it was";
  }
  // Writing through a link to a device is refused as well.
  fs::remove(path);
  fs::create_symlink("/dev/null", path);
  FileSaveBackend backend(path);
  std::string error;
  EXPECT_FALSE(backend.Store(Saved(1), error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST_F(FileSaveBackendTest, ADamagedSaveIsKeptOnceHoweverOftenItsRewriteFails) {
  std::string damaged = Saved(180) + Saved(1).substr(0, 20);  // a tail that does not belong
  Write(path, damaged);
  // Every write fails: a directory sits where the temporary file goes.
  fs::create_directories(fs::path(path + ".tmp") / "in-the-way");
  for (int launch = 1; launch <= 3; ++launch) {
    SCOPED_TRACE("launch " + std::to_string(launch));
    std::vector<std::string> lines;
    auto store = Open(lines);
    EXPECT_EQ(store->GetInt("gemAmountKey"), 180);
    store->EndFrame();
    EXPECT_TRUE(store->WriteFailing());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("kept as " + path + ".damaged-1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("will keep trying"), std::string::npos) << lines[1];
  }
  EXPECT_EQ(Read(path), damaged);
  EXPECT_EQ(Read(path + ".damaged-1"), damaged);
  EXPECT_FALSE(fs::exists(path + ".damaged-2"));

  // Another damage is another copy.
  Write(path, damaged + "x");
  std::vector<std::string> lines;
  Open(lines);
  EXPECT_EQ(Read(path + ".damaged-2"), damaged + "x");
}

}  // namespace
}  // namespace th
