/*
 * Turns script text into commands and carries them out on the game that the host refers to. Run
 * parses the text, passes every command through Check, and then through Execute, whose switch
 * hands most verbs to a helper of their own. Problems travel as exceptions: a FieldError from the
 * registry becomes a ScriptError with the command's line and text, and Run turns that into one
 * error line and a status. Answers leave through Emit, except events, which PrintEvents writes
 * itself while eventsPrinted_ remembers how far it got.
 */
#include "app/ScriptRunner.h"

#include <optional>
#include <ostream>

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Screen.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputLog.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/ValueFormat.h"

namespace th {
namespace {

using Verb = ScriptCommand::Verb;

// Verbs whose target is a field holding a widget. Both taps are left out: they aim at a point or
// an object's name, so there is no field to check.
bool IsWidgetVerb(Verb v) { return v == Verb::Press || v == Verb::Down || v == Verb::Up || v == Verb::Exit; }

// The first shown object of that name, depth first from the roots.
GameObject* FindShown(GameObject* o, const std::string& name) {
  // A hidden or destroyed object hides its whole subtree. Because the descent starts at a root,
  // testing each object's own switch on the way down covers its ancestors too.
  if (!o->activeSelf() || o->destroyed()) return nullptr;
  if (o->name == name) return o;
  for (GameObject* child : o->children()) {
    if (GameObject* found = FindShown(child, name)) return found;
  }
  return nullptr;
}

// Shown objects of that name at and below o.
int64_t CountShown(GameObject* o, const std::string& name) {
  if (!o->activeSelf() || o->destroyed()) return 0;
  int64_t n = o->name == name ? 1 : 0;
  // A match does not end the descent: a shown object with two shown children of the same name
  // counts as 3.
  for (GameObject* child : o->children()) n += CountShown(child, name);
  return n;
}

// A command that changes the game by name is an input of the session: a running recording notes
// it once it has been carried out (one that failed changed nothing).
template <class Run>
void Noted(const ScriptCommand& c, Run run) {
  InputLog::Scope input;
  run();
  // If run throws, control never gets here, which is what keeps a failed command out of the
  // recording.
  if (InputLog* log = input.recorder()) log->Command(c.text);
}

std::string FormatEventValue(const EventValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int32_t>(&v)) return FormatInt(*i);
  if (const auto* b = std::get_if<bool>(&v)) return FormatBool(*b);
  // Float is what remains after the three tests. A type added to EventValue needs its own test
  // above, or std::get throws std::bad_variant_access.
  return FormatFloat(std::get<float>(v));
}

}  // namespace

// The host is held by value, but its members are references and pointers, so the loop, save,
// registry, input and output stream must outlive the runner.
ScriptRunner::ScriptRunner(ScriptHost host, std::ostream& out) : host_(std::move(host)), out_(out) {}

void ScriptRunner::Fail(const ScriptCommand& c, const std::string& problem) {
  throw ScriptError(c.line, c.text, problem);
}

int ScriptRunner::Run(std::string_view script, std::ostream& err, const ScriptLimits& limits) {
  try {
    std::vector<ScriptCommand> commands = ParseScript(script, limits);
    for (const ScriptCommand& c : commands) Check(c);
    // A command can still fail here on the state of the game, such as a widget that is none. The
    // effects and output of the commands before it then stay.
    for (const ScriptCommand& c : commands) Execute(c);
    return 0;
  } catch (const ScriptError& e) {
    err << "line " << e.line() << ": " << e.what() << ": " << e.text() << "\n";
    return kScriptFailed;
  }
}

// Looks at the registry and at which optional parts of the host are set, not at the scene, so a
// script can be checked before its own load command has run.
void ScriptRunner::Check(const ScriptCommand& c) const {
  const FieldRegistry& r = host_.fields;
  const FieldAddress& a = c.target.field;
  try {
    if (c.verb == Verb::Set || c.verb == Verb::Print || IsWidgetVerb(c.verb)) {
      r.CheckField(a.className, a.field);
      if (a.index && !r.IsList(a.className, a.field)) Fail(c, a.className + "." + a.field + " is not a list");
    }
    switch (c.verb) {
      case Verb::Set:
        if (r.HoldsObjects(a.className, a.field)) Fail(c, a.ToString() + " holds an object and cannot be set by name");
        break;
      case Verb::Print:
        if (c.target.query == Query::Size && !r.IsList(a.className, a.field))
          Fail(c, a.className + "." + a.field + " is not a list");
        if (c.target.IsWidgetQuery() && !r.HoldsObjects(a.className, a.field))
          Fail(c, a.className + "." + a.field + " is not a widget");
        break;
      // For a call, the address's field part carries the operation's name, and the number of
      // arguments is checked with it.
      case Verb::Call: r.CheckOperation(a.className, a.field, c.args.size()); break;
      case Verb::Press:
      case Verb::Down:
      case Verb::Up:
      case Verb::Exit:
        if (!r.HoldsObjects(a.className, a.field)) Fail(c, a.className + "." + a.field + " is not a widget");
        break;
      case Verb::Ads:
        if (!host_.ads) Fail(c, "this program has no simulated advertisement provider");
        if (c.ad == ScriptCommand::AdAnswer::Seconds && !host_.adSeconds) {
          Fail(c, "this program cannot set the advertisements' length");
        }
        break;
      case Verb::PrintEvents:
        if (!host_.events) Fail(c, "this program keeps no analytics events");
        break;
      // The other verbs name no field or operation; what can go wrong with them shows only in
      // Execute.
      default: break;
    }
  } catch (const FieldError& e) {
    Fail(c, e.what());
  }
}

void ScriptRunner::RunLine(std::string_view line) {
  const std::optional<ScriptCommand> c = ParseScriptLine(line, 1);
  if (!c) return;
  Check(*c);
  Execute(*c);
}

void ScriptRunner::Execute(const ScriptCommand& c) {
  try {
    switch (c.verb) {
      case Verb::Load:
      case Verb::Reload: Load(c); break;
      case Verb::SaveSet: SaveSet(c); break;
      case Verb::PrintSave: PrintSave(c); break;
      case Verb::Steps: host_.loop.RunFixedSteps(c.steps); break;
      case Verb::Advance: host_.loop.Advance(c.seconds); break;
      case Verb::Set: Noted(c, [&] { host_.fields.Write(c.target.field, c.value); }); break;
      case Verb::Print: Print(c); break;
      case Verb::Call:
        Noted(c, [&] { host_.fields.Call(c.target.field.className, c.target.field.field, c.args); });
        break;
      case Verb::Press:
      case Verb::Down:
      case Verb::Up:
      case Verb::Exit: Input(c); break;
      case Verb::Tap: Tap(c, c.point); break;
      case Verb::TapObject: TapObject(c); break;
      case Verb::PrintCount: PrintCount(c); break;
      case Verb::Ads:
        // Asked again although Check did, because Execute is public and can be given an unchecked
        // command. Calling an empty std::function would throw std::bad_function_call, which Run
        // does not catch.
        if (!host_.ads) Fail(c, "this program has no simulated advertisement provider");
        if (c.ad == ScriptCommand::AdAnswer::Seconds) {
          if (!host_.adSeconds) Fail(c, "this program cannot set the advertisements' length");
          host_.adSeconds(c.seconds);
        } else {
          host_.ads(c.ad);
        }
        break;
      case Verb::PrintEvents: PrintEvents(c); break;
    }
  } catch (const FieldError& e) {
    // A name that passed Check can still be refused here, for instance when the scene has no
    // object of that class yet.
    Fail(c, e.what());
  }
}

void ScriptRunner::Load(const ScriptCommand& c) {
  if (!host_.loop.LoadScene(host_.sceneName)) Fail(c, "there is no scene '" + host_.sceneName + "'");
}

void ScriptRunner::SaveSet(const ScriptCommand& c) {
  if (c.saveType == ScriptCommand::SaveType::Int) {
    int32_t v = 0;
    ParseInt32(c.value, v);
    host_.save.SetInt(c.key, v);
    // Recorded as a key with its parsed, typed value, not as command text the way Noted does it.
    if (InputLog* log = InputLog::Scope().recorder()) log->SaveSet(c.key, SaveValue::Int(v));
  } else {
    float v = 0;
    ParseFloat(c.value, v);
    host_.save.SetFloat(c.key, v);
    if (InputLog* log = InputLog::Scope().recorder()) log->SaveSet(c.key, SaveValue::Float(v));
  }
}

void ScriptRunner::PrintSave(const ScriptCommand& c) {
  if (c.saveType == ScriptCommand::SaveType::Int) {
    Emit(c.name, FormatInt(host_.save.GetInt(c.key)));
  } else {
    Emit(c.name, FormatFloat(host_.save.GetFloat(c.key)));
  }
}

void ScriptRunner::Print(const ScriptCommand& c) {
  const ScriptTarget& t = c.target;
  switch (t.query) {
    case Query::Value: Emit(c.name, host_.fields.Read(t.field)); break;
    case Query::Size: Emit(c.name, FormatInt(static_cast<int64_t>(host_.fields.Size(t.field.className, t.field.field)))); break;
    // Every query other than value and size is about a widget, so the object is resolved first and
    // a missing one stops the script.
    default: PrintWidget(c, Widget(c)); break;
  }
}

void ScriptRunner::PrintWidget(const ScriptCommand& c, GameObject* w) {
  switch (c.target.query) {
    case Query::Text: {
      auto* label = w->GetComponent<Label>();
      // Fail does not return, so the component is non-null below; the button and image branches
      // rely on the same.
      if (!label) Fail(c, "widget '" + w->name + "' has no text");
      Emit(c.name, label->text);
      break;
    }
    // Shown is the object's own switch, visible also needs every ancestor switched on: a button
    // left on inside a hidden panel is shown but not visible.
    case Query::Shown: Emit(c.name, FormatBool(w->activeSelf())); break;
    case Query::Visible: Emit(c.name, FormatBool(w->activeInHierarchy())); break;
    case Query::Interactable: {
      auto* button = w->GetComponent<Button>();
      if (!button) Fail(c, "widget '" + w->name + "' is not a button");
      Emit(c.name, FormatBool(button->interactable));
      break;
    }
    case Query::Fill: {
      auto* image = w->GetComponent<Image>();
      if (!image) Fail(c, "widget '" + w->name + "' has no image");
      Emit(c.name, FormatFloat(image->fillAmount));
      break;
    }
    // The image wins when a widget has both, so the label's colour is printed only for a widget
    // without an image.
    case Query::Color: {
      // A picture's tint, or a label's text colour.
      if (auto* image = w->GetComponent<Image>()) {
        Emit(c.name, FormatColor(image->color));
      } else if (auto* label = w->GetComponent<Label>()) {
        Emit(c.name, FormatColor(label->color));
      } else {
        Fail(c, "widget '" + w->name + "' has neither an image nor a text");
      }
      break;
    }
    default: break;
  }
}

GameObject* ScriptRunner::Widget(const ScriptCommand& c) const {
  const ScriptTarget& t = c.target;
  GameObject* w = host_.fields.Object(t.field);
  if (!w) Fail(c, t.field.ToString() + " is none");
  std::string path = t.field.ToString();
  for (int child : t.children) {
    GameObject* next = w->GetChild(child);
    if (!next)
      Fail(c, path + " ('" + w->name + "') has no child " + std::to_string(child) + " (it has " +
                  std::to_string(w->childCount()) + ")");
    // Extended only after the step succeeded, so a failure names the deepest object reached: with
    // children 1 and 4, a missing 4 is reported against "FIELD/1".
    path += "/" + std::to_string(child);
    w = next;
  }
  return w;
}

// Whether the widget took the input is not looked at, so an ignored press lets the script go on,
// while a widget that cannot be found stops it.
void ScriptRunner::Input(const ScriptCommand& c) {
  GameObject* w = Widget(c);
  // A hidden or non-interactable widget ignores the finger, as on a phone.
  switch (c.verb) {
    case Verb::Press: host_.input.Press(w); break;
    case Verb::Down: host_.input.PointerDown(w); break;
    case Verb::Up: host_.input.PointerUp(w); break;
    case Verb::Exit: host_.input.PointerExit(w); break;
    default: break;
  }
}

void ScriptRunner::Tap(const ScriptCommand& c, Vec2 point) {
  Scene* scene = host_.loop.scene();
  if (!scene) Fail(c, "no scene is loaded");
  // Widgets get the finger first, and a tap they take does not reach the world as well.
  if (host_.input.TapAt(*scene, point)) return;
  // Nothing on the screen took it: the finger touches the world, down and up
  // within the coming frame.
  if (!host_.pointer) return;
  host_.pointer->Down(point);
  host_.pointer->Up(point);
}

// Ends in Tap, so a widget lying over the object takes the finger instead of it.
void ScriptRunner::TapObject(const ScriptCommand& c) {
  Scene* scene = host_.loop.scene();
  if (!scene) Fail(c, "no scene is loaded");
  Camera* camera = scene->mainCamera();
  if (!camera) Fail(c, "the scene has no main camera");
  GameObject* target = nullptr;
  for (GameObject* root : scene->roots()) {
    // The first match in root order decides: if it is off the screen the command fails, even when
    // another object of that name is in view.
    if ((target = FindShown(root, c.name))) break;
  }
  if (!target) Fail(c, "no shown object is named '" + c.name + "'");
  Vec3 p = camera->WorldToScreenPoint(target->position());
  // Depth matters as well as x and y: a point behind the camera can still project to coordinates
  // inside the screen.
  if (p.z <= 0 || !Screen::InView(p.x, p.y))
    Fail(c, "'" + c.name + "' is not on the screen");
  Tap(c, {p.x, p.y});
}

// No match prints zero and is not a failure, unlike in TapObject.
void ScriptRunner::PrintCount(const ScriptCommand& c) {
  Scene* scene = host_.loop.scene();
  if (!scene) Fail(c, "no scene is loaded");
  int64_t n = 0;
  for (GameObject* root : scene->roots()) n += CountShown(root, c.name);
  Emit(c.name, FormatInt(n));
}

// Relies on Check having refused the command when the host has no event sink.
void ScriptRunner::PrintEvents(const ScriptCommand& c) {
  const std::deque<ReportedEvent>& log = host_.events->log();
  // With 5 printed and 9 at the front, 6 to 8 are gone: 9 - 5 - 1 = 3. The test adds to
  // eventsPrinted_ because an unsigned subtraction would wrap when the front was already printed.
  if (!log.empty() && log.front().sequence > eventsPrinted_ + 1)
    Fail(c, "events were lost from the log before they were printed (" +
                FormatInt(static_cast<int64_t>(log.front().sequence - eventsPrinted_ - 1)) +
                " of them); print them more often");
  for (const ReportedEvent& e : log) {
    // The log still holds events printed earlier: with 5 printed and 4 to 7 in the log, only 6 and
    // 7 are written.
    if (e.sequence <= eventsPrinted_) continue;
    std::string line = "event " + e.name;
    for (const auto& [key, value] : e.params) line += " " + key + "=" + FormatEventValue(value);
    out_ << line << std::endl;
    eventsPrinted_ = e.sequence;
  }
}

void ScriptRunner::Emit(const std::string& name, const std::string& value) {
  // std::endl flushes, so answers are already out when a later command fails.
  out_ << name << " = " << value << std::endl;
}

}  // namespace th
