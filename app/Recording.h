#pragma once
// A command's --record FILE: the session's input log (platform/InputLog.h) written to FILE from
// the moment the engine exists, and ended with the digest of the final state, which also goes to
// the error stream as "digest = HEX" so that a replay's digest can be set beside it. FILE is
// written as every file the game writes (platform/FileWrite.h): an ordinary file or a new one,
// never a link, a named pipe or a device.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace th {

class Engine;
class FieldRegistry;
class FileOutBuf;
class InputLog;

class Recording {
 public:
  // Records nothing when `path` is empty. Otherwise starts recording the engine, which must not
  // have run yet; a file that cannot be written is reported to `err` and leaves ok() false.
  Recording(const std::string& path, Engine& engine, std::ostream& err);
  // Goes on with a kept log: FILE gets `body` (a log up to its last event, SessionRebuild::body)
  // and then the inputs of the engine, which was rebuilt from that log and plays on.
  Recording(const std::string& path, Engine& engine, std::ostream& err, std::string_view body);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // False when the log could not be opened or written.
  bool ok() const;
  // The session is over (the engine still holds its final state): ends the log with the digest
  // and prints it. False when the log was not written in full.
  bool Finish(const FieldRegistry& fields);

 private:
  bool Open();

  Engine& engine_;
  std::ostream& err_;
  std::string path_;
  std::unique_ptr<FileOutBuf> buffer_;
  std::unique_ptr<std::ostream> file_;
  std::unique_ptr<InputLog> log_;
  bool failed_ = false;
};

}  // namespace th
