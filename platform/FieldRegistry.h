#pragma once
// The registry through which scenario scripts, tests and tools read and write
// the managers' fields and call their operations by name ("GameManager.coinAmount",
// "CardManager.cardActiveStatus[7]", "GameManager.GiveCoin 1000"). A class is
// registered with a locator that finds its live object (an instance slot, or the
// one component of its kind in the current scene); each field and operation then
// takes one line:
//
//   TH_CLASS(r, GameManager);                  // through GameManager::instance
//   TH_SCENE_CLASS(r, loop, PlayerHealth);     // the scene's one PlayerHealth
//   TH_FIELD(r, GameManager, coinAmount);      // type deduced from the member
//   TH_OP(r, GameManager, GiveCoin);           // parameters deduced likewise
//
// Field types: bool, int32, float, double, std::string, Color, enums (as their
// integer), std::vector of those (element [i] and .size), and object-holding
// types: Ref<GameObject>, GameObject*, Ref<SomeComponent>, SomeComponent*
// and std::vector of them. Object fields print as the object's name or "none",
// name widgets for input and widget queries, and cannot be written by name.
// Operation parameters: int, float, double, bool, std::string, and objects
// (GameObject*, Ref<GameObject>) written as the field that holds them
// ("UpgradeWorkshopPanel.unlockAtkItemObject", "GameManager.orbObjects[2]") or
// "none". Any other type is refused at compile time. A timed routine registered
// with TH_ROUTINE starts on its object when called; a class-wide function
// registered with TH_STATIC_OP is called through its class like any operation.
// Names as scripts write them are part of the game's public interface (bug
// reports rely on them): add names, never rename.
//
// Lookups that fail (unknown class, field or operation, no live object, index
// out of range, a value that does not parse) throw FieldError with a message
// naming what was asked; mistakes in registration throw std::logic_error.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameLoop.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/StoredRange.h"
#include "platform/ValueFormat.h"

namespace th {

class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A field as scripts name it: Class.field or Class.field[index].
struct FieldAddress {
  std::string className;
  std::string field;
  std::optional<size_t> index;
  // "Class.field" or "Class.field[i]", for messages.
  std::string ToString() const;
};

namespace field_detail {

// How one value of type V is written, read and (for objects) resolved.
// Unsupported types leave `supported` false and are refused at registration.
template <class V, class = void>
struct ValueTraits {
  static constexpr bool supported = false;
};

template <>
struct ValueTraits<bool> {
  static constexpr bool supported = true, isObject = false;
  static constexpr const char* kExpected = "true or false";
  static std::string Format(bool v) { return FormatBool(v); }
  static bool Parse(std::string_view s, bool& v) { return ParseBool(s, v); }
};
template <>
struct ValueTraits<int32_t> {
  static constexpr bool supported = true, isObject = false;
  static constexpr const char* kExpected = "a whole number";
  static std::string Format(int32_t v) { return FormatInt(v); }
  static bool Parse(std::string_view s, int32_t& v) { return ParseInt32(s, v); }
};
template <>
struct ValueTraits<float> {
  static constexpr bool supported = true, isObject = false;
  static constexpr const char* kExpected = "a number";
  static std::string Format(float v) { return FormatFloat(v); }
  static bool Parse(std::string_view s, float& v) { return ParseFloat(s, v); }
};
template <>
struct ValueTraits<double> {
  static constexpr bool supported = true, isObject = false;
  static constexpr const char* kExpected = "a number";
  static std::string Format(double v) { return FormatDouble(v); }
  static bool Parse(std::string_view s, double& v) { return ParseDouble(s, v); }
};
template <>
struct ValueTraits<std::string> {
  static constexpr bool supported = true, isObject = false;
  static constexpr const char* kExpected = "a text";
  static std::string Format(const std::string& v) { return v; }
  static bool Parse(std::string_view s, std::string& v) {
    v.assign(s);
    return true;
  }
};
template <>
struct ValueTraits<Color> {
  static constexpr bool supported = true, isObject = false;
  static constexpr const char* kExpected = "a colour r, g, b, a";
  static std::string Format(const Color& v) { return FormatColor(v); }
  static bool Parse(std::string_view s, Color& v) { return ParseColor(s, v); }
};
// Enums read and write as their integer.
template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr bool supported = true, isObject = false;
  static constexpr const char* kExpected = "a whole number";
  static std::string Format(E v) { return FormatInt(static_cast<int64_t>(v)); }
  static bool Parse(std::string_view s, E& v) {
    int64_t i;
    if (!ParseInt64(s, i)) return false;
    v = static_cast<E>(i);
    return true;
  }
};

// Objects and components: printed by the object's name, resolved to the object.
template <class C>
GameObject* ObjectOf(C* p) {
  if (!p) return nullptr;
  if constexpr (std::is_base_of_v<GameObject, C>) {
    return p;
  } else {
    return p->gameObject();
  }
}
template <class C>
struct ObjectTraits {
  static constexpr bool supported = true, isObject = true;
  static std::string Format(C* p) {
    GameObject* o = ObjectOf(p);
    return o ? o->name : "none";
  }
};
template <class C>
constexpr bool kObjectClass = std::is_base_of_v<GameObject, C> || std::is_base_of_v<Component, C>;

template <class C>
struct ValueTraits<Ref<C>, std::enable_if_t<kObjectClass<C>>> : ObjectTraits<C> {
  static C* Get(const Ref<C>& r) { return r.get(); }
};
template <class C>
struct ValueTraits<C*, std::enable_if_t<kObjectClass<C>>> : ObjectTraits<C> {
  // A raw pointer cannot tell that its target is gone; managers that keep
  // references to objects that may die hold handles instead.
  static C* Get(C* p) { return p; }
};

// A list field's element type; a single field is its own element.
template <class V>
struct IsVector : std::false_type {
  using Element = V;
};
template <class V, class A>
struct IsVector<std::vector<V, A>> : std::true_type {
  using Element = V;
};

template <class M>
constexpr bool IsSupportedField() {
  return ValueTraits<typename IsVector<M>::Element>::supported;
}

// One registered field, type-erased: self is the object the class locator found.
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual bool IsList() const = 0;
  virtual bool HoldsObjects() const = 0;
  virtual const char* Expected() const = 0;  // what a written value must look like
  // Single fields (index ignored) and list elements (index checked by the caller).
  virtual size_t Size(void* self) const = 0;
  virtual std::string Read(void* self, size_t index) const = 0;
  enum class Written { Refused, AsGiven, BroughtIntoRange };
  virtual Written Write(void* self, size_t index, std::string_view text) const = 0;
  virtual GameObject* Object(void* self, size_t index) const = 0;
};

template <class T, class B, class M>
class MemberAccess final : public FieldAccess {
  using List = IsVector<M>;
  using Element = typename List::Element;

 public:
  explicit MemberAccess(M B::*member) : member_(member) {}
  // A field with a range: a written value outside it is brought to the nearest end, as a stored
  // value is when the game reads it (platform/StoredRange.h).
  MemberAccess(M B::*member, Element low, Element high) : member_(member), low_(low), high_(high), ranged_(true) {}

  bool IsList() const override { return List::value; }
  bool HoldsObjects() const override { return Traits::isObject; }
  const char* Expected() const override {
    if constexpr (Traits::isObject) {
      return "";
    } else {
      return Traits::kExpected;
    }
  }
  size_t Size(void* self) const override {
    if constexpr (List::value) {
      return Value(self).size();
    } else {
      return 1;
    }
  }
  std::string Read(void* self, size_t index) const override {
    if constexpr (Traits::isObject) {
      return Traits::Format(Traits::Get(ElementAt(self, index)));
    } else {
      return Traits::Format(static_cast<Element>(ElementAt(self, index)));
    }
  }
  Written Write(void* self, size_t index, std::string_view text) const override {
    if constexpr (Traits::isObject) {
      return Written::Refused;
    } else {
      Element v{};
      if (!Traits::Parse(text, v)) return Written::Refused;
      Written how = Written::AsGiven;
      if constexpr (std::is_arithmetic_v<Element> && !std::is_same_v<Element, bool>) {
        if (ranged_) {
          const Element used = NearestInRange(v, low_, high_);
          if (used != v) how = Written::BroughtIntoRange;
          v = used;
        }
      }
      if constexpr (List::value) {
        Value(self)[index] = v;
      } else {
        Value(self) = v;
      }
      return how;
    }
  }
  GameObject* Object(void* self, size_t index) const override {
    if constexpr (Traits::isObject) {
      return ObjectOf(Traits::Get(ElementAt(self, index)));
    } else {
      return nullptr;
    }
  }

 private:
  using Traits = ValueTraits<Element>;
  M& Value(void* self) const { return static_cast<T*>(self)->*member_; }
  decltype(auto) ElementAt(void* self, size_t index) const {
    if constexpr (List::value) {
      return Value(self)[index];
    } else {
      return (Value(self));
    }
  }

  M B::*member_;
  Element low_{}, high_{};
  bool ranged_ = false;
};

template <class A>
constexpr bool kObjectParameter = std::is_same_v<A, GameObject*> || std::is_same_v<A, Ref<GameObject>>;

template <class A>
constexpr bool kOperationParameter =
    std::is_same_v<A, int> || std::is_same_v<A, float> || std::is_same_v<A, double> ||
    std::is_same_v<A, bool> || std::is_same_v<A, std::string> || kObjectParameter<A>;

template <class A>
const char* ParameterName() {
  if constexpr (kObjectParameter<A>) return "object";
  if constexpr (std::is_same_v<A, int>) return "int";
  if constexpr (std::is_same_v<A, float>) return "float";
  if constexpr (std::is_same_v<A, double>) return "double";
  if constexpr (std::is_same_v<A, bool>) return "bool";
  if constexpr (std::is_same_v<A, std::string>) return "string";
}

}  // namespace field_detail

class FieldRegistry {
 public:
  // An operation's call: the object, then its arguments as written. Returns the
  // result in the value format, or nothing for void operations.
  using Invoker = std::function<std::optional<std::string>(void* self, const std::vector<std::string>& args)>;

  // Registers a class under its script name. locate() returns the live object or
  // nullptr when there is none (before a load, after an unload).
  template <class T, class Locate>
  void AddClass(const std::string& name, Locate locate) {
    AddClassEntry(name, std::type_index(typeid(T)),
                  [locate]() -> void* { return static_cast<T*>(locate()); });
  }

  template <class T, class B, class M>
  void AddField(const std::string& name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>, "the field must belong to the class or a base of it");
    static_assert(field_detail::IsSupportedField<M>(),
                  "field type not supported: bool, int32, float, double, std::string, Color, enums, "
                  "Ref<GameObject>, GameObject*, Ref<Component>, or a std::vector of one of these");
    AddFieldEntry(std::type_index(typeid(T)), name,
                  std::make_unique<field_detail::MemberAccess<T, B, M>>(member));
  }

  // A number field (or list of numbers) that holds only [low, high]: a script, a replayed log or
  // a tool that writes a value outside it gets the nearest end instead, and a log line says so.
  template <class T, class B, class M, class V>
  void AddField(const std::string& name, M B::*member, V low, V high) {
    static_assert(std::is_base_of_v<B, T>, "the field must belong to the class or a base of it");
    using Element = typename field_detail::IsVector<M>::Element;
    static_assert(std::is_arithmetic_v<Element> && !std::is_same_v<Element, bool>,
                  "only a number field has a range");
    if (!(static_cast<Element>(low) <= static_cast<Element>(high)))
      throw std::logic_error("empty range for field " + name);
    AddFieldEntry(std::type_index(typeid(T)), name,
                  std::make_unique<field_detail::MemberAccess<T, B, M>>(member, static_cast<Element>(low),
                                                                        static_cast<Element>(high)));
  }

  template <class T, class B, class R, class... A>
  void AddOperation(const std::string& name, R (B::*fn)(A...)) {
    AddOperationImpl<T, B, R, A...>(name, [fn](T* self, auto&&... a) { return (self->*fn)(a...); });
  }
  template <class T, class B, class R, class... A>
  void AddOperation(const std::string& name, R (B::*fn)(A...) const) {
    AddOperationImpl<T, B, R, A...>(name, [fn](T* self, auto&&... a) { return (self->*fn)(a...); });
  }

  // A timed routine: calling it starts it on the object, as the game starts it.
  template <class T, class B, class... A>
  void AddRoutine(const std::string& name, Routine (B::*fn)(A...)) {
    AddOperationImpl<T, B, void, A...>(name, [fn](T* self, auto&&... a) { self->StartRoutine((self->*fn)(a...)); });
  }
  // A class-wide function, called through the class's name.
  template <class T, class R, class... A>
  void AddStaticOperation(const std::string& name, R (*fn)(A...)) {
    AddOperationImpl<T, T, R, A...>(name, [fn](T*, auto&&... a) { return fn(a...); });
  }

  bool HasClass(const std::string& name) const { return classes_.count(name) != 0; }
  // Every registered class, and every field of one, in name order: for digests of the whole
  // state and for tools that list what can be named.
  std::vector<std::string> ClassNames() const;
  std::vector<std::string> FieldNames(const std::string& className) const;
  // Whether the class has a live object now (its fields can be read).
  bool IsLive(const std::string& className) const;
  bool HasField(const std::string& className, const std::string& field) const;
  bool HasOperation(const std::string& className, const std::string& op) const;

  // Throw the FieldError a lookup would, without needing a live object: for
  // checking a whole script before it runs.
  void CheckField(const std::string& className, const std::string& field) const;
  void CheckOperation(const std::string& className, const std::string& op, size_t argumentCount) const;
  bool IsList(const std::string& className, const std::string& field) const;

  // The value of a field or list element, in the value format.
  std::string Read(const FieldAddress& address) const;
  // The number of elements of a list field.
  size_t Size(const std::string& className, const std::string& field) const;
  // Writes a field or list element from its text form.
  void Write(const FieldAddress& address, std::string_view text) const;
  // Whether a field holds objects (so it can name a widget).
  bool HoldsObjects(const std::string& className, const std::string& field) const;
  // The object a field or list element holds; nullptr when it reads as none.
  GameObject* Object(const FieldAddress& address) const;
  // Calls an operation with arguments as written; its result if it returns one.
  std::optional<std::string> Call(const std::string& className, const std::string& op,
                                  const std::vector<std::string>& args) const;

 private:
  struct Operation {
    std::vector<const char*> parameters;  // type names, for messages
    Invoker invoke;
  };
  struct ClassEntry {
    std::string name;
    std::function<void*()> locate;
    std::map<std::string, std::unique_ptr<field_detail::FieldAccess>, std::less<>> fields;
    std::map<std::string, Operation, std::less<>> operations;
  };

  void AddClassEntry(const std::string& name, std::type_index type, std::function<void*()> locate);
  void AddFieldEntry(std::type_index type, const std::string& name,
                     std::unique_ptr<field_detail::FieldAccess> access);
  void AddOperationEntry(std::type_index type, const std::string& name, Operation op);

  const ClassEntry& FindClass(const std::string& name) const;
  const field_detail::FieldAccess& FindField(const ClassEntry& c, const std::string& field) const;
  const Operation& FindOperation(const ClassEntry& c, const std::string& op, size_t argumentCount) const;
  void* Locate(const ClassEntry& c) const;
  // The element index a field address names, checked against the field's shape.
  size_t ElementIndex(const field_detail::FieldAccess& f, void* self, const FieldAddress& address) const;

  [[noreturn]] static void BadArgument(const std::string& what, size_t position, const char* type,
                                       const std::string& text);

  // The registry whose Call is running: object arguments are looked up through it.
  static inline thread_local const FieldRegistry* calling_ = nullptr;
  GameObject* ObjectArgument(const std::string& what, size_t position, const std::string& text) const;

  template <class A>
  static A ParseArgument(const std::string& what, size_t position, const std::string& text) {
    if constexpr (std::is_same_v<A, std::string>) {
      return text;
    } else if constexpr (field_detail::kObjectParameter<A>) {
      if (!calling_) BadArgument(what, position, "object", text);
      return A(calling_->ObjectArgument(what, position, text));
    } else {
      using Parsed = std::conditional_t<std::is_same_v<A, int>, int32_t, A>;
      Parsed v{};
      if (!field_detail::ValueTraits<Parsed>::Parse(text, v))
        BadArgument(what, position, field_detail::ParameterName<A>(), text);
      return v;
    }
  }

  template <class T, class B, class R, class... A, class Fn>
  void AddOperationImpl(const std::string& name, Fn fn) {
    static_assert(std::is_base_of_v<B, T>, "the operation must belong to the class or a base of it");
    static_assert((field_detail::kOperationParameter<std::decay_t<A>> && ...),
                  "operation parameters must be int, float, double, bool or std::string");
    Operation op;
    op.parameters = {field_detail::ParameterName<std::decay_t<A>>()...};
    std::string what = ClassNameOf(std::type_index(typeid(T))) + "." + name;
    op.invoke = [fn, what](void* self, const std::vector<std::string>& args) -> std::optional<std::string> {
      return Invoke<T, R, std::decay_t<A>...>(fn, static_cast<T*>(self), what, args,
                                              std::index_sequence_for<A...>{});
    };
    AddOperationEntry(std::type_index(typeid(T)), name, std::move(op));
  }

  template <class T, class R, class... A, class Fn, size_t... I>
  static std::optional<std::string> Invoke(const Fn& fn, T* self, const std::string& what,
                                           const std::vector<std::string>& args, std::index_sequence<I...>) {
    // Arguments are parsed in order, before the call, so a bad one changes nothing.
    std::tuple<A...> parsed{ParseArgument<A>(what, I + 1, args[I])...};
    if constexpr (std::is_void_v<R>) {
      fn(self, std::get<I>(parsed)...);
      return std::nullopt;
    } else {
      using Result = std::decay_t<R>;
      Result result = fn(self, std::get<I>(parsed)...);
      if constexpr (field_detail::ValueTraits<Result>::supported) {
        if constexpr (field_detail::ValueTraits<Result>::isObject) {
          return field_detail::ValueTraits<Result>::Format(field_detail::ValueTraits<Result>::Get(result));
        } else {
          return field_detail::ValueTraits<Result>::Format(result);
        }
      } else {
        return std::nullopt;
      }
    }
  }

  const std::string& ClassNameOf(std::type_index type) const;

  std::map<std::string, ClassEntry, std::less<>> classes_;
  std::map<std::type_index, std::string> namesByType_;
};

// A locator for a component class the current scene holds once. The lookup
// walks the scene, which is fine for a script command; never use it per step.
template <class T>
auto FindInScene(const GameLoop& loop) {
  return [&loop]() -> T* { return loop.scene() ? loop.scene()->FindComponent<T>() : nullptr; };
}

}  // namespace th

// Registration lines. Class names are written unqualified (as scripts name them).
#define TH_CLASS(registry, Class) (registry).AddClass<Class>(#Class, [] { return Class::instance.get(); })
#define TH_SCENE_CLASS(registry, loop, Class) (registry).AddClass<Class>(#Class, ::th::FindInScene<Class>(loop))
#define TH_FIELD(registry, Class, field) (registry).AddField<Class>(#field, &Class::field)
#define TH_FIELD_IN(registry, Class, field, low, high) \
  (registry).AddField<Class>(#field, &Class::field, low, high)
#define TH_OP(registry, Class, op) (registry).AddOperation<Class>(#op, &Class::op)
#define TH_ROUTINE(registry, Class, op) (registry).AddRoutine<Class>(#op, &Class::op)
#define TH_STATIC_OP(registry, Class, op) (registry).AddStaticOperation<Class>(#op, &Class::op)
