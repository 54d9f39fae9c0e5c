// Any bytes where the save should be. The reader keeps what is intact and never fails; the
// store built on it holds exactly those records, keeps the damaged bytes aside, and puts a
// clean save in place that reads back the same.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "fuzz/FuzzInputs.h"
#include "platform/MemorySaveBackend.h"
#include "platform/SaveFileFormat.h"
#include "platform/SaveStore.h"

namespace th {
namespace {

std::vector<SaveEntry> SortedByKey(std::vector<SaveEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const SaveEntry& a, const SaveEntry& b) { return a.key < b.key; });
  return entries;
}

// What a float record reads as where an integer is read: its value toward zero, held within the
// integer's range; the default when it is no number.
int32_t AsInteger(float f, int32_t def) {
  if (!std::isfinite(f)) return def;
  if (f >= 2147483648.f) return INT32_MAX;
  if (f < -2147483648.f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

// The store answers for every key as the records say, and converts a read of the other type.
std::string CheckReads(const SaveStore& store, const std::vector<SaveEntry>& expected) {
  for (const SaveEntry& e : expected) {
    if (!store.Has(e.key)) return "store lost key '" + e.key + "'";
    if (e.value.type == SaveType::Int) {
      if (store.GetInt(e.key, 1) != e.value.AsInt()) return "wrong int for '" + e.key + "'";
      if (store.GetFloat(e.key, 0.5f) != static_cast<float>(e.value.AsInt())) {
        return "int key '" + e.key + "' read as a float is not its value";
      }
    } else {
      float f = store.GetFloat(e.key, 0.5f);
      if (SaveValue::Float(f) != e.value) return "float for '" + e.key + "' changed its bits";
      if (store.GetInt(e.key, 1) != AsInteger(f, 1)) return "float key '" + e.key + "' read as a wrong int";
    }
  }
  return "";
}

}  // namespace

std::string CheckSaveFileInput(std::string_view bytes) {
  const SaveFileContents read = SaveFileFormat::Decode(bytes);
  std::set<std::string_view> keys;
  for (const SaveEntry& e : read.entries) {
    if (!keys.insert(e.key).second) return "key '" + e.key + "' recovered twice";
    if (e.value.type != SaveType::Int && e.value.type != SaveType::Float) return "bad type";
  }
  if (read.badLines < 0) return "negative count of damaged lines";
  if (read.Damaged() == read.DescribeDamage().empty()) return "damage flag and description disagree";

  // What was recovered writes as a clean save that reads back the same, byte for byte stable.
  const std::vector<SaveEntry> expected = SortedByKey(read.entries);
  const std::string clean = SaveFileFormat::Encode(read.entries);
  const SaveFileContents again = SaveFileFormat::Decode(clean);
  if (again.Damaged()) return "the rewritten save reads as damaged: " + again.DescribeDamage();
  if (again.entries != expected) return "the rewritten save holds other records";
  if (SaveFileFormat::Encode(again.entries) != clean) return "writing the same records twice differs";

  // The same bytes at a launch, through the store.
  std::string afterWrite;
  {
    auto backend = std::make_unique<MemorySaveBackend>(std::string(bytes));
    MemorySaveBackend& memory = *backend;
    std::vector<std::string> log;
    SaveStore store(std::move(backend), [&log](const std::string& line) { log.push_back(line); });
    if (store.Entries() != expected) return "the store holds other records than the reader recovered";
    if (log.size() != (read.Damaged() ? 1u : 0u)) return "expected one log line per damaged save";
    if (std::string problem = CheckReads(store, expected); !problem.empty()) return problem;
    // Each read of the other type is logged once per key, however often it is read.
    const size_t linesAfterReads = log.size();
    if (linesAfterReads != (read.Damaged() ? 1u : 0u) + expected.size()) {
      return "expected one log line per mistyped key";
    }
    if (CheckReads(store, expected) != "" || log.size() != linesAfterReads) return "a second read logged again";
    const std::vector<std::string> aside =
        read.Damaged() ? std::vector<std::string>{std::string(bytes)} : std::vector<std::string>{};
    if (memory.KeptAside() != aside) return "the damaged save was not kept aside exactly once";
    if (!store.Writable()) return "a save in memory became unwritable";

    store.EndFrame();
    if (read.Damaged() && memory.Bytes() != clean) return "the damaged save was not replaced by a clean one";
    if (!read.Damaged() && memory.Bytes() != bytes) return "an intact save was rewritten unasked";

    // A change after the launch is saved with the rest.
    store.SetInt("fuzzProbeKey", 7);
    store.Flush();
    afterWrite = *memory.Bytes();
  }
  std::map<std::string, SaveValue> want;
  for (const SaveEntry& e : expected) want[e.key] = e.value;
  want["fuzzProbeKey"] = SaveValue::Int(7);
  std::vector<SaveEntry> wantEntries;
  for (const auto& [key, value] : want) wantEntries.push_back({key, value});
  const SaveFileContents next = SaveFileFormat::Decode(afterWrite);
  if (next.Damaged() || next.entries != wantEntries) return "a change after the launch did not save cleanly";
  return "";
}

}  // namespace th
