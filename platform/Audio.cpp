/*
 * Counts each named clip and queues it in a fixed ring until a front-end drains it; the counts
 * still include clips the ring has dropped.
 */
#include "platform/Audio.h"

namespace th {

void Audio::PlayOneShot(const std::string& source, const std::string& clip) {
  if (clip.empty()) return;
  ++playCount_;
  auto it = counts_.find(clip);
  if (it == counts_.end()) {
    counts_.emplace(clip, 1);
  } else {
    ++it->second;
  }
  if (size_ == ring_.size()) {  // full: the oldest pending clip gives way
    head_ = (head_ + 1) % ring_.size();
    --size_;
  }
  // With head_ 60 and size_ 10 the slot is 70 % 64 = 6; a full ring reuses the slot just freed
  // above.
  PlayedClip& slot = ring_[(head_ + size_) % ring_.size()];
  slot.source.assign(source);
  slot.clip.assign(clip);
  ++size_;
}

int64_t Audio::CountOf(const std::string& clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

std::vector<PlayedClip> Audio::DrainPending() {
  std::vector<PlayedClip> out;
  out.reserve(size_);
  for (size_t i = 0; i < size_; ++i) out.push_back(ring_[(head_ + i) % ring_.size()]);
  head_ = 0;
  size_ = 0;
  return out;
}

}  // namespace th
