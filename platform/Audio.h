#pragma once
// One-shot sound clips played on a named source. Headless it only counts; the browser drains the
// clips of each frame and plays them through WebAudio. Gun shots play many times a second, so
// recording a clip reuses the storage of the slot it lands in instead of allocating.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace th {

struct PlayedClip {
  std::string source;
  std::string clip;
};

class Audio {
 public:
  // Clips kept for a front-end that does not drain them; beyond this the oldest go.
  static constexpr size_t kPendingCapacity = 64;

  Audio() { ring_.resize(kPendingCapacity); }

  // Plays `clip` once on `source`; an empty clip name (a clip the scene left unset) plays nothing.
  void PlayOneShot(const std::string& source, const std::string& clip);

  // Clips played since the start: all of them, and those of one name.
  int64_t playCount() const { return playCount_; }
  int64_t CountOf(const std::string& clip) const;
  // The clips not yet handed to the device, oldest first; empties the list.
  std::vector<PlayedClip> DrainPending();

 private:
  std::vector<PlayedClip> ring_;
  size_t head_ = 0;  // oldest pending slot
  size_t size_ = 0;
  int64_t playCount_ = 0;
  std::map<std::string, int64_t, std::less<>> counts_;
};

}  // namespace th
