#pragma once
// The save in the browser: the same text as the native save file, kept under one key of the
// page's local storage. Each write replaces the whole value with one setItem call, which the
// browser carries out completely or not at all, so a tab closed mid-write leaves the old save or
// the new one, never half. The save store already coalesces a frame's changes into one write.
//
// Bytes are stored one character per byte (codes 0..255), so any byte survives the round trip.
// Where the page has no local storage (storage switched off, or Node running the smoke check)
// the save lives in the page's memory for the session instead.
#include <string>

#include "platform/SaveBackend.h"

namespace th {

class BrowserSaveBackend : public SaveBackend {
 public:
  static constexpr const char* kDefaultKey = "thunderhold.save";

  explicit BrowserSaveBackend(std::string key = kDefaultKey);

  SaveLoadResult Load() override;
  bool Store(std::string_view bytes, std::string& error) override;
  // Writes "<key>.damaged-<n>" with the first n from 1 that is not taken yet.
  std::string KeepAside(std::string_view bytes, std::string& error) override;
  std::string Describe() const override;

 private:
  bool Put(const std::string& key, std::string_view bytes, std::string& error) const;

  std::string key_;
};

}  // namespace th
