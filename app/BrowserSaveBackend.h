#pragma once
// The save in the browser: the same text as the native save file, kept under one key of the
// page's local storage. Each write replaces the whole value with one setItem call, which the
// browser carries out completely or not at all, so a tab closed mid-write leaves the old save or
// the new one, never half. The save store already coalesces a frame's changes into one write.
//
// Bytes are stored one character per byte (codes 0..255), so any byte survives the round trip.
// A damaged save holding characters beyond 255 is kept aside as the very text it was.
// Storage that can be read is used even when it refuses writes (full): the save there is read
// and played on, and every refused write is tried again. Only where the page has no local storage
// at all (storage switched off, or Node running the smoke check) does the save live in the page's
// memory for the session instead.
//
// One tab owns the game at a time. The page names its tab's claim in Module.thOwner and keeps it
// under kOwnerKey in the storage; a write is refused when another tab's claim is there, so a tab
// that lost the game never puts its older progress back over the newer.
#include <string>

#include "platform/SaveBackend.h"

namespace th {

class BrowserSaveBackend : public SaveBackend {
 public:
  static constexpr const char* kDefaultKey = "thunderhold.save";
  static constexpr const char* kOwnerKey = "thunderhold.owner";  // the page writes it (web/src/storage.ts)

  explicit BrowserSaveBackend(std::string key = kDefaultKey);

  SaveLoadResult Load() override;
  bool Store(std::string_view bytes, std::string& error) override;
  // Writes "<key>.damaged-<n>" with the first n from 1 that is not taken yet, unless one of the
  // copies already holds exactly these bytes.
  std::string KeepAside(std::string_view bytes, std::string& error) override;
  std::string Describe() const override;

  // True when there is no local storage and the save lives only as long as the page.
  bool InMemory() const;
  // True once a write was refused because another tab's claim is in the storage.
  bool TakenByAnotherTab() const { return takenByAnotherTab_; }

 private:
  bool Put(const std::string& key, std::string_view bytes, bool checkOwner, std::string& error);

  std::string key_;
  bool takenByAnotherTab_ = false;
  // The save as read held characters beyond 255 (no write of ours makes them): the bytes it was
  // read as, so that keeping it aside keeps the stored text itself rather than its '?' copy.
  bool wideOriginal_ = false;
  std::string loaded_;
};

}  // namespace th
