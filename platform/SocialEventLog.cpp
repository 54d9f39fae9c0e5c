/*
 * Queues an initialisation with the frame it was asked in and completes it from a Tick in a later
 * frame, keeping a bounded log of the calls made along the way. Completion sets the outcome first
 * and then runs the callbacks, which read it through IsInitialized.
 */
#include "platform/SocialEventLog.h"

#include <utility>

namespace th {

void SocialEventLog::Init(std::function<void()> onInitialised, std::function<void(bool)>) {
  Record("Init");
  pending_.push_back({clock_.frameCount(), std::move(onInitialised)});
}

void SocialEventLog::ActivateApp() { Record("ActivateApp"); }

void SocialEventLog::LogAppEvent(const std::string& name) {
  ++appEvents_;
  Record("LogAppEvent " + name);
}

void SocialEventLog::Tick() {
  if (pending_.empty()) return;
  // Taken out first: a callback may call Init again, which then waits for the frame after.
  int64_t frame = clock_.frameCount();
  std::vector<PendingInit> waiting;
  std::vector<std::function<void()>> due;
  for (PendingInit& p : pending_) {
    if (p.frame < frame) {
      due.push_back(std::move(p.onInitialised));
    } else {
      waiting.push_back(std::move(p));
    }
  }
  pending_ = std::move(waiting);
  if (due.empty()) return;
  initialized_ = initSucceeds;
  for (auto& callback : due) {
    if (callback) callback();
  }
}

void SocialEventLog::Record(std::string call) {
  // Dropping the oldest entry first keeps the log at its capacity, here 256.
  if (calls_.size() >= kCallLogCapacity) calls_.pop_front();
  calls_.push_back(std::move(call));
}

}  // namespace th
