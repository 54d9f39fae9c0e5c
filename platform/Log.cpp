/*
 * Sends each line to one process-wide sink, which is created empty on first use, so that logging
 * needs no set-up beforehand.
 */
#include "platform/Log.h"

#include <cstdio>

namespace th {
namespace {
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
}  // namespace

void Log::Write(const std::string& line) {
  if (CurrentSink()) {
    CurrentSink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

Log::Sink Log::SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

}  // namespace th
