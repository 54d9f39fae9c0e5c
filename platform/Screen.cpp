/*
 * Keeps one screen shape for the whole program: the canvas, the view and the picture. Set and
 * SetPicture replace parts of it and pass the result to the input recorder, if there is one; the
 * getters and InView read it.
 */
#include "platform/Screen.h"

#include <algorithm>

#include "platform/InputLog.h"

namespace th {
namespace {

struct Shape {
  Rect canvas{0, 0, Screen::kReferenceWidth, Screen::kReferenceHeight};
  Rect view{0, 0, Screen::kReferenceWidth, Screen::kReferenceHeight};
  Rect picture = view;
};

Shape& Current() {
  static Shape shape;
  return shape;
}

}  // namespace

void Screen::Set(float canvasWidth, float canvasHeight, const Rect& view) {
  Shape& s = Current();
  s.canvas = {0, 0, std::max(1.0f, canvasWidth), std::max(1.0f, canvasHeight)};
  s.view = {view.x, view.y, std::max(1.0f, view.width), std::max(1.0f, view.height)};
  // This undoes any earlier SetPicture, so a caller that wants its own framing must call
  // SetPicture after Set.
  s.picture = s.view;
  NoteShape();
}

void Screen::SetPicture(const Rect& picture) {
  Current().picture = {picture.x, picture.y, std::max(1.0f, picture.width), std::max(1.0f, picture.height)};
  NoteShape();
}

// The shape decides where a tap on the world lands: a session's input.
void Screen::NoteShape() {
  InputLog::Scope input;
  if (InputLog* log = input.recorder()) log->ScreenShape(Canvas(), View(), Picture());
}

void Screen::Reset() { Current() = Shape{}; }

Rect Screen::Canvas() { return Current().canvas; }

Rect Screen::View() { return Current().view; }

Rect Screen::Picture() { return Current().picture; }

bool Screen::InView(float x, float y) {
  const Rect& v = Current().view;
  // Points exactly on an edge count as inside.
  return x >= v.x && x <= v.x + v.width && y >= v.y && y <= v.y + v.height;
}

}  // namespace th
