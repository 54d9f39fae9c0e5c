#include "platform/MemorySaveBackend.h"

namespace th {

SaveLoadResult MemorySaveBackend::Load() {
  if (!bytes_) return {};
  return {SaveLoadResult::Status::Loaded, *bytes_, {}, {}};
}

bool MemorySaveBackend::Store(std::string_view bytes, std::string& /*error*/) {
  if (bytes_) {
    bytes_->assign(bytes);  // keeps the buffer: a save every frame allocates nothing here
  } else {
    bytes_.emplace(bytes);
  }
  return true;
}

std::string MemorySaveBackend::KeepAside(std::string_view bytes, std::string& /*error*/) {
  keptAside_.emplace_back(bytes);
  return "memory copy " + std::to_string(keptAside_.size());
}

}  // namespace th
