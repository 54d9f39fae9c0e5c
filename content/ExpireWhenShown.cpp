/*
 * The first fixed step plays the burst, if there is one, and schedules the removal; later steps do
 * nothing.
 */
#include "content/ExpireWhenShown.h"

#include "platform/GameObject.h"
#include "platform/ParticleEffect.h"
#include "platform/Scene.h"

namespace th {

void ExpireWhenShown::FixedUpdate() {
  if (scheduled_) return;
  scheduled_ = true;
  if (auto* burst = gameObject()->GetComponent<ParticleEffect>()) burst->Play();
  scene().Destroy(gameObject(), seconds);
}

}  // namespace th
