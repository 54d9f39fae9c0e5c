/*
 * Turns the engine's current scene into a snapshot a page can draw, either as one JSON text or as
 * a smaller JSON text beside arrays of floats and ids for the models. One walk down the scene's
 * roots carries each object's world placement and screen rectangle to its children and fills
 * separate text buffers, which are joined at the end. HandOver empties the queues of events,
 * sounds and vibrations into members before the walk, so that each is sent once; Describe skips
 * that step and repeats the last ones. The binary form also keeps memos between calls and leaves
 * out widgets, names and order the page already has, unless the whole tree is asked for. The views
 * and pointers returned lie in the snapshot's own buffers and hold only until the next write.
 */
#include "platform/FrameSnapshot.h"

#include <charconv>
#include <cmath>
#include <typeinfo>

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListLayout.h"
#include "platform/Model.h"
#include "platform/Presentation.h"
#include "platform/Scene.h"
#include "platform/WidgetEffects.h"

namespace th {
namespace {

// The slot index takes the low 24 bits of an id and the generation the bits above. Together the
// two spans make 2^53, the range in which a double holds every whole number exactly.
constexpr uint64_t kSlotSpan = uint64_t{1} << 24;
// Generations beyond this no longer fit beside the slot in a JavaScript number.
constexpr uint64_t kGenerationSpan = uint64_t{1} << 29;

// The buffer is never too small (the longest int64_t takes 20 characters with its sign), so the
// error code of to_chars is not looked at.
void AppendInt(JsonText& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.Put(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

void AppendUint(JsonText& out, uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.Put(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

// A number rounded to `decimals` places, trailing zeros dropped. Written by hand: it runs for
// every coordinate of every model each frame, and the toolchain has no floating to_chars.
void AppendNumber(JsonText& out, double v, int decimals) {
  // Indexed by decimals without a check: callers must pass 0 to 7.
  static constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  // JSON has no way to write NaN or infinity, so either becomes 0.
  if (!std::isfinite(v)) v = 0;
  if (v > 1e12) v = 1e12;
  if (v < -1e12) v = -1e12;
  const int64_t scale = kPow10[decimals];
  int64_t n = std::llround(v * static_cast<double>(scale));
  // The sign is taken after rounding, so -0.0001 at three places gives "0" and not "-0". It is
  // also written apart from the whole part, since -0.5 has a whole part of 0 and would lose it.
  if (n < 0) {
    out.Put('-');
    n = -n;
  }
  AppendInt(out, n / scale);
  int64_t frac = n % scale;
  if (frac == 0) return;
  int digits = decimals;
  // 1.25 at three places arrives as n = 1250: the whole part is 1, frac is 250, and dropping one
  // zero leaves 25 with two digits, hence "1.25". frac is not 0 here, or the loop would not end.
  while (frac % 10 == 0) {
    frac /= 10;
    --digits;
  }
  out.Put('.');
  char buf[8];
  // Filled from the right over exactly `digits` places, so zeros after the point are kept: 1.05 at
  // two places has frac = 5 and gives "05".
  for (int i = digits - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  out.Put(std::string_view(buf, static_cast<size_t>(digits)));
}

void AppendString(JsonText& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.Put('"');
  size_t run = 0;  // start of the characters not yet written, none of which needs escaping
  // Characters that need no escape are copied out in whole runs. Bytes of 0x80 and above count
  // among them, so UTF-8 text passes through unchanged.
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.Put(s.substr(run, i - run));
    run = i + 1;
    if (c == '"' || c == '\\') {
      out.Put('\\');
      out.Put(static_cast<char>(c));
    } else if (c == '\n') {
      out.Put("\\n");
    } else {
      out.Put("\\u00");
      out.Put(kHex[c >> 4]);
      out.Put(kHex[c & 15]);
    }
  }
  // The last run, or the whole string when nothing was escaped. If the final character was
  // escaped, run equals s.size(), for which substr gives an empty view.
  out.Put(s.substr(run));
  out.Put('"');
}

// "#rrggbbaa", each channel clamped to 0..1.
void AppendColor(JsonText& out, const Color& c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.Put("\"#");
  for (float ch : {c.r, c.g, c.b, c.a}) {
    // A channel that is not finite counts as 0 before the clamp. 0.5 gives 127.5, which rounds to
    // 128 and is written "80".
    int v = static_cast<int>(std::lround(Clamp01(std::isfinite(ch) ? ch : 0.0f) * 255.0f));
    out.Put(kHex[v >> 4]);
    out.Put(kHex[v & 15]);
  }
  out.Put('"');
}

// Writes no brackets, so that callers can run the three numbers into a longer list, as AppendQuat
// does to add w.
void AppendVec3(JsonText& out, Vec3 v, int decimals) {
  AppendNumber(out, v.x, decimals);
  out.Put(',');
  AppendNumber(out, v.y, decimals);
  out.Put(',');
  AppendNumber(out, v.z, decimals);
}

// Four places are a tenth of a degree: finer than a model's turn shows. The camera's turn moves
// the whole picture, a far point by 170 units' worth: it takes seven, or the battle shivers by a
// pixel as it circles.
void AppendQuat(JsonText& out, const Quat& q, int decimals = 4) {
  AppendVec3(out, {q.x, q.y, q.z}, decimals);
  out.Put(',');
  AppendNumber(out, q.w, decimals);
}

// Center leaves the switch and shares the final return, which also covers a value outside the
// enum.
const char* AlignName(Label::Align a) {
  switch (a) {
    case Label::Align::Left:
      return "l";
    case Label::Align::Right:
      return "r";
    case Label::Align::Center:
      break;
  }
  return "c";
}

// A 3 × 3 matrix: the rotations and scales of an object and its ancestors, applied in turn.
struct Basis {
  // Indexed row first, then column; the default is the identity, which is what a root object
  // starts from.
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 operator*(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  // This basis followed by a local rotation (a unit quaternion) and scale (scale applied first):
  // the rotation's matrix written out, its columns scaled, then one 3 × 3 product.
  Basis Then(const Quat& q, Vec3 s) const {
    // Expects q to have length 1: the 1 - 2(...) form of the matrix is a pure rotation only then.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const float r[3][3] = {
        {(1 - 2 * (yy + zz)) * s.x, 2 * (xy - wz) * s.y, 2 * (xz + wy) * s.z},
        {2 * (xy + wz) * s.x, (1 - 2 * (xx + zz)) * s.y, 2 * (yz - wx) * s.z},
        {2 * (xz - wy) * s.x, 2 * (yz + wx) * s.y, (1 - 2 * (xx + yy)) * s.z},
    };
    Basis out;
    for (int i = 0; i < 3; ++i) {
      // The local matrix stands on the right, so a vector meets the child's scale and rotation
      // first and this basis afterwards. Swapping the factors would apply the parents' transform
      // before the child's own.
      for (int c = 0; c < 3; ++c) out.m[i][c] = m[i][0] * r[0][c] + m[i][1] * r[1][c] + m[i][2] * r[2][c];
    }
    return out;
  }
};

}  // namespace

// Exact types are compared (cheaper than a cast per component and kind, which the hundreds of
// objects of a battle would pay every frame): the engine's drawable components are not derived from.
struct FrameSnapshot::Drawn {
  // A pointer stays null when the object has no component of exactly that type. Disabled
  // components are kept as well, so whoever reads these has to ask enabled() where it matters.
  const Model* model = nullptr;
  const Widget* widget = nullptr;
  const Label* label = nullptr;
  const Image* image = nullptr;
  const Button* button = nullptr;
  const ShineEffect* shine = nullptr;
  const DissolveEffect* dissolve = nullptr;
  const ListLayout* list = nullptr;
  // An enabled component that runs every frame: what it moves moves between fixed steps.
  bool perFrame = false;
};

namespace {

// Whether p is exactly a T (of type t); the first one an object carries is the one kept.
template <class T>
bool KeepFirst(const T*& kept, const Component* p, const std::type_info& t) {
  // True means the type matched, even if an earlier component was already kept: it ends the chain
  // of tries in PartsOf. The exact match is also what makes the static_cast below valid.
  if (t != typeid(T)) return false;
  if (!kept) kept = static_cast<const T*>(p);
  return true;
}

}  // namespace

FrameSnapshot::Drawn FrameSnapshot::PartsOf(const GameObject* o) {
  Drawn d;
  for (const auto& c : o->components()) {
    const Component* p = c.get();
    // Checked for every component, drawable or not, since a script without a picture of its own
    // can be what moves the object.
    if ((p->steps() & (Component::kFrame | Component::kLateFrame)) && p->enabled()) d.perFrame = true;
    const std::type_info& t = typeid(*p);
    // Only the short circuit matters here, the result is dropped: the first type that matches ends
    // the comparisons for this component.
    KeepFirst(d.model, p, t) || KeepFirst(d.widget, p, t) || KeepFirst(d.label, p, t) ||
        KeepFirst(d.image, p, t) || KeepFirst(d.button, p, t) || KeepFirst(d.shine, p, t) ||
        KeepFirst(d.dissolve, p, t) || KeepFirst(d.list, p, t);
  }
  return d;
}

// The world transform of an object, as GameObject::position(), rotation() and lossyScale() give it.
struct FrameSnapshot::Placement {
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::One();
  // Whether the object or one above it has a component that runs every frame.
  bool perFrame = false;
  // Rotation and scale of every level, for the children's positions; worked out only for an object
  // that has children.
  Basis basis;

  // Steps from a parent's placement to a child's. The position goes through the parent's full
  // basis: with the parent at (10, 0, 0) and a basis that doubles, a child at local (1, 0, 0)
  // lands at (12, 0, 0). The basis can hold the skew that uneven scales and turns produce
  // together, which the separate rotation and scale cannot.
  Placement Child(const GameObject& o) const {
    Placement p;
    p.position = position + basis * o.localPosition();
    // Normalized at every level so that rounding errors do not build up down a deep tree.
    p.rotation = (rotation * o.localRotation()).Normalized();
    p.scale = Scale(scale, o.localScale());
    // Only what comes from above; WriteObjects adds the object's own components afterwards.
    p.perFrame = perFrame;
    // A leaf keeps the identity basis, so its placement must not be used as a parent.
    if (!o.children().empty()) p.basis = basis.Then(o.localRotation(), o.localScale());
    return p;
  }
};

// Packs the parent's slot and the per-frame flag into one number: parent slot 37 with the flag set
// gives 75. Slots from 2^23 on are sent as 0, the same as no parent, which keeps the code below
// 2^24, where a float still holds every whole number exactly.
uint32_t FrameSnapshot::MotionCode(const GameObject* o, bool perFrame) {
  const GameObject* parent = o->parent();
  const uint32_t slot = parent && parent->id().index < (1u << 23) ? parent->id().index : 0;
  return slot * 2 + (perFrame ? 1 : 0);
}

// Generation 3 in slot 5 gives 3 * 16777216 + 5 = 50331653. Generations wrap at 2^29 to keep the
// id within a double.
uint64_t FrameSnapshot::IdOf(EntityId id) {
  return (static_cast<uint64_t>(id.generation) % kGenerationSpan) * kSlotSpan + id.index;
}

// The reverse of IdOf, for an id that comes back as a double: 50331653 gives slot 5, generation 3.
// Returns null for a number that is no id, and for an entity that is gone, destroyed or not a
// GameObject.
GameObject* FrameSnapshot::Resolve(double id) {
  // Written as !(id >= 1) so that NaN fails too. The upper bound has to be tested before the cast
  // below, which is undefined for a value that does not fit the integer.
  if (!(id >= 1) || id >= static_cast<double>(kGenerationSpan * kSlotSpan)) return nullptr;
  auto n = static_cast<uint64_t>(id);
  // A number with a fraction does not survive the round trip and is refused.
  if (static_cast<double>(n) != id) return nullptr;
  EntityId e{static_cast<uint32_t>(n % kSlotSpan), static_cast<uint32_t>(n / kSlotSpan)};
  auto* o = dynamic_cast<GameObject*>(Entity::Resolve(e));
  return o && !o->destroyed() ? o : nullptr;
}

std::string_view FrameSnapshot::Write(Engine& engine) {
  HandOver(engine);
  return WriteJson(engine);
}

// Takes nothing from the queues, so events still waiting go out with the next Write or
// WriteBinary. The binary form's memos are left alone too, but the text of the previous snapshot
// is overwritten.
std::string_view FrameSnapshot::Describe(Engine& engine) { return WriteJson(engine); }

void FrameSnapshot::HandOver(Engine& engine) {
  effectCount_ = 0;
  for (const PresentationEvent& e : PresentationLog::Events()) {
    auto* o = dynamic_cast<GameObject*>(Entity::Resolve(e.object));
    // An event whose object has gone since it was logged is dropped.
    if (!o || o->destroyed()) continue;
    const Model* model = o->GetComponent<Model>();
    if (!model) model = o->GetComponentInChildren<Model>(true);
    // Entries are reused from frame to frame, so effects_ only grows and its strings can keep
    // their storage; effectCount_ says how many belong to this frame.
    if (effects_.size() == effectCount_) effects_.emplace_back();
    Effect& out = effects_[effectCount_++];
    out.anim = e.kind == PresentationEvent::Kind::AnimatorTrigger;
    // 0 stands for no model, a value Resolve refuses as an id.
    out.model = model ? IdOf(model->gameObject()->id()) : 0;
    out.name.assign(e.Name());
    out.kind.assign(model ? std::string_view(model->kind) : std::string_view());
    out.position = o->position();
  }
  // Only after the loop, which reads the events in place; everything needed has been copied into
  // effects_ by then.
  PresentationLog::Clear();
  sounds_ = engine.audio.DrainPending();
  vibrations_ = engine.haptics.DrainPending();
}

// Opens the JSON object and leaves it open: both callers add their own fields and write the
// closing brace. The version tells the two forms apart, 1 for JSON and 2 for binary.
void FrameSnapshot::WriteHeader(Engine& engine, int version) {
  GameTime& time = engine.loop.time();
  out_.Put("{\"v\":");
  AppendInt(out_, version);
  out_.Put(",\"scene\":");
  WriteScene(engine);
  out_.Put(",\"frame\":");
  AppendInt(out_, time.frameCount());
  out_.Put(",\"time\":");
  AppendNumber(out_, time.realTime(), 3);
  out_.Put(",\"speed\":");
  AppendNumber(out_, time.timeScale, 4);
  out_.Put(",\"fps\":");
  AppendInt(out_, time.targetFrameRate);
  out_.Put(",\"awake\":");
  out_.Put(time.screenNeverSleeps ? '1' : '0');
  out_.Put(",\"step\":");
  AppendInt(out_, time.fixedStepCount());
  out_.Put(",\"sub\":");
  AppendNumber(out_, engine.loop.StepFraction(), 4);
  WriteCamera(engine);
}

void FrameSnapshot::WriteScene(Engine& engine) {
  if (Scene* scene = engine.loop.scene()) {
    AppendString(out_, scene->name());
  } else {
    out_.Put("null");
  }
}

std::string_view FrameSnapshot::WriteJson(Engine& engine) {
  Scene* scene = engine.loop.scene();
  form_ = Form::Json;
  out_.Clear();
  // The walk meets models, widgets and variants mixed together, while each kind goes into an array
  // of its own, so they collect in separate buffers first.
  models_.Clear();
  widgets_.Clear();
  variants_.Clear();
  firstModel_ = firstWidget_ = firstVariant_ = true;

  WriteHeader(engine, 1);
  if (scene) {
    const Placement world;
    for (GameObject* root : scene->roots()) WriteObjects(root, world, Widget::RootRect(), 0);
  }
  out_.Put(",\"models\":[");
  out_.Put(models_.View());
  out_.Put("],\"variants\":[");
  out_.Put(variants_.View());
  out_.Put("],\"effects\":[");
  WriteEffects();
  out_.Put("],\"widgets\":[");
  out_.Put(widgets_.View());
  out_.Put(']');
  WriteServices(engine);
  out_.Put('}');
  out_.Terminate();
  return out_.View();
}

// wholeTree is for a reader that holds nothing yet: it brings every widget the walk reaches, all
// names and the order again. Otherwise the text builds on the earlier binary snapshots, and a
// reader that missed one lacks what it carried.
FrameSnapshot::Binary FrameSnapshot::WriteBinary(Engine& engine, bool wholeTree) {
  HandOver(engine);
  Scene* scene = engine.loop.scene();
  form_ = Form::Binary;
  whole_ = wholeTree;
  out_.Clear();
  widgets_.Clear();
  labels_.Clear();
  variants_.Clear();
  floats_.clear();
  ids_.clear();
  order_.clear();
  firstWidget_ = firstLabel_ = firstVariant_ = true;
  labelCount_ = 0;
  // Makes the list below start again from code 1.
  if (wholeTree) namesAnnounced_ = 0;

  WriteHeader(engine, 2);
  if (scene) {
    const Placement world;
    for (GameObject* root : scene->roots()) WriteObjects(root, world, Widget::RootRect(), 0);
  }
  out_.Put(",\"whole\":");
  out_.Put(wholeTree ? '1' : '0');
  out_.Put(",\"names\":[");
  // Has to come after the walk, which is where new names get their codes. With 5 names announced
  // and 7 known, the array is 6 followed by the sixth and seventh names.
  AppendUint(out_, namesAnnounced_ + 1);  // the code of the first name written
  for (size_t i = namesAnnounced_; i < names_.size(); ++i) {
    out_.Put(',');
    AppendString(out_, names_[i]);
  }
  namesAnnounced_ = names_.size();
  out_.Put("],\"labels\":[");
  out_.Put(labels_.View());
  out_.Put("],\"variants\":[");
  out_.Put(variants_.View());
  out_.Put("],\"effects\":[");
  WriteEffects();
  out_.Put("],\"widgets\":[");
  out_.Put(widgets_.View());
  out_.Put("],\"order\":");
  // The order is a flat list of pairs, a widget's id and then its parent widget's id (0 for none),
  // in the order of the walk. A widget that is destroyed, or lies below a hidden one, gets no
  // entry among the widgets; its absence from this list is the only sign of it. null means the
  // list is the same as last time.
  if (wholeTree || order_ != lastOrder_) {
    out_.Put('[');
    for (size_t i = 0; i < order_.size(); ++i) {
      if (i) out_.Put(',');
      AppendUint(out_, order_[i]);
    }
    out_.Put(']');
    // Swapped rather than copied: order_ gets the old list's storage, which the next call clears
    // and fills again.
    lastOrder_.swap(order_);
  } else {
    out_.Put("null");
  }
  WriteServices(engine);
  out_.Put('}');
  out_.Terminate();
  Binary b;
  // One id per model, and kModelFloats floats per model in the same order.
  b.models = static_cast<uint32_t>(ids_.size());
  b.floats = floats_.data();
  b.ids = ids_.data();
  b.text = out_.View();
  return b;
}

void FrameSnapshot::WriteCamera(Engine& engine) {
  out_.Put(",\"camera\":");
  Scene* scene = engine.loop.scene();
  Camera* camera = scene ? scene->mainCamera() : nullptr;
  if (!camera || !camera->gameObject()) {
    out_.Put("null");
    return;
  }
  GameObject* o = camera->gameObject();
  // A camera some frame update places (an orbit, a steady turn) moves between fixed steps.
  bool perFrame = false;
  // Climbs from the camera to the root and stops at the first object that has an enabled per-frame
  // component, since a moving ancestor carries the camera along.
  for (const GameObject* a = o; a && !perFrame; a = a->parent()) perFrame = PartsOf(a).perFrame;
  out_.Put("{\"p\":[");
  AppendVec3(out_, o->position(), 4);
  out_.Put("],\"q\":[");
  AppendQuat(out_, o->rotation(), 7);
  out_.Put("],\"fov\":");
  AppendNumber(out_, camera->DrawnFieldOfView(), 3);
  out_.Put(",\"near\":");
  AppendNumber(out_, camera->nearClip, 3);
  out_.Put(",\"far\":");
  AppendNumber(out_, camera->farClip, 1);
  if (perFrame) out_.Put(",\"each\":1");
  out_.Put('}');
}

// Visits an object before its children, in child order, and fills the buffers of the current form.
// parentRect and parentWidget belong to the nearest widget above; an object that is no widget
// hands them on unchanged, so a widget below it is laid out as if it were not there.
void FrameSnapshot::WriteObjects(GameObject* o, const Placement& parent, const Rect& parentRect,
                                 uint64_t parentWidget) {
  if (o->destroyed()) return;
  Drawn d = PartsOf(o);
  Rect rect = parentRect;
  uint64_t widgetId = parentWidget;
  if (d.widget) {
    rect = d.widget->RectIn(parentRect);
    widgetId = IdOf(o->id());
    if (form_ == Form::Json) {
      WriteWidget(o, d, rect, parentRect, parentWidget);
    } else {
      order_.push_back(widgetId);
      order_.push_back(parentWidget);
      // WidgetChanged stays on the left of the ||: it also records the new look, and with whole_
      // first it would be skipped, leaving memos older than what the page was sent.
      if (WidgetChanged(o, d, rect, parentRect, parentWidget) || whole_) {
        WriteWidget(o, d, rect, parentRect, parentWidget);
      }
    }
    // A hidden widget has been written as hidden by now; its children are not visited.
    if (!o->activeSelf()) return;
  } else if (!o->activeSelf()) {
    return;
  }
  // A placement serves only a model or children, so a leaf without a model, such as most plain
  // widgets, is spared the arithmetic.
  if (o->children().empty() && !d.model) return;
  Placement at = parent.Child(*o);
  at.perFrame = at.perFrame || d.perFrame;
  if (d.model && d.model->enabled()) {
    // A widget's label already went out with the widget; only a label on an object that is no
    // widget travels with the model.
    const Label* label = d.widget ? nullptr : d.label;
    if (form_ == Form::Json) {
      WriteModel(o, at, *d.model, label);
    } else {
      WriteModelFloats(o, at, *d.model, label);
    }
  }
  for (GameObject* child : o->children()) WriteObjects(child, at, rect, widgetId);
}

// {"id","p","n","on":0} for a hidden widget, else everything the page draws of it.
void FrameSnapshot::WriteWidget(GameObject* o, const Drawn& d, const Rect& rect, const Rect& parentRect,
                                uint64_t parentWidget) {
  if (!firstWidget_) widgets_.Put(',');
  firstWidget_ = false;
  widgets_.Put("{\"id\":");
  AppendUint(widgets_, IdOf(o->id()));
  widgets_.Put(",\"p\":");
  AppendUint(widgets_, parentWidget);
  widgets_.Put(",\"n\":");
  AppendString(widgets_, o->name);
  if (!o->activeSelf()) {
    widgets_.Put(",\"on\":0}");
    return;
  }
  const Widget& widget = *d.widget;
  widgets_.Put(",\"on\":1,\"r\":[");
  // The corner is relative to the parent's rectangle, so moving a parent does not change its
  // children's entries.
  AppendNumber(widgets_, rect.x - parentRect.x, 2);
  widgets_.Put(',');
  AppendNumber(widgets_, rect.y - parentRect.y, 2);
  widgets_.Put(',');
  AppendNumber(widgets_, rect.width, 2);
  widgets_.Put(',');
  AppendNumber(widgets_, rect.height, 2);
  widgets_.Put("],\"pv\":[");
  AppendNumber(widgets_, widget.pivot.x, 3);
  widgets_.Put(',');
  AppendNumber(widgets_, widget.pivot.y, 3);
  widgets_.Put(']');
  Vec3 s = o->localScale();
  // Scale, rotation and the flags below are left out at their usual values, so the reader must
  // take a missing field as the default and not as unchanged.
  if (s.x != 1 || s.y != 1) {
    widgets_.Put(",\"sc\":[");
    AppendNumber(widgets_, s.x, 4);
    widgets_.Put(',');
    AppendNumber(widgets_, s.y, 4);
    widgets_.Put(']');
  }
  Quat q = o->localRotation();
  if (q.x != 0 || q.y != 0 || q.z != 0) {
    // Widgets turn about the axis out of the screen only.
    float z = o->localEulerAngles().z;
    // Brings the angle to the short way round: 350 becomes -10.
    if (z > 180) z -= 360;
    widgets_.Put(",\"rot\":");
    AppendNumber(widgets_, z, 2);
  }
  if (widget.enabled() && widget.raycastTarget) widgets_.Put(",\"hit\":1");
  if (widget.enabled() && widget.clipChildren) widgets_.Put(",\"clip\":1");
  if (d.list && d.list->enabled()) {
    widgets_.Put(",\"scr\":[");
    AppendNumber(widgets_, d.list->offset(), 1);
    widgets_.Put(',');
    AppendNumber(widgets_, d.list->contentHeight(), 1);
    widgets_.Put(']');
  }
  if (d.image) {
    widgets_.Put(",\"img\":{\"sp\":");
    AppendString(widgets_, d.image->sprite);
    widgets_.Put(",\"c\":");
    AppendColor(widgets_, d.image->color);
    widgets_.Put(",\"f\":");
    AppendNumber(widgets_, d.image->fillAmount, 4);
    if (d.image->filled) widgets_.Put(",\"fl\":1");
    if (d.image->preserveAspect) widgets_.Put(",\"pa\":1");
    widgets_.Put('}');
  }
  if (d.label) {
    widgets_.Put(",\"lbl\":{\"sp\":");
    widgets_.Put(SpansOf(*d.label));
    widgets_.Put(",\"fs\":");
    AppendNumber(widgets_, d.label->fontSize, 2);
    widgets_.Put(",\"al\":\"");
    widgets_.Put(AlignName(d.label->align));
    widgets_.Put("\"}");
  }
  if (d.button) {
    widgets_.Put(",\"btn\":{\"ia\":");
    widgets_.Put(d.button->interactable && d.button->enabled() ? '1' : '0');
    widgets_.Put('}');
  }
  if (d.shine && d.shine->enabled()) widgets_.Put(",\"shine\":1");
  if (d.dissolve) {
    widgets_.Put(",\"dis\":[");
    AppendInt(widgets_, d.dissolve->plays());
    widgets_.Put(',');
    AppendNumber(widgets_, d.dissolve->duration, 3);
    widgets_.Put(']');
  }
  widgets_.Put('}');
}

// Compares what the page would draw of the widget with what it drew last, field by field: far
// cheaper than writing the widget's text every frame to compare that.
bool FrameSnapshot::WidgetChanged(GameObject* o, const Drawn& d, const Rect& rect, const Rect& parentRect,
                                  uint64_t parentWidget) {
  // Must cover everything WriteWidget writes: a field added there but not here would change on
  // screen only when something else in the widget did. A hidden widget keeps the defaults, so
  // changes made while it is hidden do not count until it is shown.
  WidgetLook look;
  look.parent = parentWidget;
  look.on = o->activeSelf();
  const Image* image = nullptr;
  if (look.on) {
    const Widget& widget = *d.widget;
    look.rect[0] = rect.x - parentRect.x;
    look.rect[1] = rect.y - parentRect.y;
    look.rect[2] = rect.width;
    look.rect[3] = rect.height;
    look.pivot[0] = widget.pivot.x;
    look.pivot[1] = widget.pivot.y;
    Vec3 s = o->localScale();
    look.scale[0] = s.x;
    look.scale[1] = s.y;
    Quat q = o->localRotation();
    look.rotation[0] = q.x;
    look.rotation[1] = q.y;
    look.rotation[2] = q.z;
    look.rotation[3] = q.w;
    look.hit = widget.enabled() && widget.raycastTarget;
    look.clip = widget.enabled() && widget.clipChildren;
    if (d.list && d.list->enabled()) {
      look.scroll[0] = d.list->offset();
      look.scroll[1] = d.list->contentHeight();
    }
    if ((image = d.image)) {
      look.image = true;
      look.color = image->color;
      look.fill = image->fillAmount;
      look.filled = image->filled;
      look.preserveAspect = image->preserveAspect;
    }
    if (d.label) {
      look.label = true;
      look.fontSize = d.label->fontSize;
      look.align = static_cast<int>(d.label->align);
      // Only the version of the spans is kept, which stands for the label's text and colour and
      // spares comparing them here.
      SpansOf(*d.label, &look.spans);
    }
    if (d.button) look.button = d.button->interactable && d.button->enabled() ? 1 : 0;
    look.shine = d.shine && d.shine->enabled();
    if (d.dissolve) {
      look.dissolve = true;
      look.plays = d.dissolve->plays();
      look.duration = d.dissolve->duration;
    }
  }
  EntityId id = o->id();
  // Memos lie at the object's slot index. A slot can be used again by a later object, so the
  // generation is compared as well, and a new object counts as changed.
  if (widgetMemos_.size() <= id.index) widgetMemos_.resize(id.index + 1);
  WidgetMemo& m = widgetMemos_[id.index];
  const std::string& sprite = image ? image->sprite : m.sprite;  // no image: the sprite is not compared
  if (m.written && m.generation == id.generation && m.look == look && m.name == o->name && m.sprite == sprite) {
    return false;
  }
  m.written = true;
  m.generation = id.generation;
  m.look = look;
  if (m.name != o->name) m.name = o->name;
  if (image && m.sprite != image->sprite) m.sprite = image->sprite;
  return true;
}

// One flat array per model: id, kind, material, position (3), rotation (4), scale (3) and the two
// uv offsets, 15 entries in all. A sixteenth, the spans, is there only with a label.
void FrameSnapshot::WriteModel(GameObject* o, const Placement& at, const Model& model, const Label* label) {
  if (!firstModel_) models_.Put(',');
  firstModel_ = false;
  models_.Put('[');
  AppendUint(models_, IdOf(o->id()));
  models_.Put(',');
  AppendString(models_, model.kind);
  models_.Put(',');
  AppendString(models_, model.material);
  models_.Put(',');
  AppendVec3(models_, at.position, 3);
  models_.Put(',');
  AppendQuat(models_, at.rotation);
  models_.Put(',');
  AppendVec3(models_, at.scale, 3);
  models_.Put(',');
  AppendNumber(models_, model.uvOffsetX, 5);
  models_.Put(',');
  AppendNumber(models_, model.uvOffsetY, 5);
  if (label) {
    models_.Put(',');
    models_.Put(SpansOf(*label));
  }
  models_.Put(']');
  if (model.HasVariant()) WriteVariant(IdOf(o->id()), model);
}

// The key ties the entry to its model: the object's id in the JSON form, the model's row number in
// the binary one.
void FrameSnapshot::WriteVariant(uint64_t key, const Model& model) {
  if (!firstVariant_) variants_.Put(',');
  firstVariant_ = false;
  variants_.Put('[');
  AppendUint(variants_, key);
  for (uint8_t v : model.variant) {
    variants_.Put(',');
    AppendUint(variants_, v);
  }
  variants_.Put(']');
}

void FrameSnapshot::WriteModelFloats(GameObject* o, const Placement& at, const Model& model, const Label* label) {
  EntityId id = o->id();
  if (modelMemos_.size() <= id.index) modelMemos_.resize(id.index + 1);
  ModelMemo& m = modelMemos_[id.index];
  // The code is looked up by name only when the slot has a new object or the name changed; in
  // other frames the memo saves the search in codes_.
  if (m.generation != id.generation || m.kind != model.kind) {
    m.generation = id.generation;
    m.kind = model.kind;
    m.kindCode = NameCode(model.kind);
  }
  // The test for 0 is needed for a model whose material is empty: it equals the memo's fresh
  // string, yet has no code so far.
  if (m.material != model.material || m.materialCode == 0) {
    m.material = model.material;
    m.materialCode = NameCode(model.material);
  }
  const auto index = static_cast<uint32_t>(ids_.size());
  ids_.push_back(static_cast<double>(IdOf(id)));
  const size_t at0 = floats_.size();
  floats_.resize(at0 + kModelFloats);
  // Valid until floats_ grows again, so nothing between here and the last write through f may add
  // to it.
  float* f = &floats_[at0];
  f[0] = static_cast<float>(m.kindCode);
  f[1] = static_cast<float>(m.materialCode);
  f[2] = at.position.x;
  f[3] = at.position.y;
  f[4] = at.position.z;
  f[5] = at.rotation.x;
  f[6] = at.rotation.y;
  f[7] = at.rotation.z;
  f[8] = at.rotation.w;
  f[9] = at.scale.x;
  f[10] = at.scale.y;
  f[11] = at.scale.z;
  f[12] = model.uvOffsetX;
  f[13] = model.uvOffsetY;
  // -1 means no label; below it becomes the label's place in the labels array, whose entries name
  // the model's row in turn.
  f[14] = -1;
  f[15] = static_cast<float>(MotionCode(o, at.perFrame));
  if (label) {
    if (!firstLabel_) labels_.Put(',');
    firstLabel_ = false;
    labels_.Put('[');
    AppendUint(labels_, index);
    labels_.Put(',');
    labels_.Put(SpansOf(*label));
    labels_.Put(']');
    f[14] = static_cast<float>(labelCount_++);
  }
  if (model.HasVariant()) WriteVariant(index, model);
}

// Codes start at 1: 0 marks a memo that has none yet.
uint32_t FrameSnapshot::NameCode(const std::string& name) {
  // The next code is one more than the number of names, so the name with code c is names_[c - 1].
  // Names are only ever appended: the page keeps the codes it was told, and so do the model memos.
  auto [it, added] = codes_.try_emplace(name, static_cast<uint32_t>(names_.size()) + 1);
  if (added) names_.push_back(name);
  return it->second;
}

void FrameSnapshot::WriteEffects() {
  // Stops at effectCount_, since entries beyond it are left from a busier frame.
  for (size_t i = 0; i < effectCount_; ++i) {
    const Effect& e = effects_[i];
    if (i) out_.Put(',');
    out_.Put(e.anim ? "[\"anim\"," : "[\"fx\",");
    AppendUint(out_, e.model);
    out_.Put(',');
    AppendString(out_, e.name);
    out_.Put(',');
    AppendString(out_, e.kind);
    out_.Put(',');
    AppendVec3(out_, e.position, 4);
    out_.Put(']');
  }
}

void FrameSnapshot::WriteServices(Engine& engine) {
  out_.Put(",\"sounds\":[");
  bool first = true;
  for (const PlayedClip& clip : sounds_) {
    if (!first) out_.Put(',');
    first = false;
    out_.Put('[');
    AppendString(out_, clip.source);
    out_.Put(',');
    AppendString(out_, clip.clip);
    out_.Put(']');
  }
  out_.Put("],\"vibrations\":[");
  first = true;
  for (int ms : vibrations_) {
    if (!first) out_.Put(',');
    first = false;
    AppendInt(out_, ms);
  }
  out_.Put("],\"ad\":");
  const ShownAd& ad = engine.ads.currentAd();
  if (ad.showing) {
    out_.Put("{\"type\":");
    AppendString(out_, AdTypeName(ad.type));
    out_.Put(",\"placement\":");
    AppendString(out_, ad.placement);
    out_.Put(",\"elapsed\":");
    AppendNumber(out_, ad.elapsedSeconds, 3);
    out_.Put(",\"length\":");
    AppendNumber(out_, ad.lengthSeconds, 3);
    out_.Put('}');
  } else {
    out_.Put("null");
  }
  out_.Put(",\"banner\":");
  out_.Put(engine.ads.bannerShown() ? '1' : '0');
}

// Returns the label's spans as JSON, rebuilt only when the text or colour has changed. The view
// points into the cache, and a later call may move or rewrite that, so it has to be used before
// the next one.
std::string_view FrameSnapshot::SpansOf(const Label& label, uint32_t* version) {
  EntityId id = label.id();
  if (spans_.size() <= id.index) spans_.resize(id.index + 1);
  SpanCache& c = spans_[id.index];
  // The last test catches a slot never filled; a label without text still caches "[]", so it is
  // not rebuilt each time.
  if (c.generation != id.generation || c.text != label.text || c.color != label.color || c.json.View().empty()) {
    c.generation = id.generation;
    // One counter serves all labels, so rebuilt spans get a new number, and WidgetChanged also
    // notices when one label takes another's place.
    c.version = ++spanVersions_;
    c.text = label.text;
    c.color = label.color;
    c.json.Clear();
    c.json.Put('[');
    bool first = true;
    for (const RichTextSpan& span : label.Spans()) {
      if (!first) c.json.Put(',');
      first = false;
      c.json.Put('[');
      AppendString(c.json, span.text);
      c.json.Put(',');
      AppendColor(c.json, span.color);
      c.json.Put(']');
    }
    c.json.Put(']');
  }
  if (version) *version = c.version;
  return c.json.View();
}

}  // namespace th
