/*
 * Checks that a component's fields and functions can be read, written and called by name, with
 * values passed as text. The fixture registers a scene that makes one Holder, registers Holder's
 * members, then loads the scene, so each test starts with a live object. The registry finds that
 * object through a function given at registration, which is how unloading the scene turns later
 * reads and calls into errors.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/FieldRegistry.h"
#include "platform/GameLoop.h"
#include "platform/Scene.h"

namespace th {
namespace {

class Base : public Component {
 public:
  int baseLevel = 4;
  int Twice(int n) const { return 2 * n; }
};

class Holder : public Base {
 public:
  // A std::vector<bool> hands out proxy objects instead of bool references, so its elements cannot
  // be bound like those of other vectors.
  std::vector<bool> flags{true, false};
  GameObject* raw = nullptr;
  std::vector<Ref<GameObject>> objects;
  std::vector<Holder*> peers;
  std::string Describe(const std::string& s, double d) { return s + ":" + FormatDouble(d); }
  float Half(float f) { return f / 2; }
  std::string NameOf(GameObject* o) { return o ? o->name : "nothing"; }
  static int Triple(int n) { return 3 * n; }
  Routine Blink(int times) {
    for (int i = 0; i < times; ++i) {
      // Counted before the wait, so the first blink happens as soon as the routine starts and each
      // later one a second after the one before.
      ++blinks;
      co_await WaitForSeconds(1);
    }
  }
  int blinks = 0;
};

class FieldRegistryTest : public ::testing::Test {
 protected:
  FieldRegistryTest() {
    loop_.RegisterScene("S", [this](Scene& s) {
      GameObject* o = s.CreateObject("HolderObject");
      holder_ = o->AddComponent<Holder>();
      holder_->raw = s.CreateObject("Raw");
      holder_->objects = {o, holder_->raw};
      holder_->peers = {holder_};
    });
    // Checks for a scene first: after an unload holder_ still has its old address, which must not
    // be followed.
    r_.AddClass<Holder>("Holder", [this] { return loop_.scene() ? holder_ : nullptr; });
    TH_FIELD(r_, Holder, baseLevel);  // declared in the base class
    TH_FIELD(r_, Holder, flags);
    TH_FIELD(r_, Holder, raw);
    TH_FIELD(r_, Holder, objects);
    TH_FIELD(r_, Holder, peers);
    TH_OP(r_, Holder, Twice);
    TH_OP(r_, Holder, Describe);
    TH_OP(r_, Holder, Half);
    TH_OP(r_, Holder, NameOf);
    TH_STATIC_OP(r_, Holder, Triple);
    TH_ROUTINE(r_, Holder, Blink);
    // Runs the scene function above, which sets holder_; until then the registry has names but no
    // object.
    loop_.LoadScene("S");
  }

  GameLoop loop_;
  FieldRegistry r_;
  Holder* holder_ = nullptr;
};

TEST_F(FieldRegistryTest, BaseFieldsBoolListsAndObjectFields) {
  EXPECT_EQ(r_.Read({"Holder", "baseLevel", {}}), "4");
  // The flag at index 1 starts false, so reading true afterwards shows that the write arrived.
  r_.Write({"Holder", "flags", 1}, "true");
  EXPECT_EQ(r_.Read({"Holder", "flags", 1}), "true");
  EXPECT_TRUE(holder_->flags[1]);
  EXPECT_EQ(r_.Read({"Holder", "raw", {}}), "Raw");
  EXPECT_EQ(r_.Object({"Holder", "objects", 0}), holder_->gameObject());
  EXPECT_EQ(r_.Read({"Holder", "peers", 0}), "HolderObject") << "a component prints as its object's name";
  EXPECT_EQ(r_.Object({"Holder", "peers", 0}), holder_->gameObject());
  EXPECT_TRUE(r_.HoldsObjects("Holder", "peers"));
  EXPECT_FALSE(r_.HoldsObjects("Holder", "flags"));
  EXPECT_EQ(r_.Size("Holder", "objects"), 2u);
}

TEST_F(FieldRegistryTest, OperationsReturnTheirResultInTheValueFormat) {
  EXPECT_EQ(r_.Call("Holder", "Twice", {"21"}), "42");
  EXPECT_EQ(r_.Call("Holder", "Describe", {"波", "0.1"}), "波:0.1");
  // The result has to be formatted as a float: 0.1f widened to double would print as about
  // 0.10000000149.
  EXPECT_EQ(r_.Call("Holder", "Half", {"0.2"}), "0.1");
  // A fraction is refused for an int parameter, not cut down to 2, and a missing argument is
  // refused too.
  EXPECT_THROW(r_.Call("Holder", "Twice", {"2.5"}), FieldError);
  EXPECT_THROW(r_.Call("Holder", "Twice", {}), FieldError);
}

TEST_F(FieldRegistryTest, ObjectArgumentsRoutinesAndClassWideFunctions) {
  EXPECT_EQ(r_.Call("Holder", "NameOf", {"Holder.raw"}), "Raw");
  EXPECT_EQ(r_.Call("Holder", "NameOf", {"Holder.objects[0]"}), "HolderObject");
  EXPECT_EQ(r_.Call("Holder", "NameOf", {"none"}), "nothing");
  // In turn: no class, no field name, an unclosed bracket, an index that is no number, a field
  // that holds no objects, and index 9 in a list of two.
  for (const char* bad : {"raw", "Holder.", "Holder.objects[", "Holder.objects[x]", "Holder.flags", "Holder.objects[9]"}) {
    EXPECT_THROW(r_.Call("Holder", "NameOf", {bad}), FieldError) << bad;
  }
  EXPECT_EQ(r_.Call("Holder", "Triple", {"5"}), "15");

  // A routine called by name starts on its object and runs on the loop's time.
  EXPECT_EQ(r_.Call("Holder", "Blink", {"2"}), std::nullopt);
  EXPECT_EQ(holder_->blinks, 1);
  // Passes the one-second wait once, so the loop makes its second and last blink.
  loop_.Advance(1.1);
  EXPECT_EQ(holder_->blinks, 2);
}

TEST_F(FieldRegistryTest, NoLiveObjectIsAnErrorNotACrash) {
  loop_.UnloadScene();
  EXPECT_THROW(r_.Read({"Holder", "baseLevel", {}}), FieldError);
  EXPECT_THROW(r_.Call("Holder", "Twice", {"1"}), FieldError);
  r_.CheckField("Holder", "baseLevel");  // names are known without a live object
}

TEST_F(FieldRegistryTest, RegistrationMistakesAreRefused) {
  EXPECT_THROW(TH_FIELD(r_, Holder, flags), std::logic_error);
  // Class and name pair up one to one: Holder cannot take a second name, nor can Base take a name
  // already in use.
  EXPECT_THROW(r_.AddClass<Holder>("Other", [] { return nullptr; }), std::logic_error);
  EXPECT_THROW(r_.AddClass<Base>("Holder", [] { return nullptr; }), std::logic_error);
  FieldRegistry fresh;
  EXPECT_THROW(TH_FIELD(fresh, Holder, flags), std::logic_error) << "class first";
}

}  // namespace
}  // namespace th
