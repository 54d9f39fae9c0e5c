/*
 * Keeps the newest save bytes in memory behind a small forwarding backend: each store overwrites
 * the held copy and marks it pending, and the write-out hands that copy down and clears the mark
 * on success, while loads and copies kept aside go straight to the backend beneath.
 */
#include "platform/DeferredSaveBackend.h"

namespace th {
namespace {

class Forwarding : public SaveBackend {
 public:
  explicit Forwarding(DeferredSaveBackend& to) : to_(to) {}
  SaveLoadResult Load() override { return to_.Load(); }
  // The error text stays untouched, because holding bytes in memory reports no failure; a failed
  // write shows up in WriteOut.
  bool Store(std::string_view bytes, std::string& /*error*/) override { return to_.Store(bytes); }
  std::string KeepAside(std::string_view bytes, std::string& error) override { return to_.KeepAside(bytes, error); }
  std::string Describe() const override { return to_.Describe(); }

 private:
  DeferredSaveBackend& to_;
};

}  // namespace

DeferredSaveBackend::DeferredSaveBackend(std::unique_ptr<SaveBackend> beneath) : beneath_(std::move(beneath)) {}

std::unique_ptr<SaveBackend> DeferredSaveBackend::Forwarder() { return std::make_unique<Forwarding>(*this); }

bool DeferredSaveBackend::Store(std::string_view bytes) {
  held_.assign(bytes);  // keeps the buffer: a store every frame allocates nothing here
  pending_ = true;
  return true;
}

bool DeferredSaveBackend::WriteOut(std::string& error) {
  if (!pending_) return true;
  if (!beneath_->Store(held_, error)) return false;
  pending_ = false;
  return true;
}

}  // namespace th
