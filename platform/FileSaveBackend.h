#pragma once
// The save as a file on disk. A write goes to a new "<file>.tmp" in the same directory, is forced
// to the disk, and is then renamed over the save (and the directory entry forced too), so a
// process killed at any moment, or a power cut, leaves either the old save or the new one, never
// half.
//
// One process writes a save at a time: the first to read the save holds an advisory lock on the
// folder of the file it writes (where the save's links end, so that two folders linking to one
// file have one writer) for as long as the backend lives, and a second one reads the save but is
// told not to write (SaveLoadResult::readOnly). A folder that can be written but not listed is
// locked through "<file>.lock" beside the save. The temporary file is always created afresh and
// never opened through a link. A save that is a symbolic link is written through to the file it
// points to, and the link stays; the file keeps its permission bits. Only a regular file of at
// most kMaxBytes is read: a named pipe or a device under the save's name is refused, not waited
// on or read without end, and a save larger than that is not written (the one on disk stays).
#include <cstddef>
#include <string>

#include "platform/SaveBackend.h"

namespace th {

class FileSaveBackend : public SaveBackend {
 public:
  // Far above any real save (a few kilobytes), far below what would strain memory.
  static constexpr size_t kMaxBytes = 16u << 20;

  explicit FileSaveBackend(std::string path);
  ~FileSaveBackend() override;
  FileSaveBackend(const FileSaveBackend&) = delete;
  FileSaveBackend& operator=(const FileSaveBackend&) = delete;

  SaveLoadResult Load() override;
  bool Store(std::string_view bytes, std::string& error) override;
  // Writes "<path>.damaged-<n>" with the first n from 1 that is not taken yet, unless one of the
  // copies already holds exactly these bytes.
  std::string KeepAside(std::string_view bytes, std::string& error) override;
  std::string Describe() const override { return path_; }

  const std::string& Path() const { return path_; }

 private:
  // Takes the folder's lock on first use. False (and why in lockError_) when another process
  // holds it or it cannot be taken.
  bool Claim();

  std::string path_;
  std::string target_;  // the file the writes replace: path_, or where its links end
  int lockFd_ = -1;
  bool claimed_ = false;  // Claim has been tried
  std::string lockError_;
};

}  // namespace th
