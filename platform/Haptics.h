#pragma once
// The phone's vibration motor. Headless it only counts; the browser drains the vibrations of each
// frame and hands them to navigator.vibrate.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace th {

class Haptics {
 public:
  // Vibrations kept for a front-end that does not drain them; beyond this the oldest go.
  static constexpr size_t kPendingCapacity = 64;

  Haptics() { pending_.reserve(kPendingCapacity); }

  // Vibrates for `milliseconds`; a length of zero or less does nothing.
  void Vibrate(int milliseconds);

  // Vibrations since the start, and the length of the latest.
  int64_t count() const { return count_; }
  int lastMilliseconds() const { return last_; }
  // The vibrations not yet handed to the device, oldest first; empties the list.
  std::vector<int> DrainPending();

 private:
  std::vector<int> pending_;
  int64_t count_ = 0;
  int last_ = 0;
};

}  // namespace th
