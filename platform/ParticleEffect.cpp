/*
 * Counts each requested burst and logs it as a presentation event.
 */
#include "platform/ParticleEffect.h"

#include "platform/GameObject.h"
#include "platform/Presentation.h"

namespace th {

void ParticleEffect::Play() {
  ++plays_;
  // Requires an owning object.
  PresentationLog::Push(PresentationEvent::Kind::ParticlePlay, gameObject()->id(), "play");
}

}  // namespace th
