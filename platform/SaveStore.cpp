/*
 * Keeps the player's values in a sorted map that the constructor fills from the backend and that
 * answers reads afterwards. Setters mark the store dirty; Write, reached from EndFrame, Flush, the
 * destructor and ReplaceAll, encodes the whole map and clears the mark only once the backend has
 * accepted it. Once writable_ turns false nothing here turns it back, so the session goes on in
 * memory while its changes stay unsaved.
 */
#include "platform/SaveStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Log.h"

namespace th {
namespace {

std::string Readable(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}

// Whether v reads as the other type without losing anything.
bool ConvertsExactly(const SaveValue& v) {
  if (v.type == SaveType::Int) {
    // Both sides are exact as doubles, so they differ only when the float had to round: 16777217
    // becomes 16777216 and fails, while 16777216 passes.
    return static_cast<double>(static_cast<float>(v.AsInt())) == static_cast<double>(v.AsInt());
  }
  const float f = v.AsFloat();
  // The upper bound is exclusive because 2147483647 has no float of its own; the nearest is
  // 2147483648, one past the integer range. So 2.0 passes, while 2.5, 2147483648 and NaN fail.
  return std::isfinite(f) && f >= -2147483648.f && f < 2147483648.f && std::trunc(f) == f;
}

}  // namespace

SaveStore::SaveStore(std::unique_ptr<SaveBackend> backend, LogSink log)
    : backend_(std::move(backend)), log_(std::move(log)) {
  Load();
}

// Runs before any member is destroyed, so the backend and the log can still be used; a write
// refused here gets no further try.
SaveStore::~SaveStore() { Flush(); }

void SaveStore::Load() {
  SaveLoadResult loaded = backend_->Load();
  if (!loaded.readOnly.empty()) {
    writable_ = false;
    problem_ = loaded.readOnly;
    Report("save: " + loaded.readOnly + "; playing on without saving so that its progress is not overwritten");
  }
  if (loaded.status == SaveLoadResult::Status::Absent) return;
  if (loaded.status == SaveLoadResult::Status::Failed) {
    // When the save is also read-only, that reason was recorded first and stays the one Problem()
    // gives.
    if (writable_) problem_ = loaded.error;
    writable_ = false;
    Report("save: " + loaded.error + "; playing on without saving so that it is not overwritten");
    return;
  }

  SaveFileContents contents = SaveFileFormat::Decode(loaded.bytes);
  // emplace keeps the first record of a repeated key, so the count logged below is of distinct
  // keys.
  for (SaveEntry& e : contents.entries) values_.emplace(std::move(e.key), e.value);
  if (!contents.Damaged() || !writable_) return;  // the save's owner keeps the damage aside

  std::string error;
  std::string aside = backend_->KeepAside(loaded.bytes, error);
  std::string what = "save: " + backend_->Describe() +
                     " was damaged: " + contents.DescribeDamage() + "; recovered " +
                     std::to_string(values_.size()) + " records";
  if (aside.empty()) {
    // Without a copy of the damaged bytes, a rewrite would lose what could not be read.
    writable_ = false;
    problem_ = error;
    Report(what + "; could not keep the damaged save (" + error +
           "), so playing on without saving so that it is not overwritten");
    return;
  }
  Report(what + "; damaged save kept as " + aside);
  dirty_ = true;  // the next write replaces it with a clean save
}

int32_t SaveStore::GetInt(const std::string& key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (it->second.type == SaveType::Int) return it->second.AsInt();
  return IntFromFloat(key, it->second.AsFloat(), def);
}

float SaveStore::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (it->second.type == SaveType::Float) return it->second.AsFloat();
  return FloatFromInt(key, it->second.AsInt());
}

int32_t SaveStore::IntFromFloat(const std::string& key, float f, int32_t def) const {
  // Both conversions share this list, which is mutable so that const getters can add to it; a key
  // is logged once until ReplaceAll clears the list.
  const bool first = std::find(mistypedReported_.begin(), mistypedReported_.end(), key) == mistypedReported_.end();
  if (first) mistypedReported_.push_back(key);
  auto what = [&] { return "save: " + key + " holds the float " + Readable(f) + " where an integer is read"; };
  if (!std::isfinite(f)) {
    if (first) {
      Report(what() + "; reading the default " + std::to_string(def) + ", the value is kept aside when replaced");
    }
    return def;
  }
  int32_t v;
  // The range is checked before the cast because casting a float outside the integer range is
  // undefined behaviour. 3e9 gives INT32_MAX, -3e9 gives INT32_MIN and -2.7 gives -2.
  if (f >= 2147483648.f) {
    v = INT32_MAX;
  } else if (f < -2147483648.f) {
    v = INT32_MIN;
  } else {
    v = static_cast<int32_t>(f);  // toward zero
  }
  if (first) {
    Report(what() + "; read as " + std::to_string(v) +
           (ConvertsExactly(SaveValue::Float(f)) ? "" : ", the value is kept aside when replaced"));
  }
  return v;
}

float SaveStore::FloatFromInt(const std::string& key, int32_t i) const {
  const float f = static_cast<float>(i);
  if (std::find(mistypedReported_.begin(), mistypedReported_.end(), key) == mistypedReported_.end()) {
    mistypedReported_.push_back(key);
    Report("save: " + key + " holds the integer " + std::to_string(i) + " where a float is read; read as " +
           Readable(f) + (ConvertsExactly(SaveValue::Int(i)) ? "" : ", the value is kept aside when replaced"));
  }
  return f;
}

// Must run while the old value is still in the map, because the copy is made from Contents() and
// so also holds changes not yet written. A stored 2.5 about to become an integer triggers a copy;
// 2.0 does not, since it reads as 2 exactly. If no copy can be made, saving stops, but Set still
// puts the new value in memory.
void SaveStore::KeepAsideBeforeReplacing(const std::string& key, const SaveValue& old) {
  if (!writable_ || ConvertsExactly(old)) return;
  std::string error;
  std::string aside = backend_->KeepAside(Contents(), error);
  if (aside.empty()) {
    writable_ = false;
    problem_ = error;
    Report("save: could not keep the save aside before replacing " + key + " (" + error +
           "), so playing on without saving so that it is not overwritten");
    return;
  }
  Report("save: " + key + " is replaced by a value of the other type; the save holding the old value is kept as " +
         aside);
}

void SaveStore::SetInt(const std::string& key, int32_t v) { Set(key, SaveValue::Int(v)); }

void SaveStore::SetFloat(const std::string& key, float v) { Set(key, SaveValue::Float(v)); }

void SaveStore::Set(const std::string& key, SaveValue v) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(key, v);
  } else if (it->second != v) {
    if (it->second.type != v.type) KeepAsideBeforeReplacing(key, it->second);
    it->second = v;
  } else {
    return;  // same value again: nothing to save
  }
  dirty_ = true;
}

void SaveStore::EndFrame() {
  if (dirty_) Write();
}

// Only the backend changes hands: dirty_ and writable_ carry over, so a store with nothing unsaved
// sends nothing to the new backend until something changes.
std::unique_ptr<SaveBackend> SaveStore::ReplaceBackend(std::unique_ptr<SaveBackend> backend) {
  std::swap(backend, backend_);
  return backend;
}

void SaveStore::Flush() {
  if (dirty_) Write();
}

std::vector<SaveEntry> SaveStore::Entries() const {
  std::vector<SaveEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) entries.push_back({key, value});
  return entries;
}

void SaveStore::StopWriting(const std::string& why) {
  if (!writable_) return;
  writable_ = false;
  problem_ = why;
  Report("save: " + why + "; no longer saving");
}

std::string SaveStore::Contents() const {
  std::string out;
  SaveFileFormat::BeginFile(out);
  for (const auto& [key, value] : values_) SaveFileFormat::AppendRecord(out, key, value);
  SaveFileFormat::EndFile(out, values_.size());
  return out;
}

bool SaveStore::ReplaceAll(const std::vector<SaveEntry>& entries) {
  if (!writable_) return false;
  auto previous = std::move(values_);
  const bool wasDirty = dirty_;
  // A moved-from map is left in an unspecified state, so it is emptied before use. In the loop
  // below the last of several equal keys wins, unlike in Load.
  values_.clear();
  for (const SaveEntry& e : entries) values_.insert_or_assign(e.key, e.value);
  dirty_ = true;
  // Write returns nothing, so dirty_ carries the answer: set just before, it is still set
  // afterwards if the backend refused.
  Write();
  if (dirty_) {  // not written: the progress stays what it was
    values_ = std::move(previous);
    dirty_ = wasDirty;
    return false;
  }
  mistypedReported_.clear();
  return true;
}

void SaveStore::Write() {
  if (!writable_) return;
  buffer_.clear();
  SaveFileFormat::BeginFile(buffer_);
  for (const auto& [key, value] : values_) SaveFileFormat::AppendRecord(buffer_, key, value);
  SaveFileFormat::EndFile(buffer_, values_.size());

  std::string error;
  if (!backend_->Store(buffer_, error)) {
    // Stays dirty, so the next frame tries again; one log line per run of failures.
    if (!lastWriteFailed_) Report("save: " + error + "; will keep trying");
    lastWriteFailed_ = true;
    problem_ = error;
    return;
  }
  if (lastWriteFailed_) Report("save: " + backend_->Describe() + " written again");
  lastWriteFailed_ = false;
  problem_.clear();
  dirty_ = false;
}

void SaveStore::Report(const std::string& line) const {
  if (log_) {
    log_(line);
  } else {
    Log::Write(line);
  }
}

}  // namespace th
