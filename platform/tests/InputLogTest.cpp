// Recording a session's inputs and playing them back: the replay of a session ends in the same
// state, only the outermost input is noted, and a log that is malformed or no longer matches the
// game stops the replay at the line concerned.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/InputLog.h"
#include "platform/InputReplay.h"
#include "platform/ListLayout.h"
#include "platform/MemorySaveBackend.h"
#include "platform/Scene.h"
#include "platform/StateDigest.h"
#include "platform/WidgetInput.h"

using namespace th;

namespace {

// Everything the inputs can reach, folded into a few fields: random draws per step, the world
// pointer's presses, clicks (saved), advertisement results, commands run by name, where a list
// was scrolled to.
class Tally : public Component {
 public:
  Tally() : Component(kFixedStep) {}
  static inline Ref<Tally> instance;
  int steps = 0;
  int drawSum = 0;
  int presses = 0;
  int clicks = 0;
  int adsWatched = 0;
  int adsAbandoned = 0;
  float drag = 0;
  float listOffset = 0;

  void Awake() override { instance = this; }
  void FixedUpdate() override {
    ++steps;
    if (GameObject* list = CurrentScene()->FindObject("scroller")) listOffset = list->GetComponent<ListLayout>()->offset();
    drawSum += Rng().Range(0, 1000);
    presses = static_cast<int>(Pointer().presses());
    drag += Pointer().horizontalAxis();
  }
  void Click() {
    ++clicks;
    Save().SetInt("clicks", Save().GetInt("clicks") + 1);
    Ads().RequestRewarded(id(), [this](bool watched) { ++(watched ? adsWatched : adsAbandoned); }, "go");
  }
  void Bump(int by) { Save().SetInt("bumped", Save().GetInt("bumped") + by); }
};

void BuildArena(Scene& s) {
  s.CreateObject("world")->AddComponent<Tally>();
  GameObject* ui = s.CreateObject("ui");
  GameObject* panel = s.CreateObject("panel one", ui);
  s.CreateObject("spacer", panel);
  auto* go = s.CreateObject("go", panel)->AddComponent<Button>();
  go->AddListener([] { Tally::instance->Click(); });
  // A button whose click asks for a reload: the load it causes is not an input of its own.
  auto* again = s.CreateObject("again", ui)->AddComponent<Button>();
  again->AddListener([] { Engine::Get().loop.RequestLoad("Arena"); });
  s.CreateObject("ui");  // a second root of the same name
  s.CreateObject("scroller", ui)->AddComponent<ListLayout>();
}

struct Session {
  explicit Session(std::string saveFile = {}, uint64_t seed = 7)
      : engine(saveFile.empty() ? std::make_unique<MemorySaveBackend>()
                                : std::make_unique<MemorySaveBackend>(std::move(saveFile)),
               seed) {
    engine.loop.RegisterScene("Arena", BuildArena);
    fields.AddClass<Tally>("Tally", [] { return Tally::instance.get(); });
    TH_FIELD(fields, Tally, steps);
    TH_FIELD(fields, Tally, drawSum);
    TH_FIELD(fields, Tally, presses);
    TH_FIELD(fields, Tally, clicks);
    TH_FIELD(fields, Tally, adsWatched);
    TH_FIELD(fields, Tally, adsAbandoned);
    TH_FIELD(fields, Tally, drag);
    TH_FIELD(fields, Tally, listOffset);
  }
  GameObject* Find(const char* name) { return engine.loop.scene()->FindObject(name); }
  std::string Digest() { return StateDigest::Of(fields, engine); }

  Engine engine;
  FieldRegistry fields;
  WidgetInput widgets;
};

// A command as a front-end would run it by name: "bump N".
void RunCommand(Session& s, const std::string& text) {
  if (text.rfind("bump ", 0) != 0) throw std::runtime_error("unknown command " + text);
  Tally::instance->Bump(std::stoi(text.substr(5)));
}

std::string SaveWith(int clicks) { return SaveFileFormat::Encode({{"clicks", SaveValue::Int(clicks)}, {"f", SaveValue::Float(0.1f)}}); }

// A session with every kind of input, recorded; returns the log and the final digest.
std::string RecordSession(std::string& digest) {
  std::ostringstream log;
  Session s(SaveWith(2));
  InputLog recording(log, s.engine);
  AdService& ads = s.engine.ads;
  ads.settings.rewarded.lengthSeconds = 0.5;
  s.engine.loop.LoadScene("Arena");
  s.engine.loop.Advance(0.5);
  s.widgets.Press(s.Find("go"));  // the advertisement ends after half a real second
  s.engine.loop.Frame(0.031);
  s.engine.loop.Frame(0.3);  // longer than a frame may be: clamped alike on replay
  s.engine.pointer.Down({10, 20});
  s.engine.pointer.AddHorizontalDrag(12.5f);
  s.engine.loop.Frame(1.0 / 60);
  s.engine.pointer.MoveTo({30, 40});
  s.engine.pointer.Up({30, 40});
  s.Find("scroller")->GetComponent<ListLayout>()->ScrollBy(-35.5f);  // a finger's drag in a list
  s.engine.loop.RunFixedSteps(17);
  ads.settings.interactive = true;  // the front-end ends the next one itself
  s.widgets.PointerDown(s.Find("go"));
  s.widgets.PointerUp(s.Find("go"));
  s.engine.loop.Advance(0.2);
  ads.FinishShown(false);
  {
    InputLog::Scope input;
    RunCommand(s, "bump 40");
    if (InputLog* log = input.recorder()) log->Command("bump 40");
  }
  s.engine.save.SetFloat("by hand", 2.5f);
  if (InputLog* r = InputLog::Scope().recorder()) r->SaveSet("by hand", SaveValue::Float(2.5f));
  s.engine.loop.Advance(0.1);
  s.widgets.Press(s.Find("again"));  // reloads at the end of the next frame
  s.engine.loop.Advance(0.4);
  s.widgets.PointerDown(s.Find("go"));
  s.widgets.PointerExit(s.Find("go"));  // let go: no click
  s.engine.loop.Advance(0.1);
  digest = s.Digest();
  recording.End(digest);
  EXPECT_TRUE(recording.ok());
  EXPECT_GT(Tally::instance->steps, 0);
  return log.str();
}

std::string Replay(const std::string& log) {
  InputReplay replay(log);
  Session s(replay.SaveFile(), replay.seed());
  replay.Play(s.engine, s.widgets, [&s](const std::string& text) { RunCommand(s, text); });
  return s.Digest();
}

int CountLines(const std::string& log, const std::string& piece) {
  int n = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) n += line.find(piece) != std::string::npos;
  return n;
}

TEST(InputLogTest, AReplayEndsInTheRecordedStateAndNotesOnlyOutermostInputs) {
  std::string digest;
  std::string log = RecordSession(digest);
  InputReplay parsed(log);
  EXPECT_EQ(parsed.seed(), 7u);
  EXPECT_TRUE(parsed.complete());
  EXPECT_EQ(parsed.digest(), digest);
  EXPECT_EQ(parsed.save().size(), 2u);

  EXPECT_EQ(Replay(log), digest);
  // The replay is the same session, not merely a lucky one: another seed ends elsewhere.
  std::string reseeded = log;
  reseeded.replace(reseeded.find("seed 7"), 6, "seed 8");
  EXPECT_NE(Replay(reseeded), digest);

  // One load from the front-end; the reload the button asked for is the press's doing.
  EXPECT_EQ(CountLines(log, " load "), 1) << log;
  EXPECT_EQ(CountLines(log, " request-load "), 0) << log;
  // The press is one event, not a down and an up; the down and up made apart are two.
  EXPECT_EQ(CountLines(log, " press ui#0/0:panel%20one/1:go"), 1) << log;
  EXPECT_EQ(CountLines(log, " down "), 2) << log;
  EXPECT_EQ(CountLines(log, " up ui#0/"), 1) << log;
  EXPECT_EQ(CountLines(log, " exit "), 1) << log;
  // Runs of frames of one length are one line; changed settings are noted before the next input.
  EXPECT_EQ(CountLines(log, " frames 30 0.016666666666666666"), 1) << log;
  EXPECT_EQ(CountLines(log, " ads "), 2) << log;
  EXPECT_EQ(CountLines(log, " ad-finish false"), 1) << log;
  EXPECT_EQ(CountLines(log, " scroll-list ui#0/2:scroller -35.5"), 1) << log;
}

TEST(InputLogTest, AReplayThatNoLongerMatchesStopsAtTheLineConcerned) {
  std::string digest;
  std::string log = RecordSession(digest);
  struct Case {
    const char* from;
    const char* to;
    const char* problem;
  } cases[] = {
      {" frames 30 ", " frames 29 ", "has drifted"},          // the next event comes a frame early
      {"/1:go\n", "/1:gone\n", "no widget at"},               // a widget that is not there
      {"panel%20one/1:go", "panel%20one/7:go", "no widget at"},  // a child position past the end
      {"bump 40", "jump 40", "command failed"},
  };
  for (const Case& c : cases) {
    std::string changed = log;
    size_t at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    changed.replace(at, std::string(c.from).size(), c.to);
    int line = 1;
    for (size_t i = 0; i < at; ++i) line += changed[i] == '\n';
    try {
      Replay(changed);
      ADD_FAILURE() << "replayed despite " << c.to;
    } catch (const InputLogError& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
      if (std::string(c.problem) != "has drifted") EXPECT_EQ(e.line(), line) << e.what();
      else EXPECT_GT(e.line(), line) << e.what();
    }
  }
  // A changed value that the game takes in its stride ends elsewhere, without drifting.
  std::string bumped = log;
  bumped.replace(bumped.find("bump 40"), 7, "bump 41");
  EXPECT_NE(Replay(bumped), digest);
}

TEST(InputLogTest, MalformedLogsAreRefusedWithTheirLine) {
  const std::string head = "thunderhold-input-log 1\nseed 3\n";
  struct Case {
    std::string log;
    int line;
    const char* problem;
  } cases[] = {
      {"", 0, "before its events"},
      {"thunderhold-save 1 13118eb2\n", 1, "not an input log"},
      {"thunderhold-input-log 2\nseed 3\nbegin\n", 1, "version 2"},
      {"thunderhold-input-log 1\nbegin\n", 2, "seed"},
      {head + "save int k\nbegin\n", 3, "save int|float"},
      {head + "save float k 1.5\nbegin\n", 3, "save int|float"},
      {head + "begin\n0 0 jump 3\n", 4, "unknown event 'jump'"},
      {head + "begin\n0 0 frames 0 0.02\n", 4, "frames N LENGTH"},
      {head + "begin\nx 0 steps 3\n", 4, "FRAME STEP"},
      {head + "begin\n0 0 load Ga%2\n", 4, "malformed escape"},
      {head + "begin\n0 0 ads fill=maybe\n", 4, "fill cannot be 'maybe'"},
      {head + "begin\n0 0 ads colour=red\n", 4, "unknown advertisement setting"},
      {head + "begin\n0 0 pointer-down 1\n", 4, "takes 2"},
      {head + "begin\nend\n0 0 steps 1\n", 5, "nothing may follow"},
      {head + "save int k 1\n", 3, "before its events"},
      // Frame lengths that are not a number of seconds, and play-back beyond the ceiling.
      {head + "begin\n0 0 frames 3 nan\n", 4, "frames N LENGTH"},
      {head + "begin\n0 0 frames 3 inf\n", 4, "frames N LENGTH"},
      {head + "begin\n0 0 frames 3 0x10\n", 4, "frames N LENGTH"},
      {head + "begin\n0 0 frames 3 -0.02\n", 4, "a frame lasts from 0 to 3600 seconds"},
      {head + "begin\n0 0 frames 9223372036854775807 0.02\n", 4, "more than 86400 seconds in all"},
      {head + "begin\n0 0 frames 1000000000 0\n", 4, "more than 86400 seconds in all"},
      {head + "begin\n0 0 steps 2000000000\n", 4, "more than 86400 seconds in all"},
      {head + "begin\n0 0 steps 4000000\n0 4000000 steps 400001\n", 5, "more than 86400 seconds in all"},
  };
  for (const Case& c : cases) {
    try {
      InputReplay r(c.log);
      ADD_FAILURE() << "accepted: " << c.log;
    } catch (const InputLogError& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
  // A log cut short still reads: it replays as far as it goes, with no digest to compare.
  InputReplay cut(head + "begin\n0 0 load Arena\n0 0 frames 3 0.02");
  EXPECT_FALSE(cut.complete());
  EXPECT_EQ(cut.eventCount(), 2u);
  EXPECT_EQ(cut.digest(), "");
}

TEST(InputLogTest, NamesSurviveEscapingAndWidgetPathsFindTheSameObject) {
  for (const std::string& text :
       std::vector<std::string>{"", "plain", "with blank", "a/b:c#d%e", "线 \t\n\r end", std::string("nul\0x", 5)}) {
    std::string escaped = InputLog::Escape(text), back;
    EXPECT_EQ(escaped.find_first_of(" \t\n\r/:#"), std::string::npos) << escaped;
    ASSERT_TRUE(InputLog::Unescape(escaped, back)) << escaped;
    EXPECT_EQ(back, text);
  }
  Session s;
  s.engine.loop.LoadScene("Arena");
  Scene& scene = *s.engine.loop.scene();
  GameObject* second = scene.roots().back();
  GameObject* odd = scene.CreateObject("a/b:c #1", second);
  for (GameObject* o : {s.Find("go"), s.Find("again"), s.Find("ui"), second, odd}) {
    std::string path = InputLog::WidgetPath(o);
    EXPECT_EQ(InputLog::FindWidget(scene, path), o) << path;
  }
  EXPECT_EQ(InputLog::WidgetPath(odd), "ui#1/0:a%2Fb%3Ac%20%231");
  EXPECT_EQ(InputLog::WidgetPath(nullptr), "-");
  EXPECT_EQ(InputLog::FindWidget(scene, "ui#2"), nullptr);
  EXPECT_EQ(InputLog::FindWidget(scene, "ui#0/0:panel%20two"), nullptr);

  AdSettings settings;
  settings.fill = false;
  settings.rewarded.fillRate = 0.1;
  settings.interstitial.cooldownSeconds = 1e300;
  AdSettings back;
  std::string problem;
  ASSERT_TRUE(InputLog::ParseAdSettings(InputLog::FormatAdSettings(settings), back, problem)) << problem;
  EXPECT_EQ(InputLog::FormatAdSettings(back), InputLog::FormatAdSettings(settings));
  EXPECT_FALSE(back.fill);
}

TEST(InputLogTest, ARecordingBeginsWithTheSessionAndOneAtATime) {
  std::ostringstream a, b;
  Session s;
  {
    InputLog first(a, s.engine);
    EXPECT_EQ(InputLog::Recording(), &first);
    EXPECT_THROW((InputLog{b, s.engine}), std::logic_error);
  }
  EXPECT_EQ(InputLog::Recording(), nullptr);
  EXPECT_EQ(a.str(), "thunderhold-input-log 1\nseed 7\nbegin\nend\n");
  s.engine.loop.LoadScene("Arena");
  EXPECT_THROW((InputLog{b, s.engine}), std::logic_error) << "the session has begun without it";
}

}  // namespace
