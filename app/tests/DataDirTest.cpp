/*
 * Checks the order in which FindDataDir looks for the game data, using a temporary tree named
 * after the process id so that two test processes don't share it. The constructor clears leftovers
 * and lays out the folders, and the destructor removes them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/DataDir.h"

namespace th {
namespace {
namespace fs = std::filesystem;

class DataDirTest : public ::testing::Test {
 protected:
  DataDirTest() {
    root_ = fs::temp_directory_path() / ("th-datadir-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "install" / "data");
    fs::create_directories(root_ / "tree" / "data");
    fs::create_directories(root_ / "tree" / "build" / "run" / "deep");
    fs::create_directories(root_ / "empty" / "data");  // a data/ without the files is not it
    std::ofstream(root_ / "install" / "data" / "upgrades.json") << "{}";
    std::ofstream(root_ / "tree" / "data" / "upgrades.json") << "{}";
  }
  ~DataDirTest() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(DataDirTest, GivenThenBesideTheProgramThenUpFromTheWorkingDirectory) {
  std::string exe = (root_ / "install" / "thunderhold").string();
  std::string deep = (root_ / "tree" / "build" / "run" / "deep").string();
  EXPECT_EQ(FindDataDir("elsewhere", exe, deep), "elsewhere") << "taken as given, even if missing";
  EXPECT_EQ(FindDataDir("", exe, deep), (root_ / "install" / "data").string());
  std::string bare = (root_ / "empty" / "thunderhold").string();
  // The program's own data/ lacks upgrades.json, so the search climbs from tree/build/run/deep
  // through run and build to tree, whose data/ has the file.
  EXPECT_EQ(FindDataDir("", bare, deep), (root_ / "tree" / "data").string());
  EXPECT_EQ(FindDataDir("", bare, (root_ / "empty").string()), std::nullopt);
}

}  // namespace
}  // namespace th
