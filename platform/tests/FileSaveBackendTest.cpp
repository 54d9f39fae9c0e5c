// The save file among other things on disk: a second process on the same save folder, links
// where the save or its temporary file should be, pipes and devices under the save's name, and
// a damaged save whose rewrite keeps failing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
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
