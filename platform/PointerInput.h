#pragma once
// The primary pointer (a finger, or the left mouse button) as the world's input
// components read it: where it is, whether it went down or up during the
// current frame, and how far it moved sideways and how much the wheel turned
// in the frame. Taps that land on a widget never reach it; the front-end feeds
// only what happens over the 3D view. The engine clears the per-frame parts at
// the end of every frame.
#include "platform/InputLog.h"
#include "platform/Math.h"

namespace th {

class PointerInput {
 public:
  // A sideways drag of one reference pixel moves the horizontal axis by this
  // much (a drag over the whole screen width is an axis movement of 27).
  static constexpr float kAxisPerReferencePixel = 0.025f;

  // Screen point of the pointer, in reference pixels (origin bottom left).
  Vec2 position() const { return position_; }
  bool held() const { return held_; }
  bool wentDownThisFrame() const { return wentDown_; }
  bool wentUpThisFrame() const { return wentUp_; }
  // Presses since the start. A frame can hold several fixed steps; a component
  // that acts once per press (a tap on a kit) remembers the count it acted on.
  unsigned presses() const { return presses_; }
  // Horizontal movement and scroll-wheel movement during the frame.
  float horizontalAxis() const { return horizontal_; }
  float scrollAxis() const { return scroll_; }

  // What the front-end reports, between frames.
  void Down(Vec2 at) {
    InputLog::Scope input;
    if (InputLog* log = input.recorder()) log->Pointer(InputLog::PointerEvent::Down, at);
    position_ = at;
    held_ = true;
    wentDown_ = true;
    ++presses_;
  }
  void Up(Vec2 at) {
    InputLog::Scope input;
    if (InputLog* log = input.recorder()) log->Pointer(InputLog::PointerEvent::Up, at);
    position_ = at;
    if (!held_) return;
    held_ = false;
    wentUp_ = true;
  }
  void MoveTo(Vec2 at) {
    InputLog::Scope input;
    if (InputLog* log = input.recorder()) log->Pointer(InputLog::PointerEvent::Move, at);
    position_ = at;
  }
  void AddHorizontalDrag(float referencePixels) {
    InputLog::Scope input;
    if (InputLog* log = input.recorder()) log->Drag(referencePixels);
    horizontal_ += referencePixels * kAxisPerReferencePixel;
  }
  void AddScroll(float amount) {
    InputLog::Scope input;
    if (InputLog* log = input.recorder()) log->Scroll(amount);
    scroll_ += amount;
  }

  // End of a frame: what happened in it is over.
  void EndFrame() {
    wentDown_ = false;
    wentUp_ = false;
    horizontal_ = 0;
    scroll_ = 0;
  }

 private:
  Vec2 position_;
  bool held_ = false;
  bool wentDown_ = false;
  bool wentUp_ = false;
  float horizontal_ = 0;
  float scroll_ = 0;
  unsigned presses_ = 0;
};

}  // namespace th
