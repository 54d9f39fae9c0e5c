#pragma once
// The shape of the device's screen in reference pixels. Widgets are laid out
// in a canvas at the window's aspect, at least 1080 wide and 1920 tall (a tall
// phone gets a taller canvas, an upright tablet a wider one, so anchored widgets
// reach its edges); a window wider than tall keeps a portrait canvas of
// 1080 × 1920 in the middle. The front-end chooses the shape. The 3D view
// may cover more than the canvas (the battle fills a landscape window behind
// the portrait column): `view` is that rectangle in canvas pixels (origin
// bottom left). The camera's picture is framed on `picture`, the view itself
// unless the front-end frames it otherwise: larger or smaller than the view, or
// off its middle, so that the battle keeps clear of the widgets over it. Rays
// and projections follow the picture. Until a front-end says otherwise the
// screen is the portrait reference, 1080 × 1920, with the view and the picture on it.
#include "platform/Widget.h"

namespace th {

class Screen {
 public:
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  // The canvas size and the view's rectangle in it; sizes below one pixel are taken as one.
  // The picture is framed on the view again.
  static void Set(float canvasWidth, float canvasHeight, const Rect& view);
  // The rectangle the camera's picture is framed on, in canvas pixels; sizes below one pixel
  // are taken as one.
  static void SetPicture(const Rect& picture);
  // Back to the portrait reference.
  static void Reset();

  static Rect Canvas();
  static Rect View();
  static Rect Picture();
  // Whether a point of the canvas lies on the drawn view.
  static bool InView(float x, float y);

 private:
  static void NoteShape();
};

}  // namespace th
