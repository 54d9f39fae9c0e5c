#pragma once
// One frame of the game as a front-end draws it, written as one compact JSON
// text. It knows the engine layer only: cameras, models, widgets, presentation
// events and the services' queues, never a game class. Writing a frame hands
// over what the services queued for the device (sounds, vibrations, animation
// triggers, particle plays) and empties those queues.
//
//   {"v":1,"scene":"Game","frame":812,"time":13.53,"speed":1.65,"fps":60,"awake":1,
//    "camera":{"p":[x,y,z],"q":[x,y,z,w],"fov":60,"near":0.3,"far":1000},
//    "models":[[id,"kind","material",px,py,pz,qx,qy,qz,qw,sx,sy,sz,u,v,SPANS?],…],
//    "effects":[["anim"|"fx",modelId,"name","kind",px,py,pz],…],
//    "widgets":[WIDGET,…],
//    "sounds":[["source","clip"],…],"vibrations":[10,20],
//    "ad":{"type":"rewarded","placement":"…","elapsed":1.5,"length":5}|null,
//    "banner":0|1}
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
//    "hit":1 (stops pointer input),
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
#include <vector>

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

  // Id of an object as the snapshot writes it, and the live object an id names (nullptr when
  // the object is gone or the id is not one of ours).
  static uint64_t IdOf(EntityId id);
  static GameObject* Resolve(double id);

 private:
  void WriteCamera(Engine& engine);
  // Where an object is in the world, carried down the walk instead of asked of every object.
  struct Placement;
  void WriteObjects(GameObject* o, const Placement& parent, const Rect& parentRect, uint64_t parentWidget);
  void WriteModel(GameObject* o, const Placement& at, const Model& model, const Label* label);
  void WriteWidget(GameObject* o, const Widget& widget, const Rect& rect, const Rect& parentRect);
  void WriteEffects();
  void WriteServices(Engine& engine);
  // The label's coloured runs as JSON, parsed again only when its text or colour changed.
  std::string_view SpansOf(const Label& label);

  // Parts of the text written while walking the scene once: models and widgets go to their own
  // buffers and are joined at the end.
  JsonText out_;
  JsonText models_;
  JsonText widgets_;
  bool firstModel_ = true;
  bool firstWidget_ = true;

  struct SpanCache {
    uint32_t generation = 0;
    std::string text;
    Color color;
    JsonText json;
  };
  std::vector<SpanCache> spans_;  // by the label's slot
};

}  // namespace th
