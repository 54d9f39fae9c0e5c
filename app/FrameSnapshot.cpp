/*
 * Turns the current state of the engine into one JSON text per call of Write, for a front-end to
 * draw. One walk down the scene's object tree carries the world placement, the enclosing rectangle
 * and the nearest widget's id, and fills two side buffers, because models and widgets are mixed in
 * the tree but go out as two arrays. Camera, effects and services are written straight into the
 * main buffer. Writing also consumes: the presentation log is cleared, so a second Write would not
 * repeat its events. Ids written here come back through Resolve, and label texts are cached
 * between frames.
 */
#include "app/FrameSnapshot.h"

#include <charconv>
#include <cmath>
#include <typeinfo>

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Model.h"
#include "platform/Presentation.h"
#include "platform/Scene.h"
#include "platform/WidgetEffects.h"

namespace th {
namespace {

// The low 24 bits of an id are the slot and the 29 above them the generation: 53 bits together,
// the most a double holds as exact whole numbers.
constexpr uint64_t kSlotSpan = uint64_t{1} << 24;
// Generations beyond this no longer fit beside the slot in a JavaScript number.
constexpr uint64_t kGenerationSpan = uint64_t{1} << 29;

// The longest value, the lowest int64_t, takes 20 characters with its sign, so the buffer always
// suffices and the error code needs no check.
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
  // `decimals` indexes this table, so it must lie in 0..5. With the value held to 1e12 below, the
  // largest product is 1e17, well inside an int64_t.
  static constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000};
  // JSON has no NaN or infinity; one of them in the text would make the whole snapshot unparsable.
  if (!std::isfinite(v)) v = 0;
  if (v > 1e12) v = 1e12;
  if (v < -1e12) v = -1e12;
  const int64_t scale = kPow10[decimals];
  // From here on the number is a whole count of the smallest place: -1.5 at three decimals becomes
  // -1500, then a sign, 1 and a fraction of 500, and is written as -1.5.
  int64_t n = std::llround(v * static_cast<double>(scale));
  // The sign is taken after rounding, so -0.0001 at three decimals has become 0 and is written as
  // 0, not -0.
  if (n < 0) {
    out.Put('-');
    n = -n;
  }
  AppendInt(out, n / scale);
  int64_t frac = n % scale;
  if (frac == 0) return;
  int digits = decimals;
  // Ends only because a zero fraction has returned above. Each dropped zero also shortens the
  // digit count: 1.050 has fraction 50 in three places, which becomes 5 in two.
  while (frac % 10 == 0) {
    frac /= 10;
    --digits;
  }
  out.Put('.');
  char buf[8];
  // Filled from the right over the full digit count, which keeps leading zeros: fraction 5 in two
  // places gives 05, so 1.05 does not turn into 1.5.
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
  for (size_t i = 0; i < s.size(); ++i) {
    // Read as unsigned, since a signed char from 0x80 up would be negative and pass for a control
    // character. This way the bytes of UTF-8 text go through unchanged.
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
  // Writes what follows the last escaped character, or the whole string when nothing needed
  // escaping.
  out.Put(s.substr(run));
  out.Put('"');
}

// "#rrggbbaa", each channel clamped to 0..1.
void AppendColor(JsonText& out, const Color& c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.Put("\"#");
  for (float ch : {c.r, c.g, c.b, c.a}) {
    // A channel that is not finite counts as 0 before the clamp. Rounding is to the nearest step:
    // 0.5 gives 127.5, then 128, written as 80.
    int v = static_cast<int>(std::lround(Clamp01(std::isfinite(ch) ? ch : 0.0f) * 255.0f));
    out.Put(kHex[v >> 4]);
    out.Put(kHex[v & 15]);
  }
  out.Put('"');
}

void AppendVec3(JsonText& out, Vec3 v, int decimals) {
  AppendNumber(out, v.x, decimals);
  out.Put(',');
  AppendNumber(out, v.y, decimals);
  out.Put(',');
  AppendNumber(out, v.z, decimals);
}

// Four places are a tenth of a degree: finer than any screen shows.
void AppendQuat(JsonText& out, const Quat& q) {
  AppendVec3(out, {q.x, q.y, q.z}, 4);
  out.Put(',');
  AppendNumber(out, q.w, 4);
}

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

// The components a front-end draws, found in one pass over an object's components. Exact types
// are compared (cheaper than a cast per component and kind, which the hundreds of objects of a
// battle would pay every frame): the engine's drawable components are not derived from.
struct Drawn {
  // Borrowed pointers into the object's component list, null where it has no such component; they
  // are used only while that object is being written.
  const Model* model = nullptr;
  const Widget* widget = nullptr;
  const Label* label = nullptr;
  const Image* image = nullptr;
  const Button* button = nullptr;
  const ShineEffect* shine = nullptr;
  const DissolveEffect* dissolve = nullptr;
};

Drawn DrawnParts(const GameObject* o) {
  Drawn d;
  for (const auto& c : o->components()) {
    const Component* p = c.get();
    const std::type_info& t = typeid(*p);
    if (t == typeid(Model)) {
      // With two components of one kind, the first in the list is the one drawn; the same holds
      // for the other kinds.
      if (!d.model) d.model = static_cast<const Model*>(p);
    } else if (t == typeid(Widget)) {
      if (!d.widget) d.widget = static_cast<const Widget*>(p);
    } else if (t == typeid(Label)) {
      if (!d.label) d.label = static_cast<const Label*>(p);
    } else if (t == typeid(Image)) {
      if (!d.image) d.image = static_cast<const Image*>(p);
    } else if (t == typeid(Button)) {
      if (!d.button) d.button = static_cast<const Button*>(p);
    } else if (t == typeid(ShineEffect)) {
      if (!d.shine) d.shine = static_cast<const ShineEffect*>(p);
    } else if (t == typeid(DissolveEffect)) {
      if (!d.dissolve) d.dissolve = static_cast<const DissolveEffect*>(p);
    }
  }
  return d;
}

// A 3 × 3 matrix: the rotations and scales of an object and its ancestors, applied in turn.
struct Basis {
  // Indexed row first, then column, and the identity until something is applied.
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 operator*(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  // This basis followed by a local rotation and scale (scale applied first).
  Basis Then(const Quat& q, Vec3 s) const {
    // Each column is where a scaled unit axis ends up after the turn: x scale 2 with a quarter
    // turn about z makes the first column (0, 2, 0).
    Vec3 cols[3] = {q * Vec3{s.x, 0, 0}, q * Vec3{0, s.y, 0}, q * Vec3{0, 0, s.z}};
    Basis out;
    for (int c = 0; c < 3; ++c) {
      Vec3 v = *this * cols[c];
      out.m[0][c] = v.x;
      out.m[1][c] = v.y;
      out.m[2][c] = v.z;
    }
    return out;
  }
};

}  // namespace

// The world transform of an object, as GameObject::position(), rotation() and lossyScale() give it.
struct FrameSnapshot::Placement {
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::One();
  Basis basis;  // rotation and scale of every level, for the children's positions

  // Needs only the parent's placement, so the walk works out each level once instead of climbing
  // to the root for every object.
  Placement Child(const GameObject& o) const {
    Placement p;
    // The parent's basis turns and scales the local offset: under a parent at (10, 0, 0) with
    // scale 2 and no turn, a child at (1, 0, 0) lands at (12, 0, 0).
    p.position = position + basis * o.localPosition();
    // Normalised at each level so that rounding does not build up down a deep tree.
    p.rotation = (rotation * o.localRotation()).Normalized();
    // Scales combine without regard to the turns between levels, so under an uneven scale this is
    // an approximation. The basis keeps the full product, which is why positions go through it.
    p.scale = Scale(scale, o.localScale());
    p.basis = basis.Then(o.localRotation(), o.localScale());
    return p;
  }
};

uint64_t FrameSnapshot::IdOf(EntityId id) {
  // Generation 3 in slot 5 gives 3 × 16777216 + 5 = 50331653. Generations wrap at 2^29, and slots
  // must stay below 2^24 or they would spill into the generation.
  return (static_cast<uint64_t>(id.generation) % kGenerationSpan) * kSlotSpan + id.index;
}

GameObject* FrameSnapshot::Resolve(double id) {
  // Written as a negation so that NaN is refused too. Both bounds must be checked before the cast,
  // which is undefined for a double outside the integer's range. An id of 0 stands for no object.
  if (!(id >= 1) || id >= static_cast<double>(kGenerationSpan * kSlotSpan)) return nullptr;
  auto n = static_cast<uint64_t>(id);
  // Refuses fractions: 5.5 is cast to 5, which no longer equals it.
  if (static_cast<double>(n) != id) return nullptr;
  // The reverse of IdOf: 50331653 splits into slot 5 and generation 3.
  EntityId e{static_cast<uint32_t>(n % kSlotSpan), static_cast<uint32_t>(n / kSlotSpan)};
  // The cast gives null for an entity that is not a GameObject, such as a component's id.
  auto* o = dynamic_cast<GameObject*>(Entity::Resolve(e));
  return o && !o->destroyed() ? o : nullptr;
}

std::string_view FrameSnapshot::Write(Engine& engine) {
  Scene* scene = engine.loop.scene();
  GameTime& time = engine.loop.time();
  out_.Clear();
  models_.Clear();
  widgets_.Clear();
  // Both flags must be reset with the buffers, or the arrays of the next snapshot would open with
  // a comma.
  firstModel_ = firstWidget_ = true;

  out_.Put("{\"v\":1,\"scene\":");
  if (scene) {
    AppendString(out_, scene->name());
  } else {
    out_.Put("null");
  }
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
  WriteCamera(engine);

  if (scene) {
    // The roots start from an unmoved, unscaled placement, the root rectangle and parent widget 0,
    // meaning none.
    const Placement world;
    for (GameObject* root : scene->roots()) WriteObjects(root, world, Widget::RootRect(), 0);
  }
  out_.Put(",\"models\":[");
  out_.Put(models_.View());
  out_.Put("],\"effects\":[");
  WriteEffects();
  out_.Put("],\"widgets\":[");
  out_.Put(widgets_.View());
  out_.Put(']');
  WriteServices(engine);
  out_.Put('}');
  out_.Terminate();
  // The view points into the member buffer, which the next Write clears: the caller has to use or
  // copy it before then.
  return out_.View();
}

void FrameSnapshot::WriteCamera(Engine& engine) {
  out_.Put(",\"camera\":");
  Scene* scene = engine.loop.scene();
  Camera* camera = scene ? scene->mainCamera() : nullptr;
  // Without a scene, a main camera or an object carrying it, the key is still present, with null
  // as its value.
  if (!camera || !camera->gameObject()) {
    out_.Put("null");
    return;
  }
  GameObject* o = camera->gameObject();
  out_.Put("{\"p\":[");
  AppendVec3(out_, o->position(), 4);
  out_.Put("],\"q\":[");
  AppendQuat(out_, o->rotation());
  out_.Put("],\"fov\":");
  AppendNumber(out_, camera->DrawnFieldOfView(), 3);
  out_.Put(",\"near\":");
  AppendNumber(out_, camera->nearClip, 3);
  out_.Put(",\"far\":");
  AppendNumber(out_, camera->farClip, 1);
  out_.Put('}');
}

// Depth first, parent before children, so a widget's parent is always listed ahead of it. An
// object without a widget hands its parent's rectangle and widget id on unchanged, and widgets
// below it attach to the nearest widget above.
void FrameSnapshot::WriteObjects(GameObject* o, const Placement& parent, const Rect& parentRect,
                                 uint64_t parentWidget) {
  if (o->destroyed()) return;
  Drawn d = DrawnParts(o);
  Rect rect = parentRect;
  uint64_t widgetId = parentWidget;
  if (d.widget) {
    rect = d.widget->RectIn(parentRect);
    widgetId = IdOf(o->id());
    if (!firstWidget_) widgets_.Put(',');
    firstWidget_ = false;
    widgets_.Put("{\"id\":");
    AppendUint(widgets_, widgetId);
    widgets_.Put(",\"p\":");
    AppendUint(widgets_, parentWidget);
    widgets_.Put(",\"n\":");
    AppendString(widgets_, o->name);
    // A switched-off widget is still listed, with id, parent and name only, and its whole subtree
    // is left out. The object has to be closed here because of the early return.
    if (!o->activeSelf()) {
      widgets_.Put(",\"on\":0}");
      return;
    }
    // Leaves the JSON object open: the parts below add their keys to it, and the brace after them
    // closes it.
    WriteWidget(o, *d.widget, rect, parentRect);
    // The widget's parts, written here so that one pass over the components serves.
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
  } else if (!o->activeSelf()) {
    return;
  }
  // Saves the placement arithmetic for leaves without a model, where nobody would use the result.
  if (o->children().empty() && !d.model) return;
  const Placement at = parent.Child(*o);
  // A label goes with the model only when the object has no widget; otherwise it has been written
  // among the widgets already. A disabled model is skipped, but its children are still visited.
  if (d.model && d.model->enabled()) WriteModel(o, at, *d.model, d.widget ? nullptr : d.label);
  for (GameObject* child : o->children()) WriteObjects(child, at, rect, widgetId);
}

void FrameSnapshot::WriteWidget(GameObject* o, const Widget& widget, const Rect& rect, const Rect& parentRect) {
  widgets_.Put(",\"on\":1,\"r\":[");
  // Rectangles are kept in common coordinates during the walk but sent relative to the parent: x
  // 130 inside a parent at 100 is written as 30.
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
  // Scale, turn and hit flag are written only when they differ from the plain case, so a reader
  // has to take a missing key as 1, 0 and not hit.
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
}

// A model is a bare array read by position: id, kind, material, three for position, four for
// rotation, three for scale and two texture offsets, 15 entries in all. Label spans, where
// present, are the sixteenth. Reordering the calls changes the format.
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
}

void FrameSnapshot::WriteEffects() {
  bool first = true;
  for (const PresentationEvent& e : PresentationLog::Events()) {
    auto* o = dynamic_cast<GameObject*>(Entity::Resolve(e.object));
    // An event whose object has gone since is dropped. This comes before the comma is written, so
    // a skipped event leaves no gap in the array.
    if (!o || o->destroyed()) continue;
    const Model* model = o->GetComponent<Model>();
    // The object itself may carry no model, so one among its descendants stands in for it. If
    // there is none either, the event goes out with id 0 and an empty kind.
    if (!model) model = o->GetComponentInChildren<Model>(true);
    if (!first) out_.Put(',');
    first = false;
    out_.Put(e.kind == PresentationEvent::Kind::AnimatorTrigger ? "[\"anim\"," : "[\"fx\",");
    AppendUint(out_, model ? IdOf(model->gameObject()->id()) : 0);
    out_.Put(',');
    AppendString(out_, e.Name());
    out_.Put(',');
    AppendString(out_, model ? std::string_view(model->kind) : std::string_view());
    out_.Put(',');
    // The place is that of the event's own object, not of the model found, and as it is now rather
    // than when the event was logged.
    AppendVec3(out_, o->position(), 4);
    out_.Put(']');
  }
  // Without this the same events would be sent again in every later snapshot.
  PresentationLog::Clear();
}

void FrameSnapshot::WriteServices(Engine& engine) {
  out_.Put(",\"sounds\":[");
  bool first = true;
  for (const PlayedClip& clip : engine.audio.DrainPending()) {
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
  for (int ms : engine.haptics.DrainPending()) {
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

// Gives a label's spans as JSON, rebuilt only when its text or colour changes. If the spans come
// to depend on another field, that field must join the comparison. Use the returned view before
// the next call, which may grow the cache or rewrite the entry.
std::string_view FrameSnapshot::SpansOf(const Label& label) {
  EntityId id = label.id();
  // Entries are indexed by the label's slot, so slot 7 needs at least eight of them.
  if (spans_.size() <= id.index) spans_.resize(id.index + 1);
  SpanCache& c = spans_[id.index];
  // The generation tells a new label in a reused slot from the old one. The last test catches a
  // fresh entry that happens to match; a label without spans is stored as [], which is not empty,
  // so it is cached as well.
  if (c.generation == id.generation && c.text == label.text && c.color == label.color && !c.json.View().empty()) {
    return c.json.View();
  }
  c.generation = id.generation;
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
  return c.json.View();
}

}  // namespace th
