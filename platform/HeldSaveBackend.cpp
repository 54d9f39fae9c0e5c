/*
 * Buffers a session's saves in memory over another backend: Load answers with the starting bytes,
 * Store keeps just the latest bytes, and Release writes them beneath and switches Store to
 * forwarding.
 */
#include "platform/HeldSaveBackend.h"

namespace th {

HeldSaveBackend::HeldSaveBackend(std::unique_ptr<SaveBackend> beneath, std::string startBytes)
    : beneath_(std::move(beneath)), start_(std::move(startBytes)) {}

SaveLoadResult HeldSaveBackend::Load() {
  SaveLoadResult now = beneath_->Load();
  SaveLoadResult r;
  r.readOnly = now.readOnly;
  if (now.status == SaveLoadResult::Status::Failed) {
    // What is there cannot be read: the rebuilt session must not write over it either.
    r.readOnly = now.error;
  }
  // Loaded whatever the status beneath, so a failed read shows up only in readOnly.
  r.status = SaveLoadResult::Status::Loaded;
  r.bytes = start_;
  return r;
}

bool HeldSaveBackend::Store(std::string_view bytes, std::string& error) {
  if (released_) return beneath_->Store(bytes, error);
  held_.assign(bytes);
  pending_ = true;
  return true;
}

std::string HeldSaveBackend::KeepAside(std::string_view bytes, std::string& error) {
  return beneath_->KeepAside(bytes, error);
}

bool HeldSaveBackend::Release(std::string& error) {
  // Set before the write, so later Stores go beneath even when this one fails.
  released_ = true;
  if (!pending_) return true;
  if (!beneath_->Store(held_, error)) return false;
  pending_ = false;
  held_.clear();
  return true;
}

}  // namespace th
