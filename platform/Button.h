#pragma once
// A button: click listeners run when a press is released on it, only while it
// is interactable and shown.
#include <functional>
#include <vector>

#include "platform/Component.h"

namespace th {

class Button final : public Component {
 public:
  bool interactable = true;

  const char* ClassName() const override { return "Button"; }
  void AddListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick_.clear(); }
  size_t ListenerCount() const { return onClick_.size(); }
  // Runs the listeners (a copy, so a listener may rebind the button).
  void Click();

 private:
  std::vector<std::function<void()>> onClick_;
};

}  // namespace th
