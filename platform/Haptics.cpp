/*
 * Queues vibration lengths above zero until DrainPending copies them out and clears the list,
 * whose reserved storage stays for later ones.
 */
#include "platform/Haptics.h"

namespace th {

void Haptics::Vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  ++count_;
  last_ = milliseconds;
  if (pending_.size() >= kPendingCapacity) pending_.erase(pending_.begin());
  pending_.push_back(milliseconds);
}

std::vector<int> Haptics::DrainPending() {
  std::vector<int> out(pending_.begin(), pending_.end());
  pending_.clear();
  return out;
}

}  // namespace th
