/*
 * Adds speed times the scene's frame time to one texture offset of the object's model, or nothing
 * without a model.
 */
#include "screens/ScrollTexture.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace th {

void ScrollTexture::Start() { mesh = gameObject()->GetComponent<Model>(); }

void ScrollTexture::scroll() {
  Model* m = mesh.get();
  if (!m) return;
  float step = scrollSpeed * scene().time().deltaTime();
  if (isX) {
    m->uvOffsetX += step;
  } else {
    m->uvOffsetY += step;
  }
}

}  // namespace th
