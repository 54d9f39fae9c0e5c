#include "platform/EventReporter.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/FileWrite.h"
#include "platform/Log.h"
#include "platform/ValueFormat.h"

namespace th {

namespace {

void AppendJsonString(std::string& out, const std::string& text) {
  // Text that is not valid UTF-8 is written with replacement characters rather than refused:
  // an analytics line is never worth stopping the game for.
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendJsonValue(std::string& out, const EventValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) {
    AppendJsonString(out, *s);
  } else if (const auto* i = std::get_if<int32_t>(&value)) {
    out += FormatInt(*i);
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out += *b ? "true" : "false";
  } else {
    // Float is the one alternative left after the three tests; a type added to EventValue needs
    // its own branch above, or std::get throws here.
    float f = std::get<float>(value);
    out += std::isfinite(f) ? FormatFloat(f) : "null";  // JSON has no infinities
  }
}

}  // namespace

EventReporter::~EventReporter() { CloseFile(); }

void EventReporter::Report(const std::string& name, EventParams params) {
  ReportedEvent event;
  event.sequence = ++sequence_;
  event.name = name;
  event.params = std::move(params);
  if (file_ || console_) {
    std::string line = ToJsonLine(event);
    if (console_) console_(line);
    if (file_) {
      unwritten_ += line;
      unwritten_ += '\n';
    }
  }
  // With a capacity of 0 the loop below would never end its test, since 0 >= 0 holds on an empty
  // log, so this return must come first.
  if (capacity_ == 0) return;
  while (log_.size() >= capacity_) log_.pop_front();
  log_.push_back(std::move(event));
}

void EventReporter::Flush() {
  if (!file_ || unwritten_.empty()) return;
  bool ok = std::fwrite(unwritten_.data(), 1, unwritten_.size(), file_) == unwritten_.size();
  // The flush stands before the && so that it runs even after a short write.
  ok = std::fflush(file_) == 0 && ok;
  unwritten_.clear();
  if (!ok && !fileFailed_) {
    fileFailed_ = true;  // said once; the in-memory log still has every event
    Log::Write("events: could not write to " + filePath_ + ": " + std::strerror(errno));
  }
}

void EventReporter::SetLogCapacity(size_t capacity) {
  capacity_ = capacity;
  while (log_.size() > capacity_) log_.pop_front();
}

bool EventReporter::OpenFile(const std::string& path, std::string& error) {
  CloseFile();
  // Only an ordinary file is appended to: a link, a pipe or a device under the name is refused.
  std::string why;
  int fd = OpenRegularFileForWriting(path, OpenFor::Append, why);
  if (fd >= 0) {
    file_ = ::fdopen(fd, "ab");
    if (!file_) {
      why = "cannot open " + path + ": " + std::strerror(errno);
      ::close(fd);
    }
  }
  if (!file_) {
    error = why;
    return false;
  }
  filePath_ = path;
  fileFailed_ = false;
  return true;
}

void EventReporter::CloseFile() {
  if (!file_) return;
  Flush();
  std::fclose(file_);
  file_ = nullptr;
  filePath_.clear();
}

std::string EventReporter::ToJsonLine(const ReportedEvent& event) {
  std::string out = "{\"event\":";
  AppendJsonString(out, event.name);
  out += ",\"params\":{";
  bool first = true;
  for (const auto& [key, value] : event.params) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, key);
    out += ':';
    AppendJsonValue(out, value);
  }
  out += "}}";
  return out;
}

}  // namespace th
