// The frame the browser draws: shown models in world space, the widget tree with
// rectangles relative to the parent, coloured text runs, hidden subtrees left
// out, and the services' queues handed over exactly once.
#include "platform/FrameSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MemorySaveBackend.h"
#include "platform/Model.h"
#include "platform/ParticleEffect.h"
#include "platform/Presentation.h"
#include "platform/Scene.h"
#include "platform/WidgetBuilder.h"
#include "platform/WidgetEffects.h"

using namespace th;
using nlohmann::json;

namespace {

// Carries no behaviour; the advertisement test needs a component whose id it can name as the
// requester.
class Requester : public Component {};

// A small world and a small screen: a camera, a turned and moved parent with a
// model child, a hidden model, a floating number, and a panel with a button.
struct Rig {
  Engine engine{std::make_unique<MemorySaveBackend>(), 3};
  // Kept for the whole life of the rig, because its answers depend on earlier calls: the binary
  // frame leaves out what it has already sent, and Describe repeats the last hand-over.
  FrameSnapshot snapshot;

  // Registers the scene and loads it at once, so a test can find objects by name straight after
  // making a Rig, before any frame has run.
  Rig() {
    engine.loop.RegisterScene("Game", [](Scene& s) {
      GameObject* cam = s.CreateObject("camera");
      cam->SetLocalPosition({0, 10, -10});
      s.SetMainCamera(cam->AddComponent<Camera>());
      cam->GetComponent<Camera>()->fieldOfView = 40;

      GameObject* holder = s.CreateObject("holder");
      holder->SetLocalPosition({1, 0, 2});
      holder->SetLocalEulerAngles({0, 90, 0});
      holder->SetLocalScale({2, 2, 2});
      GameObject* body = s.CreateObject("body", holder);
      body->SetLocalPosition({0, 0, 1});  // one unit ahead of the holder, which faces +X
      body->AddComponent<Model>("enemy.tank")->material = "dead";
      body->AddComponent<Animator>();

      // The parent alone is switched off. Its child is left as created, so the child can be
      // missing from the frame only because the ancestor's state was followed.
      GameObject* hidden = s.CreateObject("hidden");
      hidden->AddComponent<Model>("mine");
      hidden->SetActive(false);
      GameObject* underHidden = s.CreateObject("underHidden", hidden);
      underHidden->AddComponent<Model>("kit");

      // Stands at the root, so a local position given to it is also its world position; the number
      // test relies on that to read a value back unchanged.
      GameObject* popup = s.CreateObject("popup");
      popup->AddComponent<Model>("popup.damage");
      // One text with one coloured stretch gives two runs. The space before the tag belongs to the
      // first run and has to survive.
      popup->AddComponent<Label>()->text = "12.50 <color=red>暴击</color>";

      WidgetBuilder ui(s);
      GameObject* canvas = ui.AddCanvas("canvas");
      GameObject* panel = ui.AddPanel(canvas, "panel", WidgetLayout::Anchored({0, 0}, {400, 300}, {100, 50}));
      Button* button = ui.AddButton(panel, "btnBuy", WidgetLayout::Anchored({1, 1}, {100, 60}), "btn_green");
      // Starts switched off, so that the frame has a 0 to report and the later change test has
      // something to turn on.
      button->interactable = false;
      button->gameObject()->SetLocalScale({1.5f, 1.5f, 1});
      button->gameObject()->AddComponent<ShineEffect>();
      ui.AddLabel(button->gameObject(), "price", WidgetLayout::Stretch(), "<color=yellow>35</color> 金币", 30);
      // Hidden, yet given a child, to tell apart the two rules: the hidden widget itself still
      // appears as a short entry, while what lies below it does not.
      GameObject* closed = ui.AddPanel(canvas, "closed", WidgetLayout::Stretch());
      closed->SetActive(false);
      ui.AddLabel(closed, "inside", WidgetLayout::Stretch(), "看不见", 30);
      Image* bar = ui.AddImage(canvas, "bar", WidgetLayout::Stretch(), "bar_health", Color{1, 0, 0, 0.5f});
      bar->filled = true;
      bar->fillAmount = 0.25f;
    });
    engine.loop.LoadScene("Game");
  }

  // Not a plain read: writing the frame takes the queued sounds, vibrations and effects with it,
  // so a second call finds them gone. Parsing throws when the text is not valid JSON, which fails
  // the test.
  json Frame() { return json::parse(std::string(snapshot.Write(engine))); }
  // Gives the first widget of that name, or nullptr. The pointer leads into the list passed in, so
  // the caller has to keep the parsed frame in a variable while using it.
  static const json* Find(const json& list, const std::string& name) {
    for (const json& w : list) {
      if (w.at("n") == name) return &w;
    }
    return nullptr;
  }
  // Models are written as plain arrays, with the kind at index 1. As with Find, the result is
  // nullptr when there is no match and is good only while the frame lives.
  static const json* ModelOf(const json& f, const std::string& kind) {
    for (const json& m : f.at("models")) {
      if (m.at(1) == kind) return &m;
    }
    return nullptr;
  }
};

}  // namespace

TEST(FrameSnapshotTest, ModelsAreTheShownOnesInWorldSpaceWithTheirMaterialAndText) {
  Rig rig;
  json f = rig.Frame();
  ASSERT_EQ(f.at("scene"), "Game");
  EXPECT_EQ(f.at("camera").at("p"), json::parse("[0,10,-10]"));
  EXPECT_EQ(f.at("camera").at("fov"), 40);

  EXPECT_EQ(Rig::ModelOf(f, "mine"), nullptr) << "a hidden object is not drawn";
  EXPECT_EQ(Rig::ModelOf(f, "kit"), nullptr) << "nor anything under it";

  const json* tank = Rig::ModelOf(f, "enemy.tank");
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->at(2), "dead");
  // The holder faces +X and is scaled 2: its child one unit ahead lands two units along +X.
  EXPECT_NEAR(tank->at(3).get<double>(), 3.0, 1e-3);
  EXPECT_NEAR(tank->at(4).get<double>(), 0.0, 1e-3);
  EXPECT_NEAR(tank->at(5).get<double>(), 2.0, 1e-3);
  // A turn of 90 degrees about y is the quaternion with y = sin(90/2) = sin 45, about 0.7071. The
  // rotation follows the three position numbers, so its y stands at index 7.
  EXPECT_NEAR(tank->at(7).get<double>(), std::sin(45.0 * kDegToRad), 1e-4) << "rotation y";
  EXPECT_EQ(tank->at(10), 2) << "scale";
  // The fifteen entries are the id, the kind, the material and twelve numbers. A label's runs are
  // added as a sixteenth, so the length alone tells whether a model has text.
  EXPECT_EQ(tank->size(), 15u) << "no text on a model without a label";

  const json* popup = Rig::ModelOf(f, "popup.damage");
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->size(), 16u);
  // Text outside a tag is opaque white. Colours are written as red, green, blue and alpha, two hex
  // digits apiece, so the name red becomes #ff0000ff.
  EXPECT_EQ(popup->at(15), json::parse(R"([["12.50 ","#ffffffff"],["暴击","#ff0000ff"]])"));
}

TEST(FrameSnapshotTest, WidgetsComeParentFirstWithRectanglesInTheirParentAndTheirParts) {
  Rig rig;
  json f = rig.Frame();
  const json& widgets = f.at("widgets");
  const json* canvas = Rig::Find(widgets, "canvas");
  const json* panel = Rig::Find(widgets, "panel");
  const json* button = Rig::Find(widgets, "btnBuy");
  const json* price = Rig::Find(widgets, "price");
  ASSERT_TRUE(canvas && panel && button && price);
  // A parent of 0 marks a widget at the top of the tree.
  EXPECT_EQ(canvas->at("p"), 0);
  EXPECT_EQ(panel->at("p"), canvas->at("id"));
  EXPECT_EQ(button->at("p"), panel->at("id"));
  // The elements of a JSON array lie side by side in memory, so subtracting the address of the
  // first one gives a widget's index. A reader can then build the tree in one pass, with the
  // parent already there.
  EXPECT_LT(canvas - &widgets[0], panel - &widgets[0]) << "a parent comes before its children";
  EXPECT_LT(panel - &widgets[0], button - &widgets[0]);

  EXPECT_EQ(panel->at("r"), json::parse("[100,50,400,300]"));
  // The button is held by its top right corner in a panel of 400 by 300: x = 400 - 100 = 300 and y
  // = 300 - 60 = 240. Its own scale of 1.5 does not enter the rectangle, which keeps the size 100
  // by 60; the scale travels separately.
  EXPECT_EQ(button->at("r"), json::parse("[300,240,100,60]")) << "relative to the panel's corner";
  EXPECT_EQ(button->at("pv"), json::parse("[1,1]"));
  EXPECT_EQ(button->at("sc"), json::parse("[1.5,1.5]"));
  EXPECT_EQ(button->at("btn").at("ia"), 0);
  EXPECT_EQ(button->at("img").at("sp"), "btn_green");
  EXPECT_EQ(button->at("shine"), 1);
  // Read with a default, because the key may be absent; for the label below, an absent key and a
  // written 0 both count as letting the tap through.
  EXPECT_EQ(button->value("hit", 0), 1);
  EXPECT_EQ(price->value("hit", 0), 0) << "labels let taps through";
  EXPECT_EQ(price->at("lbl").at("sp"), json::parse(R"([["35","#ffff00ff"],[" 金币","#ffffffff"]])"));
  EXPECT_EQ(price->at("lbl").at("fs"), 30);
  EXPECT_FALSE(panel->contains("sc")) << "unit scale is left out";

  const json* bar = Rig::Find(widgets, "bar");
  ASSERT_TRUE(bar);
  // An alpha of 0.5 is 127.5 out of 255, rounded up to 128, which is 80 in hex.
  EXPECT_EQ(bar->at("img").at("c"), "#ff000080");
  EXPECT_EQ(bar->at("img").at("f"), 0.25);
  EXPECT_EQ(bar->at("img").at("fl"), 1);

  const json* closed = Rig::Find(widgets, "closed");
  ASSERT_TRUE(closed);
  // Compares the whole object, so any extra key would fail: a hidden widget is cut down to its id,
  // parent, name and the off mark, without rectangle or parts.
  EXPECT_EQ(*closed, (json{{"id", closed->at("id")}, {"p", canvas->at("id")}, {"n", "closed"}, {"on", 0}}));
  EXPECT_EQ(Rig::Find(widgets, "inside"), nullptr) << "nothing below a hidden widget";
}

TEST(FrameSnapshotTest, QueuedSoundsVibrationsAndEffectsAreHandedOverOnce) {
  Rig rig;
  Scene& scene = *rig.engine.loop.scene();
  GameObject* body = scene.FindObject("body");
  GameObject* burst = scene.CreateObject("burst");
  burst->SetLocalPosition({4, 5, 6});
  burst->AddComponent<ParticleEffect>();
  GameObject* gone = scene.CreateObject("gone");
  gone->AddComponent<ParticleEffect>();
  // The log is reached without going through the rig's engine, so it is emptied here to make sure
  // that the count below covers just the plays this test starts.
  PresentationLog::Clear();

  body->GetComponent<Animator>()->SetTrigger("death");
  burst->GetComponent<ParticleEffect>()->Play();
  gone->GetComponent<ParticleEffect>()->Play();
  // Destroyed after its play was logged, which leaves a queued effect whose object no longer
  // exists when the frame is written.
  scene.Destroy(gone);
  rig.engine.audio.PlayOneShot("sfx", "fire_pistol");
  rig.engine.audio.PlayOneShot("sfx", "fire_pistol");
  rig.engine.haptics.Vibrate(20);
  rig.engine.ads.SetBannerShown(true);
  rig.engine.loop.Frame(1.0 / 60);

  json f = rig.Frame();
  EXPECT_EQ(f.at("sounds"), json::parse(R"([["sfx","fire_pistol"],["sfx","fire_pistol"]])"))
      << "two plays in one frame are two sounds";
  EXPECT_EQ(f.at("vibrations"), json::parse("[20]"));
  EXPECT_EQ(f.at("banner"), 1);
  const json& effects = f.at("effects");
  ASSERT_EQ(effects.size(), 2u) << "the play of an object already gone is dropped: " << effects.dump();
  EXPECT_EQ(effects[0].at(0), "anim");
  EXPECT_EQ(effects[0].at(1), FrameSnapshot::IdOf(body->id()));
  EXPECT_EQ(effects[0].at(2), "death");
  // An animation effect names the trigger and then the kind of model it plays on.
  EXPECT_EQ(effects[0].at(3), "enemy.tank");
  EXPECT_EQ(effects[1].at(0), "fx");
  EXPECT_EQ(effects[1].at(1), 0) << "a burst with no model of its own";
  // The place of the burst, checked by its x of 4, is given in the effect itself, since there is
  // no model to look it up from.
  EXPECT_EQ(effects[1].at(4), 4);

  // No frame is run in between, so anything still listed here would be the same play given out
  // twice.
  json again = rig.Frame();
  EXPECT_TRUE(again.at("sounds").empty());
  EXPECT_TRUE(again.at("vibrations").empty());
  EXPECT_TRUE(again.at("effects").empty());
}

TEST(FrameSnapshotTest, TheAdvertisementOnScreenIsDescribedUntilItEnds) {
  Rig rig;
  rig.engine.ads.settings.interactive = true;
  // Longer than the one second advanced below, so the advertisement is still running when it is
  // described.
  rig.engine.ads.settings.rewarded.lengthSeconds = 5;
  GameObject* owner = rig.engine.loop.scene()->CreateObject("owner");
  Component* requester = owner->AddComponent<Requester>();
  // Starts false, so a true at the end can come only from the callback. It is captured by
  // reference and must outlive the request.
  bool result = false;
  ASSERT_EQ(rig.engine.ads.RequestRewarded(requester->id(), [&](bool ok) { result = ok; }, "OnFinishAdUnlockCard"),
            AdService::kShown);
  rig.engine.loop.Advance(1.0);
  json ad = rig.Frame().at("ad");
  EXPECT_EQ(ad.at("type"), "rewarded");
  EXPECT_EQ(ad.at("placement"), "OnFinishAdUnlockCard");
  EXPECT_EQ(ad.at("length"), 5);
  // A little under the full second, so that the check does not depend on how the loop cuts the
  // time into steps.
  EXPECT_GT(ad.at("elapsed").get<double>(), 0.9);

  rig.engine.ads.FinishShown(true);
  // The result and the cleared advertisement are looked at after a further frame, not straight
  // after FinishShown.
  rig.engine.loop.Frame(1.0 / 60);
  EXPECT_TRUE(result);
  EXPECT_TRUE(rig.Frame().at("ad").is_null());
}

TEST(FrameSnapshotTest, NumbersAndTextsStayReadableJsonWhateverTheValues) {
  struct Case {
    float value;
    double written;
  };
  // Numbers are rounded to thousandths, so -1.234567 becomes -1.235 and 0.0004 becomes 0. A huge
  // finite value is held at 1e12, but infinity and not-a-number, which JSON cannot express, become
  // 0.
  const Case cases[] = {
      {-1.234567f, -1.235}, {0.0004f, 0}, {-0.0004f, 0}, {1e20f, 1e12},
      {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0}, {7.5f, 7.5},
  };
  for (const Case& c : cases) {
    // A new world for every value, so that a bad position cannot carry over into the next case.
    Rig rig;
    rig.engine.loop.scene()->FindObject("popup")->SetLocalPosition({c.value, 0, 0});
    json f = rig.Frame();  // throws if the text is not JSON
    EXPECT_EQ(Rig::ModelOf(f, "popup.damage")->at(3).get<double>(), c.written) << c.value;
  }
  Rig rig;
  // Holds what JSON has to escape (a quote, a backslash, a line break and a control character)
  // beside a character of several bytes. It goes in both as a label's text and as a widget's name,
  // and must come back byte for byte from each.
  const std::string awkward = "a \"quote\", a \\ and\na line\x01 雷";
  rig.engine.loop.scene()->FindObject("popup")->GetComponent<Label>()->text = awkward;
  rig.engine.loop.scene()->FindObject("price")->name = awkward;
  json f = rig.Frame();
  EXPECT_EQ(Rig::ModelOf(f, "popup.damage")->at(15).at(0).at(0), awkward);
  EXPECT_NE(Rig::Find(f.at("widgets"), awkward), nullptr);
}

TEST(FrameSnapshotTest, AnIdNamesItsObjectOnlyWhileTheObjectLives) {
  Rig rig;
  Scene& scene = *rig.engine.loop.scene();
  GameObject* body = scene.FindObject("body");
  // Ids are passed as doubles, the number type a browser has, so Resolve must cope with any double
  // it is given.
  double id = static_cast<double>(FrameSnapshot::IdOf(body->id()));
  EXPECT_EQ(FrameSnapshot::Resolve(id), body);
  // The value id + 0.5 is the telling one: cut down to a whole number it would name the living
  // body, so a fraction has to be refused, not truncated.
  for (double bad : {0.0, -1.0, 0.5, id + 0.5, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(FrameSnapshot::Resolve(bad), nullptr) << bad;
  }
  scene.Destroy(body);
  // Destroy alone is not relied on: a frame runs before the id is expected to name nothing.
  rig.engine.loop.Frame(1.0 / 60);
  EXPECT_EQ(FrameSnapshot::Resolve(id), nullptr);
  // A label's text read again after its object's slot was reused is the new label's.
  GameObject* fresh = scene.CreateObject("fresh");
  fresh->AddComponent<Model>("popup.coin");
  fresh->AddComponent<Label>()->text = "+5";
  json f = rig.Frame();
  const json* coin = Rig::ModelOf(f, "popup.coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->at(15), json::parse(R"([["+5","#ffffffff"]])"));
}

namespace {

// The binary frame read back: its text and, per model, the names of its codes and its floats.
struct ReadBinary {
  json text;
  std::vector<std::string> kinds;
  // Points at the start of each model's row within the frame's own floats. Nothing is copied, so
  // these last only as long as that memory does, unlike the kinds and ids beside them.
  std::vector<const float*> models;
  std::vector<double> ids;

  // The table of names belongs to the caller and is carried from frame to frame, as a real reader
  // would keep it. New names go in before the models are read, because a model may use a code
  // first named in the same frame.
  ReadBinary(const FrameSnapshot::Binary& b, std::vector<std::string>& names) {
    text = json::parse(std::string(b.text));
    const json& n = text.at("names");
    // A whole frame starts the table afresh with just the blank entry for code 0, so nothing
    // learnt earlier can hide a name that was not sent.
    if (text.at("whole") == 1) names.assign(1, "");
    // The list opens with the code of its first name, and the names follow with rising codes: [5,
    // "a", "b"] puts "a" at 5 and "b" at 6. A list of length 1 therefore brings nothing new.
    const size_t first = n.at(0).get<size_t>();
    for (size_t i = 1; i < n.size(); ++i) {
      if (names.size() <= first + i - 1) names.resize(first + i);
      names[first + i - 1] = n.at(i).get<std::string>();
    }
    for (uint32_t i = 0; i < b.models; ++i) {
      const float* f = b.floats + i * FrameSnapshot::kModelFloats;
      models.push_back(f);
      // The code travels as a float, like the rest of the row. A code that was never named makes
      // at() throw, which fails the test.
      kinds.push_back(names.at(static_cast<size_t>(f[0])));
      ids.push_back(b.ids[i]);
    }
  }
  static std::vector<std::string> Names(const json& widgets) {
    std::vector<std::string> out;
    for (const json& w : widgets) out.push_back(w.at("n").get<std::string>());
    return out;
  }
};

}  // namespace

TEST(FrameSnapshotTest, TheBinaryFrameCarriesTheSameModelsAsFloatsAndNamesEachKindOnce) {
  Rig rig;
  std::vector<std::string> names;
  ReadBinary first(rig.snapshot.WriteBinary(rig.engine, true), names);
  // The world does not move between the two writes, so both formats describe the same models and
  // can be compared row by row.
  json f = rig.Frame();
  const json& models = f.at("models");
  ASSERT_EQ(first.models.size(), models.size());
  for (size_t i = 0; i < models.size(); ++i) {
    const json& m = models[i];
    EXPECT_EQ(first.ids[i], m.at(0).get<double>());
    EXPECT_EQ(first.kinds[i], m.at(1));
    // Materials share the one table of names with the kinds, so a material's code is looked up in
    // the same way.
    EXPECT_EQ(names.at(static_cast<size_t>(first.models[i][1])), m.at(2));
    // The twelve numbers start at index 2 in the float row, after two codes, and at index 3 in the
    // JSON, after id, kind and material. The tolerance is there because the JSON rounds to
    // thousandths.
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(first.models[i][2 + k], m.at(3 + k).get<double>(), 1e-3) << i << " " << k;
    if (m.size() == 16) {
      // The last float leads to an entry of the label list, and that entry starts with the index
      // of its model, so the link is checked in both directions.
      const int label = static_cast<int>(first.models[i][14]);
      ASSERT_GE(label, 0);
      EXPECT_EQ(first.text.at("labels").at(label).at(0), i);
      EXPECT_EQ(first.text.at("labels").at(label).at(1), m.at(15));
    } else {
      EXPECT_EQ(first.models[i][14], -1) << "no text on a model without a label";
    }
  }
  EXPECT_EQ(first.text.at("camera"), f.at("camera"));

  // A new model of a known kind adds no name; a new kind is named once, from its code on.
  Scene& scene = *rig.engine.loop.scene();
  scene.CreateObject("second tank")->AddComponent<Model>("enemy.tank");
  ReadBinary same(rig.snapshot.WriteBinary(rig.engine, false), names);
  // Length 1 is the starting code alone: neither the kind nor the material of the new model had to
  // be named again.
  EXPECT_EQ(same.text.at("names").size(), 1u) << same.text.at("names").dump();
  scene.CreateObject("coin")->AddComponent<Model>("drop.coin");
  ReadBinary added(rig.snapshot.WriteBinary(rig.engine, false), names);
  EXPECT_EQ(added.text.at("names").size(), 2u);
  EXPECT_EQ(added.kinds.back(), "drop.coin");
  // A reader that starts afresh asks for the whole frame and gets every name again.
  std::vector<std::string> fresh;
  // Read with an empty table, so the kinds can match only if this frame brought every name that
  // its models use.
  ReadBinary whole(rig.snapshot.WriteBinary(rig.engine, true), fresh);
  EXPECT_EQ(whole.kinds, added.kinds);
}

TEST(FrameSnapshotTest, TheBinaryFrameSendsOnlyTheWidgetsThatChangedAndTheOrderWhenItChanged) {
  Rig rig;
  std::vector<std::string> names;
  Scene& scene = *rig.engine.loop.scene();
  ReadBinary first(rig.snapshot.WriteBinary(rig.engine, true), names);
  const json& all = first.text.at("widgets");
  EXPECT_EQ(all, rig.Frame().at("widgets")) << "the whole tree, as the JSON frame writes it";
  const json& order = first.text.at("order");
  // The order is one flat list of id and parent in turn, two numbers for a widget: index 2i holds
  // the id and 2i + 1 the parent.
  ASSERT_EQ(order.size(), 2 * all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(order[2 * i], all[i].at("id"));
    EXPECT_EQ(order[2 * i + 1], all[i].at("p"));
  }

  // Nothing changed since the whole frame, so no widget is sent, and a null order tells the reader
  // to keep the one it has.
  ReadBinary quiet(rig.snapshot.WriteBinary(rig.engine, false), names);
  EXPECT_TRUE(quiet.text.at("widgets").empty()) << quiet.text.at("widgets").dump();
  EXPECT_TRUE(quiet.text.at("order").is_null());

  // Each kind of change sends the one widget it touches, and only once.
  struct Case {
    const char* what;
    // The name expected in the frame after the change, which is why the renaming case gives the
    // new one.
    const char* widget;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a label's text", "price", [&] { scene.FindObject("price")->GetComponent<Label>()->text = "36 金币"; }},
      {"a bar's fill", "bar", [&] { scene.FindObject("bar")->GetComponent<Image>()->fillAmount = 0.5f; }},
      {"a button's state", "btnBuy",
       [&] { scene.FindObject("btnBuy")->GetComponent<Button>()->interactable = true; }},
      {"a sprite", "btnBuy", [&] { scene.FindObject("btnBuy")->GetComponent<Image>()->sprite = "btn_gray"; }},
      {"a scale", "panel", [&] { scene.FindObject("panel")->SetLocalScale({0.5f, 0.5f, 1}); }},
      {"a name", "renamed", [&] { scene.FindObject("bar")->name = "renamed"; }},
  };
  // The cases run on one scene and build on each other. Renaming the bar comes last, because the
  // fill case still has to find it by its old name.
  for (const Case& c : cases) {
    c.change();
    ReadBinary changed(rig.snapshot.WriteBinary(rig.engine, false), names);
    // Exactly one name is allowed, so scaling the panel must not send the button inside it: a
    // widget's entry describes it relative to its parent and stays the same when the parent
    // changes.
    EXPECT_EQ(ReadBinary::Names(changed.text.at("widgets")), std::vector<std::string>{c.widget}) << c.what;
    EXPECT_TRUE(changed.text.at("order").is_null()) << c.what;
    // Written again with no change, to show that the update was remembered as sent.
    ReadBinary after(rig.snapshot.WriteBinary(rig.engine, false), names);
    EXPECT_TRUE(after.text.at("widgets").empty()) << c.what;
  }

  // Shown again, a hidden panel comes with its children and a new order.
  scene.FindObject("closed")->SetActive(true);
  ReadBinary opened(rig.snapshot.WriteBinary(rig.engine, false), names);
  // The panel had been listed as a short hidden entry, so it is sent as changed, while its label
  // enters the list for the first time.
  EXPECT_EQ(ReadBinary::Names(opened.text.at("widgets")), (std::vector<std::string>{"closed", "inside"}));
  ASSERT_FALSE(opened.text.at("order").is_null());
  EXPECT_EQ(opened.text.at("order").size(), 2 * rig.Frame().at("widgets").size());
  // A widget gone leaves the order.
  scene.Destroy(scene.FindObject("inside"));
  rig.engine.loop.Frame(1.0 / 60);
  ReadBinary gone(rig.snapshot.WriteBinary(rig.engine, false), names);
  EXPECT_TRUE(gone.text.at("widgets").empty());
  // One id and one parent fewer. The order is the sole sign of the removal, as no widget is sent
  // for it.
  EXPECT_EQ(gone.text.at("order").size(), opened.text.at("order").size() - 2);
}

TEST(FrameSnapshotTest, DescribingTheFrameHandsNothingOver) {
  Rig rig;
  rig.engine.audio.PlayOneShot("sfx", "fire_pistol");
  rig.engine.loop.Frame(1.0 / 60);
  // A sound is waiting in the queue, but describing shows what was last handed over, which is
  // nothing so far.
  EXPECT_TRUE(json::parse(std::string(rig.snapshot.Describe(rig.engine))).at("sounds").empty())
      << "nothing handed over yet";
  std::vector<std::string> names;
  ReadBinary b(rig.snapshot.WriteBinary(rig.engine, true), names);
  EXPECT_EQ(b.text.at("sounds"), json::parse(R"([["sfx","fire_pistol"]])"));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(json::parse(std::string(rig.snapshot.Describe(rig.engine))).at("sounds"), b.text.at("sounds"))
        << "the last hand-over, described as often as asked";
  }
  // Both ways of writing draw on the same queue, so what the binary frame took is not there for
  // the JSON frame.
  EXPECT_TRUE(rig.Frame().at("sounds").empty()) << "and not handed over twice";
}

TEST(FrameSnapshotTest, AModelsVariantNumbersTravelWithItsIdOrIndexOnlyWhileAnyIsSet) {
  Rig rig;
  Scene& scene = *rig.engine.loop.scene();
  Model* plain = scene.CreateObject("plain")->AddComponent<Model>("tower");
  Model* dressed = scene.CreateObject("dressed")->AddComponent<Model>("gun.weapon");
  // Contains a 0 between set numbers, so the four must be sent in full and in place, not just
  // those that are set.
  dressed->variant = {2, 0, 3, 1};
  GameObject* hiddenOne = scene.CreateObject("hiddenDressed");
  // Has its numbers set but is hidden, so it must be left out together with its model.
  hiddenOne->AddComponent<Model>("gun")->variant = {1, 1, 1, 1};
  hiddenOne->SetActive(false);

  json f = rig.Frame();
  ASSERT_EQ(f.at("variants").size(), 1u) << "only the shown model whose numbers are set: " << f.at("variants").dump();
  const json& v = f.at("variants").at(0);
  EXPECT_EQ(v.at(0).get<double>(), static_cast<double>(FrameSnapshot::IdOf(dressed->gameObject()->id())));
  // Compared as a whole array, which also fixes its length: the id and four numbers, nothing after
  // them.
  EXPECT_EQ(v, json::array({v.at(0), 2, 0, 3, 1}));

  std::vector<std::string> names;
  ReadBinary binary(rig.snapshot.WriteBinary(rig.engine, true), names);
  const json& bv = binary.text.at("variants");
  ASSERT_EQ(bv.size(), 1u);
  // In the binary frame the entry starts with the model's index among the rows instead of its id.
  // The index is checked against the row count before it is used, then followed back to the same
  // id.
  const auto index = bv.at(0).at(0).get<size_t>();
  ASSERT_LT(index, binary.kinds.size());
  EXPECT_EQ(binary.kinds[index], "gun.weapon");
  EXPECT_EQ(binary.ids[index], v.at(0).get<double>());
  EXPECT_EQ(bv.at(0), json::array({index, 2, 0, 3, 1}));

  // Set back to all 0 (and another set), the frame follows at once.
  dressed->variant = {};
  // A 255 would come back as -1 if it passed through a signed byte. It is the fourth number, so it
  // is read at index 4, after the model's index.
  plain->variant[3] = 255;
  ReadBinary next(rig.snapshot.WriteBinary(rig.engine, false), names);
  ASSERT_EQ(next.text.at("variants").size(), 1u);
  const auto at = next.text.at("variants").at(0).at(0).get<size_t>();
  EXPECT_EQ(next.kinds.at(at), "tower");
  EXPECT_EQ(next.text.at("variants").at(0).at(4), 255);
}
