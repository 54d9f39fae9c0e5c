#pragma once
// A save that lives in memory: for tests and for headless runs that must not touch the disk.
#include <optional>
#include <string>
#include <vector>

#include "platform/SaveBackend.h"

namespace th {

class MemorySaveBackend : public SaveBackend {
 public:
  MemorySaveBackend() = default;
  explicit MemorySaveBackend(std::string bytes) : bytes_(std::move(bytes)) {}

  SaveLoadResult Load() override;
  bool Store(std::string_view bytes, std::string& error) override;
  std::string KeepAside(std::string_view bytes, std::string& error) override;
  std::string Describe() const override { return "memory save"; }

  // What is saved now; nullopt while nothing has been stored.
  const std::optional<std::string>& Bytes() const { return bytes_; }
  // The damaged saves kept aside, oldest first.
  const std::vector<std::string>& KeptAside() const { return keptAside_; }

 private:
  std::optional<std::string> bytes_;
  std::vector<std::string> keptAside_;
};

}  // namespace th
