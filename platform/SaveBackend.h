#pragma once
// Where the saved progress physically lives. SaveStore keeps the values and the text form;
// a backend only holds bytes: a file on disk, the browser's local storage, or memory in tests.
#include <string>
#include <string_view>

namespace th {

struct SaveLoadResult {
  enum class Status {
    Absent,  // nothing saved yet: a fresh installation
    Loaded,  // bytes holds what was saved (possibly damaged; the reader decides)
    Failed,  // something is there but could not be read; error says why
  };
  Status status = Status::Absent;
  std::string bytes;
  std::string error;
  // Set when another writer owns this save (a second process on the same save folder): the
  // session may read what is there but must never write, or one of the two would put older
  // progress back over newer. Says why, for the log.
  std::string readOnly;
};

class SaveBackend {
 public:
  virtual ~SaveBackend() = default;

  virtual SaveLoadResult Load() = 0;

  // Replaces what is saved with bytes as one step: however the process ends, the next Load sees
  // the old bytes or the new ones, never a mix. On failure returns false and says why in error.
  virtual bool Store(std::string_view bytes, std::string& error) = 0;

  // Keeps a copy of saved bytes that did not read back cleanly, next to the save and without
  // replacing any copy kept earlier; bytes already kept in an earlier copy are not copied again
  // (a damaged save that cannot be rewritten is seen at every launch). Returns where the copy
  // is, or "" and error on failure.
  virtual std::string KeepAside(std::string_view bytes, std::string& error) = 0;

  // Where the save lives, for log lines (a path, a storage key).
  virtual std::string Describe() const = 0;
};

}  // namespace th
