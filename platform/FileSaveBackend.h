#pragma once
// The save as a file on disk. A write goes to "<path>.tmp" in the same directory, is forced to
// the disk, and is then renamed over the save (and the directory entry forced too), so a process
// killed at any moment, or a power cut, leaves either the old save or the new one, never half.
#include <string>

#include "platform/SaveBackend.h"

namespace th {

class FileSaveBackend : public SaveBackend {
 public:
  explicit FileSaveBackend(std::string path);

  SaveLoadResult Load() override;
  bool Store(std::string_view bytes, std::string& error) override;
  // Writes "<path>.damaged-<n>" with the first n from 1 that is not taken yet.
  std::string KeepAside(std::string_view bytes, std::string& error) override;
  std::string Describe() const override { return path_; }

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string tempPath_;
  std::string directory_;
};

}  // namespace th
