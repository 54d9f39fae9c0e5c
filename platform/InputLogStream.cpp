// An input log written to a stream: a file (the native program's --record) or a test's string
// stream. Apart from the log itself, so that the browser's core, which keeps its log in memory,
// carries no stream library.
#include <ostream>

#include "platform/InputLog.h"

namespace th {
namespace {

class StreamSink : public InputLog::Sink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void Write(std::string_view lines) override { out_.write(lines.data(), static_cast<std::streamsize>(lines.size())); }
  void Flush() override { out_.flush(); }
  bool ok() const override { return static_cast<bool>(out_); }

 private:
  std::ostream& out_;
};

}  // namespace

InputLog::InputLog(std::ostream& out, Engine& engine) : InputLog(std::make_unique<StreamSink>(out), engine) {}

InputLog::InputLog(std::ostream& out, Engine& engine, Continue c)
    : InputLog(std::make_unique<StreamSink>(out), engine, c) {}

}  // namespace th
