/*
 * Remembers the latest trigger and a running count, and pushes each trigger, repeats included, to
 * the presentation log.
 */
#include "platform/Animator.h"

#include "platform/GameObject.h"
#include "platform/Presentation.h"

namespace th {

void Animator::SetTrigger(std::string_view trigger) {
  if (lastTrigger_ != trigger) lastTrigger_.assign(trigger);
  ++triggerCount_;
  PresentationLog::Push(PresentationEvent::Kind::AnimatorTrigger, gameObject()->id(), trigger);
}

}  // namespace th
