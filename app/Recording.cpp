/*
 * Ties one engine session's input log to a file. Open builds a chain of buffer and stream, and the
 * constructors put the log on top, each part writing through the one before it. Finish takes the
 * chain down from the log's end, and a failure on the way sets failed_, which ok() reads.
 */
#include "app/Recording.h"

#include <ostream>

#include "platform/Engine.h"
#include "platform/FieldRegistry.h"
#include "platform/FileWrite.h"
#include "platform/InputLog.h"
#include "platform/StateDigest.h"

namespace th {

Recording::Recording(const std::string& path, Engine& engine, std::ostream& err)
    : engine_(engine), err_(err), path_(path) {
  if (Open()) log_ = std::make_unique<InputLog>(*file_, engine);
}

Recording::Recording(const std::string& path, Engine& engine, std::ostream& err, std::string_view body)
    : engine_(engine), err_(err), path_(path) {
  if (!Open()) return;
  file_->write(body.data(), static_cast<std::streamsize>(body.size()));
  log_ = std::make_unique<InputLog>(*file_, engine, InputLog::Continue{});
}

bool Recording::Open() {
  // An empty path leaves failed_ false, so a session that records nothing still passes ok() and
  // Finish.
  if (path_.empty()) return false;
  std::string why;
  int fd = OpenRegularFileForWriting(path_, OpenFor::Rewrite, why);
  if (fd < 0) {
    err_ << "cannot write the input log: " << why << "\n";
    failed_ = true;
    return false;
  }
  buffer_ = std::make_unique<FileOutBuf>(fd);
  file_ = std::make_unique<std::ostream>(buffer_.get());
  return true;
}

Recording::~Recording() = default;

bool Recording::ok() const { return !failed_ && (!log_ || log_->ok()); }

bool Recording::Finish(const FieldRegistry& fields) {
  if (!log_) return !failed_;
  std::string digest = StateDigest::Of(fields, engine_);
  log_->End(digest);
  bool written = log_->ok();
  // The log must go while the stream it writes to still exists; its ok() was read first because it
  // is gone after this.
  log_.reset();
  file_->flush();
  const bool closed = buffer_->Close() && !file_->fail();
  if (!written || !closed) {
    err_ << "the input log " << path_ << " was not written in full\n";
    failed_ = true;
    return false;
  }
  err_ << "digest = " << digest << "\n";
  return true;
}

}  // namespace th
