// A save held in memory during a headless run: the store's writes reach the backend beneath only
// when written out, the latest bytes win, a failed write-out keeps them for the next try, and a
// damaged save is still kept aside at once.
#include <gtest/gtest.h>

#include "platform/DeferredSaveBackend.h"
#include "platform/MemorySaveBackend.h"
#include "platform/SaveStore.h"

namespace th {
namespace {

// A memory save whose writes can be made to fail.
class FlakyBackend : public MemorySaveBackend {
 public:
  using MemorySaveBackend::MemorySaveBackend;
  int failing = 0;
  int writes = 0;
  bool Store(std::string_view bytes, std::string& error) override {
    ++writes;
    if (failing > 0) {
      --failing;
      error = "disk full";
      return false;
    }
    return MemorySaveBackend::Store(bytes, error);
  }
};

TEST(DeferredSaveTest, WritesReachTheBackendBeneathOnlyWhenWrittenOut) {
  auto owned = std::make_unique<FlakyBackend>();
  FlakyBackend& disk = *owned;
  DeferredSaveBackend held(std::move(owned));
  std::string error;
  {
    SaveStore store(held.Forwarder());
    for (int frame = 1; frame <= 3; ++frame) {
      store.SetInt("wave", frame);
      store.EndFrame();
    }
    EXPECT_EQ(disk.writes, 0) << "nothing goes to the disk during the run";
    EXPECT_TRUE(held.Pending());

    disk.failing = 1;
    EXPECT_FALSE(held.WriteOut(error));
    EXPECT_EQ(error, "disk full");
    EXPECT_TRUE(held.Pending()) << "a failed write-out keeps the bytes";
    EXPECT_TRUE(held.WriteOut(error));
    EXPECT_FALSE(held.Pending());
    EXPECT_EQ(SaveStore(std::make_unique<MemorySaveBackend>(*disk.Bytes())).GetInt("wave"), 3);

    store.SetInt("wave", 4);
  }  // the store writes what is unsaved as it closes: into memory still
  EXPECT_EQ(disk.writes, 2);
  EXPECT_TRUE(held.WriteOut(error));
  EXPECT_TRUE(held.WriteOut(error)) << "nothing more to write";
  EXPECT_EQ(disk.writes, 3);
  EXPECT_EQ(SaveStore(held.Forwarder()).GetInt("wave"), 4) << "the next session reads the file";
}

TEST(DeferredSaveTest, ADamagedSaveIsKeptAsideAtOnce) {
  auto owned = std::make_unique<FlakyBackend>(std::string("not a save at all\n"));
  FlakyBackend& disk = *owned;
  DeferredSaveBackend held(std::move(owned));
  SaveStore store(held.Forwarder(), [](const std::string&) {});
  ASSERT_EQ(disk.KeptAside().size(), 1u);
  EXPECT_EQ(disk.KeptAside()[0], "not a save at all\n");
}

}  // namespace
}  // namespace th
