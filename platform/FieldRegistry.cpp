/*
 * Gives access to live objects by text names. A class is entered with a function that finds its
 * instance, its fields and operations are then attached through its C++ type, and callers read,
 * write or call them by name. An access goes from class name to member entry to live instance to
 * list element, and a failure at any of these stages throws a FieldError saying which part was
 * wrong. Mistakes in registration throw std::logic_error instead. A class must be entered before
 * its members, since they are filed under the name recorded for its type.
 */
#include "platform/FieldRegistry.h"

#include "platform/Log.h"

namespace th {

std::string FieldAddress::ToString() const {
  std::string s = className + "." + field;
  if (index) s += "[" + std::to_string(*index) + "]";
  return s;
}

// Both checks run before anything is stored, so a refused class leaves the two maps as they were.
// The maps must stay in step: one name per type and one type per name.
void FieldRegistry::AddClassEntry(const std::string& name, std::type_index type, std::function<void*()> locate) {
  if (classes_.count(name)) throw std::logic_error("class registered twice: " + name);
  if (namesByType_.count(type)) throw std::logic_error("one class under two names: " + name);
  ClassEntry& c = classes_[name];
  c.name = name;
  c.locate = std::move(locate);
  namesByType_.emplace(type, name);
}

const std::string& FieldRegistry::ClassNameOf(std::type_index type) const {
  auto it = namesByType_.find(type);
  if (it == namesByType_.end()) throw std::logic_error("register the class before its fields and operations");
  return it->second;
}

void FieldRegistry::AddFieldEntry(std::type_index type, const std::string& name,
                                  std::unique_ptr<field_detail::FieldAccess> access) {
  // The result of find is used without a check because ClassNameOf returns only names that
  // AddClassEntry also put into classes_.
  ClassEntry& c = classes_.find(ClassNameOf(type))->second;
  // Fields and operations of a class share one set of names, so a name means one thing and the
  // lookups can say when it was used as the wrong kind.
  if (c.fields.count(name) || c.operations.count(name))
    throw std::logic_error("name registered twice: " + c.name + "." + name);
  c.fields.emplace(name, std::move(access));
}

void FieldRegistry::AddOperationEntry(std::type_index type, const std::string& name, Operation op) {
  ClassEntry& c = classes_.find(ClassNameOf(type))->second;
  if (c.fields.count(name) || c.operations.count(name))
    throw std::logic_error("name registered twice: " + c.name + "." + name);
  c.operations.emplace(name, std::move(op));
}

std::vector<std::string> FieldRegistry::ClassNames() const {
  std::vector<std::string> names;
  for (const auto& entry : classes_) names.push_back(entry.first);
  return names;
}

std::vector<std::string> FieldRegistry::FieldNames(const std::string& className) const {
  std::vector<std::string> names;
  for (const auto& entry : FindClass(className).fields) names.push_back(entry.first);
  return names;
}

// False means a known class with no instance at the moment; an unknown class throws, unlike in
// HasField and HasOperation, which answer false.
bool FieldRegistry::IsLive(const std::string& className) const { return FindClass(className).locate() != nullptr; }

bool FieldRegistry::HasField(const std::string& className, const std::string& field) const {
  auto it = classes_.find(className);
  return it != classes_.end() && it->second.fields.count(field) != 0;
}

bool FieldRegistry::HasOperation(const std::string& className, const std::string& op) const {
  auto it = classes_.find(className);
  return it != classes_.end() && it->second.operations.count(op) != 0;
}

const FieldRegistry::ClassEntry& FieldRegistry::FindClass(const std::string& name) const {
  auto it = classes_.find(name);
  if (it == classes_.end()) throw FieldError("unknown class '" + name + "'");
  return it->second;
}

const field_detail::FieldAccess& FieldRegistry::FindField(const ClassEntry& c, const std::string& field) const {
  auto it = c.fields.find(field);
  if (it == c.fields.end()) {
    if (c.operations.count(field)) throw FieldError(c.name + "." + field + " is an operation, not a field");
    throw FieldError(c.name + " has no field '" + field + "'");
  }
  return *it->second;
}

// The instance is asked for anew at each access and not kept here, so a pointer from an earlier
// scene is not reused.
void* FieldRegistry::Locate(const ClassEntry& c) const {
  void* self = c.locate();
  if (!self) throw FieldError("no live " + c.name + " (is the scene loaded?)");
  return self;
}

// Turns the address into a position that is valid for this instance. A plain field must come
// without an index and gets 0; a list must come with one, below its current size: with 3 elements,
// 0 to 2 pass and 3 throws. It needs a located instance, because the size is read from it.
size_t FieldRegistry::ElementIndex(const field_detail::FieldAccess& f, void* self,
                                   const FieldAddress& a) const {
  if (!f.IsList()) {
    if (a.index) throw FieldError(a.className + "." + a.field + " is not a list");
    return 0;
  }
  size_t size = f.Size(self);
  if (!a.index)
    throw FieldError(a.className + "." + a.field + " is a list of " + std::to_string(size) +
                     "; name an element [i] or its .size");
  if (*a.index >= size)
    throw FieldError(a.ToString() + " is out of range: the list has " + std::to_string(size) + " elements");
  return *a.index;
}

std::string FieldRegistry::Read(const FieldAddress& a) const {
  const ClassEntry& c = FindClass(a.className);
  const auto& f = FindField(c, a.field);
  void* self = Locate(c);
  return f.Read(self, ElementIndex(f, self, a));
}

size_t FieldRegistry::Size(const std::string& className, const std::string& field) const {
  const ClassEntry& c = FindClass(className);
  const auto& f = FindField(c, field);
  // Checked before Locate, so a wrong kind of field is reported even when no instance is live.
  if (!f.IsList()) throw FieldError(className + "." + field + " is not a list");
  return f.Size(Locate(c));
}

void FieldRegistry::Write(const FieldAddress& a, std::string_view text) const {
  const ClassEntry& c = FindClass(a.className);
  const auto& f = FindField(c, a.field);
  if (f.HoldsObjects()) throw FieldError(a.ToString() + " holds an object and cannot be set by name");
  void* self = Locate(c);
  size_t index = ElementIndex(f, self, a);
  const auto written = f.Write(self, index, text);
  if (written == field_detail::FieldAccess::Written::Refused)
    throw FieldError(a.ToString() + " expects " + f.Expected() + ", not '" + std::string(text) + "'");
  if (written == field_detail::FieldAccess::Written::BroughtIntoRange)
    Log::Write("field: " + a.ToString() + " given " + std::string(text) + ", out of range: using " +
               f.Read(self, index));
}

bool FieldRegistry::HoldsObjects(const std::string& className, const std::string& field) const {
  return FindField(FindClass(className), field).HoldsObjects();
}

GameObject* FieldRegistry::Object(const FieldAddress& a) const {
  const ClassEntry& c = FindClass(a.className);
  const auto& f = FindField(c, a.field);
  if (!f.HoldsObjects()) throw FieldError(a.ToString() + " does not hold an object");
  void* self = Locate(c);
  return f.Object(self, ElementIndex(f, self, a));
}

const FieldRegistry::Operation& FieldRegistry::FindOperation(const ClassEntry& c, const std::string& op,
                                                             size_t argumentCount) const {
  auto it = c.operations.find(op);
  if (it == c.operations.end()) {
    if (c.fields.count(op)) throw FieldError(c.name + "." + op + " is a field, not an operation");
    throw FieldError(c.name + " has no operation '" + op + "'");
  }
  const Operation& o = it->second;
  if (argumentCount != o.parameters.size()) {
    std::string signature;
    for (const char* p : o.parameters) signature += (signature.empty() ? "" : ", ") + std::string(p);
    // With two parameters a and b and one argument given, the message ends in "takes 2 arguments
    // (a, b), not 1".
    throw FieldError(c.name + "." + op + " takes " + std::to_string(o.parameters.size()) + " argument" +
                     (o.parameters.size() == 1 ? "" : "s") + " (" + signature + "), not " +
                     std::to_string(argumentCount));
  }
  return o;
}

void FieldRegistry::CheckField(const std::string& className, const std::string& field) const {
  // Called only for its exceptions; no live instance is needed, so names can be checked ahead of
  // use.
  FindField(FindClass(className), field);
}

void FieldRegistry::CheckOperation(const std::string& className, const std::string& op,
                                   size_t argumentCount) const {
  FindOperation(FindClass(className), op, argumentCount);
}

bool FieldRegistry::IsList(const std::string& className, const std::string& field) const {
  return FindField(FindClass(className), field).IsList();
}

std::optional<std::string> FieldRegistry::Call(const std::string& className, const std::string& op,
                                               const std::vector<std::string>& args) const {
  const ClassEntry& c = FindClass(className);
  const Operation& o = FindOperation(c, op, args.size());
  // Marks this registry as the calling one while the operation runs. The destructor puts the
  // former value back, also when the operation throws, so nested calls unwind in order.
  struct Calling {
    const FieldRegistry* before;
    explicit Calling(const FieldRegistry* now) : before(calling_) { calling_ = now; }
    ~Calling() { calling_ = before; }
  } calling(this);
  return o.invoke(Locate(c), args);
}

// Resolves the text of an object argument. "Tower.slots[2]" splits at the first dot into "Tower"
// and "slots[2]"; the bracket is at 5 of 8 characters, so one digit, "2", is cut out and the field
// shrinks to "slots". The word "none" gives a null object.
GameObject* FieldRegistry::ObjectArgument(const std::string& what, size_t position, const std::string& text) const {
  if (text == "none") return nullptr;
  // Class.field or Class.field[i]: the object the field holds.
  FieldAddress a;
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0) BadArgument(what, position, "object", text);
  a.className = text.substr(0, dot);
  std::string rest = text.substr(dot + 1);
  const size_t open = rest.find('[');
  if (open != std::string::npos) {
    // The size test demands at least one character between the brackets: "slots[]" has 7
    // characters, fewer than 5 + 3.
    if (rest.back() != ']' || rest.size() < open + 3) BadArgument(what, position, "object", text);
    const std::string digits = rest.substr(open + 1, rest.size() - open - 2);
    int32_t index = 0;
    // Negative numbers are refused before the cast, which would turn -1 into a huge index.
    if (!ParseInt32(digits, index) || index < 0) BadArgument(what, position, "object", text);
    a.index = static_cast<size_t>(index);
    rest.resize(open);
  }
  // Catches a missing field name, as in "Tower." or "Tower.[2]".
  if (rest.empty()) BadArgument(what, position, "object", text);
  a.field = rest;
  return Object(a);
}

// Always throws, so callers carry on after it without a return of their own.
void FieldRegistry::BadArgument(const std::string& what, size_t position, const char* type,
                                const std::string& text) {
  throw FieldError("argument " + std::to_string(position) + " of " + what + " (" + type + ") cannot be '" +
                   text + "'");
}

}  // namespace th
