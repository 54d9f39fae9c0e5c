/*
 * Turns the live state into text lines and folds them into one hash. Lines walks the registered
 * classes and fields, then the clocks, the random draw count and the saved entries; Of hashes the
 * result. The hash depends on the order of the lines, so two runs match only if the registry and
 * the save list their entries in the same order.
 */
#include "platform/StateDigest.h"

#include <cstdint>
#include <cstdio>

#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/ValueFormat.h"
#include "platform/InputLog.h"

namespace th {

std::vector<std::string> StateDigest::Lines(const FieldRegistry& fields, Engine& engine) {
  std::vector<std::string> lines;
  for (const std::string& c : fields.ClassNames()) {
    if (!fields.IsLive(c)) {
      lines.push_back(c + " = none");
      continue;
    }
    for (const std::string& f : fields.FieldNames(c)) {
      std::string name = c + "." + f;
      // The try covers one field at a time, so a failed read becomes a line of its own and the
      // walk goes on. A list that fails partway keeps the elements already written.
      try {
        if (!fields.IsList(c, f)) {
          lines.push_back(name + " = " + fields.Read({c, f, std::nullopt}));
          continue;
        }
        size_t n = fields.Size(c, f);
        lines.push_back(name + ".size = " + std::to_string(n));
        for (size_t i = 0; i < n; ++i)
          lines.push_back(name + "[" + std::to_string(i) + "] = " + fields.Read({c, f, i}));
      } catch (const FieldError& e) {
        // Part of the state too: a field that cannot be read now.
        lines.push_back(name + " ! " + e.what());
      }
    }
  }
  const GameTime& t = engine.loop.time();
  lines.push_back("clock frames=" + std::to_string(t.frameCount()) + " steps=" + std::to_string(t.fixedStepCount()) +
                  " real=" + FormatDouble(t.realTime()));
  lines.push_back("random draws=" + std::to_string(engine.random.draws()));
  for (const SaveEntry& e : engine.save.Entries()) {
    char value[32];
    if (e.value.type == SaveType::Int) {
      std::snprintf(value, sizeof value, "int %d", static_cast<int>(e.value.AsInt()));
    } else {
      // The raw bits tell apart values that compare equal, such as 0 and -0; 1.5 prints as
      // 0x3fc00000.
      std::snprintf(value, sizeof value, "float 0x%08x", static_cast<unsigned>(e.value.bits));
    }
    lines.push_back("save " + InputLog::Escape(e.key) + " " + value);
  }
  return lines;
}

std::string StateDigest::Hash(const std::vector<std::string>& lines) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&h](unsigned char c) {
    h ^= c;
    h *= 0x100000001b3ull;
  };
  for (const std::string& line : lines) {
    for (char c : line) add(static_cast<unsigned char>(c));
    // The newline marks where a line ends: without it "ab", "c" and "a", "bc" would hash alike.
    add('\n');
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

std::string StateDigest::Of(const FieldRegistry& fields, Engine& engine) { return Hash(Lines(fields, engine)); }

}  // namespace th
