#pragma once
// The player's progress: 32-bit integers and floats by exact, case-sensitive key. Reads come
// from memory; every change marks the store dirty, and the game loop's EndFrame writes the
// whole store once if anything changed during the frame, so a burst of writes costs one save.
//
// A damaged save never stops the game and never silently costs progress: every intact record
// is kept, the damaged bytes are kept aside by the backend, one line goes to the log, and the
// next write puts a clean save in place. A save that cannot be read at all is left untouched:
// the session then plays on without saving rather than overwrite it, and so does a session whose
// backend says another writer owns the save.
//
// A record read as the other type (a float where an integer is read) is converted when it holds
// a number (a float toward zero, within the integer's range), with one log line per key. A
// record that is no number (NaN, infinity) reads as the default. Either way, when the conversion
// is not exact the save is kept aside before the record is first replaced, so no stored value is
// lost unseen.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/SaveBackend.h"
#include "platform/SaveFileFormat.h"

namespace th {

class SaveStore {
 public:
  using LogSink = std::function<void(const std::string&)>;  // one line per call

  // Reads the saved progress from backend at once. Log lines go to log, or to the debug log
  // (standard error unless redirected) if log is empty.
  explicit SaveStore(std::unique_ptr<SaveBackend> backend, LogSink log = {});
  ~SaveStore();  // writes what is still unsaved
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // A key holds one type; reading it as the other converts (see above).
  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  void SetInt(const std::string& key, int32_t v);
  float GetFloat(const std::string& key, float def = 0.f) const;
  void SetFloat(const std::string& key, float v);
  bool Has(const std::string& key) const { return values_.count(key) != 0; }

  // Called by the game loop once per frame: saves if anything changed since the last save.
  void EndFrame();
  // Saves now if anything is unsaved (scene load, exit).
  void Flush();

  // Every entry, in key order.
  std::vector<SaveEntry> Entries() const;

  // False once the save could not be read (or its damaged bytes could not be kept aside, or
  // another writer owns it): nothing will be written over it this session.
  bool Writable() const { return writable_; }
  // Stops every further write this session (the browser tab lost the game to another tab).
  void StopWriting(const std::string& why);
  // True while the last write was refused (a full disk); the next frame tries again.
  bool WriteFailing() const { return lastWriteFailed_; }
  // Changes that have not reached the backend (writes failing, or not writable).
  bool HasUnsavedChanges() const { return dirty_; }
  // Why the last write failed or why nothing is written; empty while all is well.
  const std::string& Problem() const { return problem_; }

  // The whole progress in the save's text form, as it would be written now (an export).
  std::string Contents() const;
  // Replaces the whole progress with entries (an import) and writes it at once. False, with the
  // reason in Problem() and the progress as it was, when it could not be written.
  bool ReplaceAll(const std::vector<SaveEntry>& entries);
  // Goes on writing to `backend` instead (a session brought back from a snapshot holds its writes
  // until it is known to be right); the progress held stays as it is. Returns the one before.
  std::unique_ptr<SaveBackend> ReplaceBackend(std::unique_ptr<SaveBackend> backend);

 private:
  void Load();
  void Set(const std::string& key, SaveValue v);
  void Write();
  void Report(const std::string& line) const;
  // Reads a record of the other type; logs the first such read of each key.
  int32_t IntFromFloat(const std::string& key, float f, int32_t def) const;
  float FloatFromInt(const std::string& key, int32_t i) const;
  // Before old is replaced by a value of the other type that it could not be read as.
  void KeepAsideBeforeReplacing(const std::string& key, const SaveValue& old);

  std::unique_ptr<SaveBackend> backend_;
  LogSink log_;
  std::map<std::string, SaveValue, std::less<>> values_;
  std::string buffer_;  // reused by every write
  bool dirty_ = false;
  bool writable_ = true;
  bool lastWriteFailed_ = false;
  std::string problem_;
  mutable std::vector<std::string> mistypedReported_;  // keys whose type mismatch was logged
};

}  // namespace th
