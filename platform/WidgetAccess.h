#pragma once
// One-line access to the parts of a widget object that game code changes most:
// its label text, its picture, its fill and whether it is shown. A missing
// widget or component is skipped, as a label left unassigned in the scene is.
#include <string>

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace th {

inline void SetText(GameObject* widget, const std::string& text) {
  if (!widget) return;
  if (auto* l = widget->GetComponent<Label>()) l->text = text;
}
inline void SetText(const Ref<GameObject>& widget, const std::string& text) { SetText(widget.get(), text); }

inline std::string TextOf(const Ref<GameObject>& widget) {
  if (!widget) return {};
  auto* l = widget->GetComponent<Label>();
  return l ? l->text : std::string();
}

inline void SetSprite(GameObject* widget, const std::string& sprite) {
  if (!widget) return;
  if (auto* i = widget->GetComponent<Image>()) i->sprite = sprite;
}
inline void SetSprite(const Ref<GameObject>& widget, const std::string& sprite) { SetSprite(widget.get(), sprite); }

inline void SetShown(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
inline void SetShown(const Ref<GameObject>& object, bool shown) { SetShown(object.get(), shown); }

inline Button* ButtonOf(const Ref<GameObject>& widget) { return widget ? widget->GetComponent<Button>() : nullptr; }
inline Image* ImageOf(const Ref<GameObject>& widget) { return widget ? widget->GetComponent<Image>() : nullptr; }
inline Label* LabelOf(const Ref<GameObject>& widget) { return widget ? widget->GetComponent<Label>() : nullptr; }

// Binds a button's click (adds a listener, as the scene's bindings do).
template <class Fn>
void Bind(const Ref<GameObject>& widget, Fn fn) {
  if (Button* b = ButtonOf(widget)) b->AddListener(std::move(fn));
}

}  // namespace th
