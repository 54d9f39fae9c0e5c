// Arbitrary bytes as a page's calls into the browser bridge: th_init, then up to 48 calls of
// th_step, th_advance, th_pointer, th_widget_pointer, th_widget_at, th_control_at, th_tap_target,
// th_sound_on, th_drag, th_scroll, th_wheel, th_ad_finish, th_frame, th_events, th_flush, the run
// brought back from where its journal stands (th_journal_take, th_snapshot_wanted, th_snapshot_due,
// th_resume_from_snapshot at the journal's end or any offset, th_resume_step, th_resume_finish) and the
// save calls (a whole save of the game's keys with any values imported and read as the scene
// loads again, any text checked as a save), with any numbers (NaN, infinity, values beyond a
// float, raw bit patterns). The bridge takes every one without crashing or undefined behaviour,
// and its frame snapshot stays JSON. The played seconds stay within a few: th_advance is only
// handed the seconds the bridge refuses or a second at most. (The tools' calls, th_script and
// th_bench_sim, are the script runner's and the bot's; th_check_data reads files.)
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/FrameSnapshot.h"
#include "app/WasmSession.h"
#include "content/GameScene.h"
#include "fuzz/FuzzBytes.h"
#include "fuzz/FuzzGame.h"
#include "fuzz/FuzzInputs.h"
#include "run/SavedState.h"
#include "platform/Engine.h"
#include "platform/SaveFileFormat.h"
#include "platform/Scene.h"
#include "platform/Widget.h"

extern "C" {
int th_init(double seed);
int th_step(double realSeconds);
int th_advance(double seconds, double frameLength);
int th_pointer(int kind, double x, double y);
int th_widget_pointer(int kind, double id);
void th_drag(double dx);
void th_scroll(double d);
int th_wheel(double x, double y, double dy);
void th_ad_finish(int watched);
const char* th_frame();
const char* th_events(double after);
void th_flush();
void th_shutdown();
double th_widget_at(double x, double y);
double th_control_at(double x, double y);
int th_tap_target(double x, double y);
int th_sound_on();
int th_save_state();
const char* th_save_problem();
const char* th_save_export();
int th_save_export_length();
int th_save_check(const char* bytes, int length);
int th_save_import(const char* bytes, int length);
int th_client_request();
int th_games();
const char* th_journal_take();
const char* th_journal_digest();
double th_snapshot_due(int hidden);
int th_snapshot_wanted();
double th_memory_used();
int th_memory_room(double bytes);
int th_resume_from_snapshot(const char* log, double offset);
double th_resume_step(double work);
int th_resume_finish();
}

namespace th {
namespace {

class Reader : public FuzzBytes {
 public:
  using FuzzBytes::FuzzBytes;
  // A number: mostly ordinary ones, sometimes one from the edges, sometimes any bit pattern.
  double Number() {
    static const double kEdges[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1.0 / 60, 0.25, 3600, 3601, 1e9, 1e18, 1e39,
                                    -1e39, 1e300, INFINITY, -INFINITY, NAN, 9.3e18, 5e-324, 360, 640};
    switch (Byte() % 4) {
      case 0: return kEdges[Byte() % std::size(kEdges)];
      case 1: {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | Byte();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      default: return (static_cast<int>(Byte()) << 8 | Byte()) / 64.0 - 200;  // -200 .. 824
    }
  }
};

// A whole save (it passes the import's check) of up to eight of the game's keys with any values:
// every level, count, record and currency the game reads can be given what no play gives.
std::string HostileSave(Reader& in) {
  static const char* const kKeys[] = {
      SavedState::kGemAmount,        SavedState::kWaveCountHighest, SavedState::kOrbCount,
      SavedState::kCurrentMapIndex,  SavedState::kTutorial,         SavedState::kCanShowMapTut,
      SavedState::kAtkUnlocked,      SavedState::kDefUnlocked,      SavedState::kUtilUnlocked,
      SavedState::kActiveSlotCount,  SavedState::kActiveFreeSlotCount, SavedState::kCardUnlockCount,
      SavedState::kLevelCount,       SavedState::kThunderAmount,    SavedState::kMapUnlockStatus,
      SavedState::kMapBestWaves,     SavedState::kAtkLevel,         SavedState::kDefLevel,
      SavedState::kUtilLevel,        SavedState::kCardStatus,       SavedState::kCardActiveStatus,
      SavedState::kSlotFillStatus,   SavedState::kCurrentCard,      SavedState::kAtkItemParentStatus};
  std::map<std::string, SaveValue> entries;  // a save holds each key once
  for (int n = in.Byte() % 9; n > 0; --n) {
    std::string key = kKeys[in.Byte() % std::size(kKeys)];
    if (in.Byte() & 1) key = SavedState::Indexed(key, in.Byte() % 24);
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = (bits << 8) | in.Byte();
    const bool isFloat = key == SavedState::kThunderAmount;
    entries[key] = isFloat ? SaveValue{SaveType::Float, bits} : SaveValue::Int(static_cast<int32_t>(bits));
  }
  std::vector<SaveEntry> list;
  for (const auto& [key, value] : entries) list.push_back({key, value});
  return SaveFileFormat::Encode(list);
}

// The id of a widget on the screen, picked by n among the shown widgets (0 when there is none).
double WidgetId(unsigned n) {
  Scene* scene = Engine::Exists() ? Engine::Get().loop.scene() : nullptr;
  if (!scene) return 0;
  std::vector<GameObject*> widgets;
  std::vector<GameObject*> open(scene->roots().begin(), scene->roots().end());
  while (!open.empty() && widgets.size() < 4096) {
    GameObject* o = open.back();
    open.pop_back();
    if (!o->activeSelf() || o->destroyed()) continue;
    if (o->GetComponent<Widget>()) widgets.push_back(o);
    for (GameObject* child : o->children()) open.push_back(child);
  }
  if (widgets.empty()) return 0;
  return static_cast<double>(FrameSnapshot::IdOf(widgets[n % widgets.size()]->id()));
}

}  // namespace

std::string CheckBridgeCallsInput(std::string_view bytes) {
  QuietLog quiet;
  struct Session {  // the bridge's game ends with the input
    ~Session() { th_shutdown(); }
  } session;
  Reader in(bytes);
  if (th_init(static_cast<double>(in.Byte() % 4)) != 0) return "th_init failed on the shipped data";
  double played = 0;
  std::string kept;  // the journal of the game in the bridge, as taken so far
  int keptGame = th_games();
  for (int call = 0; call < 48 && !in.Done(); ++call) {
    switch (in.Byte() % 17) {
      case 0: {
        double seconds = in.Number();
        th_step(seconds);
        break;
      }
      case 1: {
        double seconds = in.Number(), frame = in.Number();
        // Seconds the bridge plays are kept to a few in all; the ones it refuses go through.
        const bool refused = !(seconds >= 0 && seconds <= 3600);
        if (refused) {
          if (th_advance(seconds, frame) == 0) return "th_advance played " + std::to_string(seconds) + " s";
        } else if (played + std::fmod(seconds, 1.0) <= kFuzzScriptLimits.totalSeconds) {
          played += std::fmod(seconds, 1.0);
          th_advance(std::fmod(seconds, 1.0), frame);
        }
        break;
      }
      case 2: {
        int kind = in.Byte() % 5;
        double x = in.Number(), y = in.Number();
        th_pointer(kind, x, y);
        break;
      }
      case 3: {
        int kind = in.Byte() % 5;
        th_widget_pointer(kind, (in.Byte() & 1) ? WidgetId(in.Byte()) : in.Number());
        break;
      }
      case 4: th_drag(in.Number()); break;
      case 5:
        if (in.Byte() & 1) {
          th_scroll(in.Number());
        } else {
          double x = in.Number(), y = in.Number();
          th_wheel(x, y, in.Number());
        }
        break;
      case 6: th_ad_finish(in.Byte() & 1); break;
      case 7: {
        const char* frame = th_frame();
        if (!nlohmann::json::accept(frame)) return "th_frame is not JSON";
        break;
      }
      case 8: th_events(in.Number()); break;
      case 9: th_flush(); break;
      case 10: {  // a tap where a widget is: down and up at one point
        double x = in.Number(), y = in.Number();
        th_pointer(0, x, y);
        th_pointer(2, x, y);
        break;
      }
      case 11: {  // an imported save, read by the game as it loads again
        const std::string save = HostileSave(in);
        const int length = static_cast<int>(save.size());
        if (th_save_check(save.data(), length) != 0) return "a whole save failed the import's check";
        if (th_save_import(save.data(), length) == 0 && S().engine) S().engine->loop.LoadScene(kGameSceneName);
        break;
      }
      case 12: {
        const char* exported = th_save_export();
        const int length = th_save_export_length();
        if (th_save_check(exported, length) != 0) return "the exported save fails the import's check";
        break;
      }
      case 13: {  // any text offered as a save
        std::string text;
        for (int n = in.Byte(); n > 0 && !in.Done(); --n) text += static_cast<char>(in.Byte());
        th_save_check(text.data(), static_cast<int>(text.size()));
        break;
      }
      case 14:
        th_save_state();
        th_save_problem();
        th_client_request();
        break;
      case 15: {  // the queries the page makes of a point, and of the sound setting
        const int query = in.Byte() % 4;
        double x = in.Number(), y = in.Number();
        if (query == 0) th_widget_at(x, y);
        if (query == 1) th_control_at(x, y);
        if (query == 2) {
          const int target = th_tap_target(x, y);
          // No button (0), one that acts (1) or cannot be used now (2), +4 when in a list.
          const bool known = target == 0 || target == 1 || target == 2 || target == 5 || target == 6;
          if (!known) return "th_tap_target answered " + std::to_string(target);
        }
        if (query == 3 && th_sound_on() >> 1) return "th_sound_on answered neither 0 nor 1";
        break;
      }
      case 16: {  // the run brought back from the core as it stands (a snapshot put back) at the
                  // end of the journal just taken, or at any other offset, and the rest rebuilt
        if (th_games() != keptGame) kept.clear();
        keptGame = th_games();
        if (th_snapshot_wanted() >> 1) return "th_snapshot_wanted answered neither 0 nor 1";
        th_snapshot_due(in.Byte() & 1);
        th_memory_room(in.Number());
        th_memory_used();
        kept += th_journal_take();
        if (kept.empty()) break;
        const std::string log = kept + "end " + th_journal_digest() + "\n";
        const bool exact = in.Byte() & 1;
        if (th_resume_from_snapshot(log.c_str(), exact ? static_cast<double>(kept.size()) : in.Number()) != 0) {
          if (exact) return std::string("the run could not be brought back where its journal stands: ") + S().error;
          break;
        }
        const bool done = th_resume_step(in.Number()) == 1 || th_resume_step(1e9) == 1;
        if (th_resume_finish() != 0) {
          if (exact && done) return std::string("the run brought back where it stood missed its digest: ") + S().error;
          th_init(0);
        }
        keptGame = th_games();
        break;
      }
    }
  }
  return "";
}

}  // namespace th
