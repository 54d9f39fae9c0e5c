#include "platform/SaveStore.h"

#include "platform/Log.h"

namespace th {

SaveStore::SaveStore(std::unique_ptr<SaveBackend> backend, LogSink log)
    : backend_(std::move(backend)), log_(std::move(log)) {
  Load();
}

SaveStore::~SaveStore() { Flush(); }

void SaveStore::Load() {
  SaveLoadResult loaded = backend_->Load();
  if (loaded.status == SaveLoadResult::Status::Absent) return;
  if (loaded.status == SaveLoadResult::Status::Failed) {
    writable_ = false;
    Report("save: " + loaded.error + "; playing on without saving so that it is not overwritten");
    return;
  }

  SaveFileContents contents = SaveFileFormat::Decode(loaded.bytes);
  for (SaveEntry& e : contents.entries) values_.emplace(std::move(e.key), e.value);
  if (!contents.Damaged()) return;

  std::string error;
  std::string aside = backend_->KeepAside(loaded.bytes, error);
  std::string what = "save: " + backend_->Describe() +
                     " was damaged: " + contents.DescribeDamage() + "; recovered " +
                     std::to_string(values_.size()) + " records";
  if (aside.empty()) {
    // Without a copy of the damaged bytes, a rewrite would lose what could not be read.
    writable_ = false;
    Report(what + "; could not keep the damaged save (" + error +
           "), so playing on without saving so that it is not overwritten");
    return;
  }
  Report(what + "; damaged save kept as " + aside);
  dirty_ = true;  // the next write replaces it with a clean save
}

int32_t SaveStore::GetInt(const std::string& key, int32_t def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == SaveType::Int ? it->second.AsInt() : def;
}

float SaveStore::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.type == SaveType::Float ? it->second.AsFloat() : def;
}

void SaveStore::SetInt(const std::string& key, int32_t v) { Set(key, SaveValue::Int(v)); }

void SaveStore::SetFloat(const std::string& key, float v) { Set(key, SaveValue::Float(v)); }

void SaveStore::Set(const std::string& key, SaveValue v) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(key, v);
  } else if (it->second != v) {
    it->second = v;
  } else {
    return;  // same value again: nothing to save
  }
  dirty_ = true;
}

void SaveStore::EndFrame() {
  if (dirty_) Write();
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
    return;
  }
  if (lastWriteFailed_) Report("save: " + backend_->Describe() + " written again");
  lastWriteFailed_ = false;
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
