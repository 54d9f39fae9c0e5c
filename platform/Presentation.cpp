/*
 * Keeps one process-wide buffer of events that grows with each push until it is cleared, while a
 * separate total counts on through the clears.
 */
#include "platform/Presentation.h"

#include <algorithm>

namespace th {
namespace {
std::vector<PresentationEvent>& Store() {
  static std::vector<PresentationEvent> events = [] {
    std::vector<PresentationEvent> v;
    v.reserve(PresentationLog::kCapacity);
    return v;
  }();
  return events;
}
uint64_t g_total = 0;
}  // namespace

void PresentationLog::Push(PresentationEvent::Kind kind, EntityId object, std::string_view name) {
  auto& events = Store();
  if (events.size() >= kCapacity) events.clear();  // nobody is draining: start over
  PresentationEvent e{kind, object, {}};
  // At most 23 characters are copied, so the zeroed array keeps the terminator that Name() reads
  // up to.
  size_t n = std::min(name.size(), e.name.size() - 1);
  std::copy_n(name.data(), n, e.name.data());
  events.push_back(e);
  ++g_total;
}

const std::vector<PresentationEvent>& PresentationLog::Events() { return Store(); }
void PresentationLog::Clear() { Store().clear(); }
uint64_t PresentationLog::TotalPushed() { return g_total; }

}  // namespace th
