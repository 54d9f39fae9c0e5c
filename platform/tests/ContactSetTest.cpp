// The contact set: what was put in is found and nothing else, across its growth, after it is
// emptied for the next step and when the room for a filling is made beforehand.
#include <gtest/gtest.h>

#include <set>

#include "platform/ContactSet.h"
#include "platform/Random.h"

namespace th {
namespace {

TEST(ContactSetTest, FindsWhatWasPutInAcrossGrowthAndEmptying) {
  ContactSet set;
  Random random(9);
  for (int step = 0; step < 40; ++step) {
    std::set<uint64_t> keys;
    int count = random.Range(0, 3000);
    // Every other filling has its room made beforehand, as the physics step makes it.
    bool inRoom = step % 2 == 1;
    set.Clear(inRoom ? static_cast<size_t>(count) : 0);
    while (static_cast<int>(keys.size()) < count) {
      // Pairs of serials as the world makes them: the lower one in the high half.
      uint64_t a = static_cast<uint64_t>(random.Range(1, 5000)), b = static_cast<uint64_t>(random.Range(1, 5000));
      uint64_t key = (std::min(a, b) << 32) | std::max(a, b);
      if (!keys.insert(key).second) continue;
      if (inRoom) {
        set.InsertInRoom(key);
      } else {
        set.Insert(key);
      }
    }
    ASSERT_EQ(set.size(), keys.size());
    for (uint64_t key : keys) ASSERT_TRUE(set.Contains(key));
    for (int k = 0; k < 2000; ++k) {
      uint64_t key = (static_cast<uint64_t>(random.Range(1, 5000)) << 32) | static_cast<uint64_t>(random.Range(1, 5000));
      ASSERT_EQ(set.Contains(key), keys.count(key) == 1);
    }
  }
}

}  // namespace
}  // namespace th
