#pragma once
// A save held in memory and handed to the backend beneath only when asked: for headless runs at
// full speed (the bot), which would otherwise wait for the disk at every frame that changes the
// progress. It reads what the backend beneath holds at the start; every store after that only
// replaces the bytes held here, and WriteOut() gives the latest of them to the backend beneath
// (which writes them atomically as ever). Damaged bytes are kept aside at once, as the store asks.
//
// The save store owns its backend, so the store gets a Forwarder and the front-end keeps this
// object, which outlives the store and writes the last bytes once the store is gone.
#include <memory>
#include <string>
#include <string_view>

#include "platform/SaveBackend.h"

namespace th {

class DeferredSaveBackend {
 public:
  explicit DeferredSaveBackend(std::unique_ptr<SaveBackend> beneath);

  // A backend for one save store, forwarding to this object, which must outlive it.
  std::unique_ptr<SaveBackend> Forwarder();

  // Gives the bytes stored since the last write-out to the backend beneath. True when there was
  // nothing to write or the write succeeded; otherwise false with the reason in error, and the
  // bytes stay held for the next try.
  bool WriteOut(std::string& error);
  bool Pending() const { return pending_; }

  SaveLoadResult Load() { return beneath_->Load(); }
  bool Store(std::string_view bytes);
  std::string KeepAside(std::string_view bytes, std::string& error) { return beneath_->KeepAside(bytes, error); }
  std::string Describe() const { return beneath_->Describe(); }

 private:
  std::unique_ptr<SaveBackend> beneath_;
  std::string held_;
  bool pending_ = false;
};

}  // namespace th
