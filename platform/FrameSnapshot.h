#pragma once
// One frame of the game as a front-end draws it, written as one compact JSON
// text (below), or as the binary frame the browser reads in place
// (FrameSnapshot::WriteBinary). It knows the engine layer only: cameras, models, widgets, presentation
// events and the services' queues, never a game class. Writing a frame hands
// over what the services queued for the device (sounds, vibrations, animation
// triggers, particle plays) and empties those queues.
//
//   {"v":1,"scene":"Game","frame":812,"time":13.53,"speed":1.65,"fps":60,"awake":1,
//    "step":677,"sub":0.375,
//    "camera":{"p":[x,y,z],"q":[x,y,z,w],"fov":60,"near":0.3,"far":1000,"each":1?},
//    "models":[[id,"kind","material",px,py,pz,qx,qy,qz,qw,sx,sy,sz,u,v,SPANS?],…],
//    "variants":[[id,a,b,c,d],…],
//    "effects":[["anim"|"fx",modelId,"name","kind",px,py,pz],…],
//    "widgets":[WIDGET,…],
//    "sounds":[["source","clip"],…],"vibrations":[10,20],
//    "ad":{"type":"rewarded","placement":"…","elapsed":1.5,"length":5}|null,
//    "banner":0|1}
//
// The camera's "each" says a component that runs every frame places it (an orbit, a steady
// turn): it moves between fixed steps and is drawn as it stands.
// "step" counts the fixed steps taken so far and "sub" is how far the game clock has gone into
// the next one (0 … 1): a view that remembers each model's last two stepped places draws it
// between them at that point, for even motion (the models themselves are as the last step left them).
//
// Positions and rotations are in the scene's own frame: left-handed, +Y up,
// +Z forward (a right-handed viewer negates z, and x and y of rotations).
// "scene" is null and "camera" null between scenes or without a main camera.
//
// models: every object shown together with its ancestors that carries an
// enabled Model, with its world position, rotation, scale and texture offset.
// An object that also carries a Label (a damage number over the battle) adds
// its text as SPANS, [["text","#rrggbbaa"],…].
//
// variants: the shown models whose Model::variant is not all 0, each with those numbers (which of
// its kind's looks to draw).
//
// effects: since the previous frame, animation triggers ("anim", name: the
// trigger) and particle plays ("fx", name "play"), each with the model it moves
// or bursts from (its own, else the first one below it; 0 when none), that
// model's kind and the object's world position. Plays of objects already gone
// are dropped.
//
// widgets: every widget object in drawing order (a parent before its children,
// children in child order; later ones are on top):
//   {"id":N,"p":PARENT (0 at the top),"n":"name","on":1,
//    "r":[x,y,w,h] (rectangle in reference pixels, origin bottom left, relative
//                   to the parent widget's rectangle),
//    "pv":[x,y] (pivot fractions), "sc":[x,y] (object scale, around the pivot;
//    left out when 1), "rot":DEG (turn about the view axis; left out when 0),
//    "hit":1 (stops pointer input), "clip":1 (what lies below shows only inside
//    the rectangle), "scr":[offset,content] (a list: how far its content has
//    moved up, and the content's height; the rectangle is the part in view),
//    "img":{"sp":"sprite","c":"#rrggbbaa","f":fill,"fl":1 (a bar),"pa":1},
//    "lbl":{"sp":SPANS,"fs":size,"al":"l"|"c"|"r"},
//    "btn":{"ia":1 (interactable)}, "shine":1, "dis":[plays,seconds]}
// A hidden widget is written as {"id","p","n","on":0} with nothing below it.
//
// Ids are the objects' handles folded into one number (generation × 2^24 +
// slot), exact in a JavaScript number; FrameSnapshot::Resolve reads one back.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"
#include "platform/Entity.h"
#include "platform/Math.h"
#include "platform/Widget.h"

namespace th {

class Engine;
class GameObject;

// A text buffer written through a raw pointer. A frame is tens of thousands of small pieces, and
// in the WebAssembly build every std::string append is a call into the library.
class JsonText {
 public:
  void Clear() { size_ = 0; }
  void Put(char c) {
    *Room(1) = c;
    ++size_;
  }
  void Put(std::string_view s) {
    if (s.empty()) return;
    std::memcpy(Room(s.size()), s.data(), s.size());
    size_ += s.size();
  }
  // Ends the text with a NUL that the view does not count, so that data() is a C string.
  void Terminate() { *Room(1) = '\0'; }
  std::string_view View() const { return {buf_.data(), size_}; }

 private:
  char* Room(size_t n) {
    if (size_ + n > buf_.size()) buf_.resize(size_ + n + buf_.size() + 4096);
    return buf_.data() + size_;
  }
  std::string buf_;
  size_t size_ = 0;
};
class Label;
class Model;

class FrameSnapshot {
 public:
  // The frame of the engine's loaded scene, followed by a NUL. The text stays valid until the
  // next call; its storage is reused from frame to frame.
  std::string_view Write(Engine& engine);

  // The same text without handing anything over: its effects, sounds and vibrations are those
  // the last written frame handed over. For tests and debugging beside the binary frame.
  std::string_view Describe(Engine& engine);

  // The frame as the browser reads it in place, handing over the services' queues:
  //   models: `models` records of kModelFloats floats,
  //     [kind, material, px, py, pz, qx, qy, qz, qw, sx, sy, sz, u, v, label, motion]
  //     (kind and material are codes of the names list, label an index into "labels" or -1,
  //     motion is 2 × the slot of the object's parent (0 for a scene root) + 1 when a component
  //     that runs every frame, on the object or above it, may move it between fixed steps: models
  //     with the same parent slot belong to one thing, and a view draws a model placed each frame
  //     as it stands rather than between two steps),
  //     and their ids in `ids`, in the same order as the JSON frame's models;
  //   text: the rest as compact JSON,
  //     {"v":2,"scene","frame","time","speed","fps","awake","step","sub","camera" (as in the JSON frame),
  //      "whole":0|1, "names":[FIRST,"name",…] (the names of the codes FIRST, FIRST + 1, …: those
  //      new since the last binary frame; codes start at 1), "labels":[[modelIndex,SPANS],…],
  //      "variants":[[modelIndex,a,b,c,d],…] (as in the JSON frame, by the model's index), "effects":[…] (as in the JSON frame),
  //      "widgets":[WIDGET,…] (only the widgets that changed since the last binary frame),
  //      "order":[id,parent,id,parent,…]|null (every widget written, in drawing order, when that
  //      list changed), "sounds","vibrations","ad","banner" (as in the JSON frame)}
  // `wholeTree` writes every widget, the order and every name, as for a reader that starts
  // afresh. The buffers stay valid until the next call.
  static constexpr int kModelFloats = 16;
  struct Binary {
    uint32_t models = 0;
    const float* floats = nullptr;
    const double* ids = nullptr;
    std::string_view text;
  };
  Binary WriteBinary(Engine& engine, bool wholeTree);

  // Id of an object as the snapshot writes it, and the live object an id names (nullptr when
  // the object is gone or the id is not one of ours).
  static uint64_t IdOf(EntityId id);
  static GameObject* Resolve(double id);
  // A binary model's motion float (see WriteBinary).
  static uint32_t MotionCode(const GameObject* o, bool perFrame);

 private:
  enum class Form { Json, Binary };
  // The components a front-end draws, found in one pass over an object's components.
  struct Drawn;
  static Drawn PartsOf(const GameObject* o);
  // Where an object is in the world, carried down the walk instead of asked of every object.
  struct Placement;

  // Takes what the services queued since the last frame (effects, sounds, vibrations).
  void HandOver(Engine& engine);
  std::string_view WriteJson(Engine& engine);
  void WriteHeader(Engine& engine, int version);
  void WriteCamera(Engine& engine);
  void WriteScene(Engine& engine);
  void WriteObjects(GameObject* o, const Placement& parent, const Rect& parentRect, uint64_t parentWidget);
  void WriteWidget(GameObject* o, const Drawn& d, const Rect& rect, const Rect& parentRect, uint64_t parentWidget);
  // Whether a widget looks different from when the last binary frame wrote it.
  bool WidgetChanged(GameObject* o, const Drawn& d, const Rect& rect, const Rect& parentRect, uint64_t parentWidget);
  void WriteModel(GameObject* o, const Placement& at, const Model& model, const Label* label);
  void WriteModelFloats(GameObject* o, const Placement& at, const Model& model, const Label* label);
  // A model's variant numbers under `key` (its id in the JSON frame, its index in the binary one).
  void WriteVariant(uint64_t key, const Model& model);
  void WriteEffects();
  void WriteServices(Engine& engine);
  uint32_t NameCode(const std::string& name);
  // The label's coloured runs as JSON, parsed again only when its text or colour changed.
  std::string_view SpansOf(const Label& label, uint32_t* version = nullptr);

  Form form_ = Form::Json;
  bool whole_ = false;

  // Parts of the text written while walking the scene once: models and widgets go to their own
  // buffers and are joined at the end.
  JsonText out_;
  JsonText models_;
  JsonText widgets_;
  JsonText labels_;
  JsonText variants_;
  bool firstVariant_ = true;
  bool firstModel_ = true;
  bool firstWidget_ = true;
  bool firstLabel_ = true;
  uint32_t labelCount_ = 0;

  // What the last frame handed over.
  struct Effect {
    bool anim = false;
    uint64_t model = 0;
    std::string name;
    std::string kind;
    Vec3 position;
  };
  std::vector<Effect> effects_;
  size_t effectCount_ = 0;
  std::vector<PlayedClip> sounds_;
  std::vector<int> vibrations_;

  // The binary frame's buffers and what it remembers between frames.
  std::vector<float> floats_;
  std::vector<double> ids_;
  std::vector<uint64_t> order_, lastOrder_;
  std::vector<std::string> names_;
  std::unordered_map<std::string, uint32_t> codes_;
  size_t namesAnnounced_ = 0;
  struct ModelMemo {
    uint32_t generation = 0;
    std::string kind, material;
    uint32_t kindCode = 0, materialCode = 0;
  };
  std::vector<ModelMemo> modelMemos_;  // by the object's slot
  struct WidgetLook {
    uint64_t parent = 0;
    bool on = false;
    float rect[4] = {};
    float pivot[2] = {};
    float scale[2] = {};
    float rotation[4] = {};
    bool hit = false;
    bool clip = false;
    float scroll[2] = {};
    bool image = false, filled = false, preserveAspect = false;
    Color color;
    float fill = 0;
    bool label = false;
    float fontSize = 0;
    int align = 0;
    uint32_t spans = 0;
    int button = -1;  // -1 none, else interactable
    bool shine = false;
    bool dissolve = false;
    int plays = 0;
    float duration = 0;
    bool operator==(const WidgetLook&) const = default;
  };
  struct WidgetMemo {
    uint32_t generation = 0;
    bool written = false;
    WidgetLook look;
    std::string name, sprite;
  };
  std::vector<WidgetMemo> widgetMemos_;  // by the object's slot

  struct SpanCache {
    uint32_t generation = 0;
    uint32_t version = 0;
    std::string text;
    Color color;
    JsonText json;
  };
  std::vector<SpanCache> spans_;  // by the label's slot
  uint32_t spanVersions_ = 0;
};

}  // namespace th
