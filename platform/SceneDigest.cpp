/*
 * Folds the engine's clocks, random draws, saved entries and live scene objects into one 64-bit
 * hash. Of fixes the order in which the parts go in, and AddObject walks each root depth first,
 * parent before children. The hash depends on that order and on the width of each value, so
 * altering either changes the digest of an unchanged state.
 */
#include "platform/SceneDigest.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/Scene.h"

namespace th {
namespace {

class Fnv {
 public:
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ull;
    }
  }
  // The length goes in first so that neighbouring texts cannot run together: "ab", "c" and "a",
  // "bc" would otherwise feed the same bytes.
  void Text(std::string_view s) {
    const uint64_t n = s.size();
    Bytes(&n, sizeof n);
    Bytes(s.data(), s.size());
  }
  template <class T>
  void Value(T v) {
    Bytes(&v, sizeof v);
  }
  void Floats(const float* f, int n) {
    for (int i = 0; i < n; ++i) {
      uint32_t bits;
      // Hashing the bits rather than the value tells 0.0 from -0.0.
      std::memcpy(&bits, &f[i], sizeof bits);
      Value(bits);
    }
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

void AddObject(Fnv& h, const GameObject& o) {
  if (o.destroyed()) return;
  h.Text(o.name);
  h.Value(static_cast<uint8_t>(o.activeSelf()));
  const Vec3 p = o.localPosition(), s = o.localScale();
  const Quat q = o.localRotation();
  const float transform[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
  h.Floats(transform, 10);
  if (const Label* label = o.GetComponent<Label>()) h.Text(label->text);
  // The count keeps the tree's shape in the hash: a child and a following sibling with the same
  // contents feed different bytes.
  h.Value(static_cast<uint32_t>(o.childCount()));
  for (const GameObject* child : o.children()) AddObject(h, *child);
}

}  // namespace

std::string SceneDigest::Of(Engine& engine) {
  Fnv h;
  const GameTime& t = engine.loop.time();
  h.Value(static_cast<int64_t>(t.frameCount()));
  h.Value(static_cast<int64_t>(t.fixedStepCount()));
  h.Value(t.realTime());
  h.Value(static_cast<uint64_t>(engine.random.draws()));
  h.Value(engine.loop.time().timeScale);
  for (const SaveEntry& e : engine.save.Entries()) {
    h.Text(e.key);
    h.Value(static_cast<uint8_t>(e.value.type));
    h.Value(static_cast<uint32_t>(e.value.bits));
  }
  if (const Scene* scene = engine.loop.scene()) {
    for (const GameObject* root : scene->roots()) AddObject(h, *root);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h.value()));
  return hex;
}

}  // namespace th
