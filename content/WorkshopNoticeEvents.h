#pragma once
// The scene's events that run the workshop notice check: once when the home screen has started
// (after the workshop has set its buttons), whenever a home tab is pressed, and whenever the
// thunder balance changes on the home screen (a market gift, a completed advertisement), so that
// thunder arriving outside the workshop lights the dot and re-opens the purchases it pays for.
#include "platform/Component.h"

namespace th {

class WorkshopNoticeEvents : public Component {
 public:
  WorkshopNoticeEvents() : Component(kFrame) {}

  const char* ClassName() const override { return "WorkshopNoticeEvents"; }
  // After every other start-up step: the workshop's own refresh must not undo the check.
  int StartOrder() const override { return 100; }
  void Start() override;
  void Update() override;

 private:
  void Check();
  float lastThunder_ = 0;
};

}  // namespace th
