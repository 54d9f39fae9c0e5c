#pragma once
// The analytics sink. An event is a name and parameters whose keys keep the order they were added
// in (the order is part of what is sent). Every event lands in a bounded in-memory log that tests,
// scripts and the browser client read; the native program also writes them to a JSON Lines file
// (one line per event, written out at Flush), and the browser echoes each one to its console.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace th {

using EventValue = std::variant<std::string, int32_t, bool, float>;
using EventParams = std::vector<std::pair<std::string, EventValue>>;

struct ReportedEvent {
  uint64_t sequence = 0;  // 1 for the first event of the session, then one more for each
  std::string name;
  EventParams params;
};

class EventReporter {
 public:
  using LineSink = std::function<void(const std::string& line)>;
  static constexpr size_t kDefaultLogCapacity = 1024;

  EventReporter() = default;
  ~EventReporter();  // writes out what the file sink still holds
  EventReporter(const EventReporter&) = delete;
  EventReporter& operator=(const EventReporter&) = delete;

  void Report(const std::string& name, EventParams params);
  // Writes the events reported since the last flush to the file sink.
  void Flush();

  // The most recent events, oldest first; older ones are dropped beyond the capacity.
  const std::deque<ReportedEvent>& log() const { return log_; }
  void SetLogCapacity(size_t capacity);
  void ClearLog() { log_.clear(); }
  // Events reported since the start, including those the log has dropped.
  uint64_t reportedCount() const { return sequence_; }

  // The JSON Lines file sink: appends to `path` (created if missing), an ordinary file only: a
  // link, a named pipe or a device under that name is refused at once, never followed or waited
  // on. Returns false and says why in `error` when the file cannot be opened; the other sinks go
  // on regardless.
  bool OpenFile(const std::string& path, std::string& error);
  void CloseFile();
  // The console sink: receives each event's line as it is reported (the browser's console).
  void SetConsole(LineSink sink) { console_ = std::move(sink); }

  // One event as one line of JSON: {"event":NAME,"params":{KEY:VALUE,...}}, keys in order.
  static std::string ToJsonLine(const ReportedEvent& event);

 private:
  std::deque<ReportedEvent> log_;
  size_t capacity_ = kDefaultLogCapacity;
  uint64_t sequence_ = 0;
  std::FILE* file_ = nullptr;
  std::string filePath_;
  std::string unwritten_;  // lines for the file since the last flush
  bool fileFailed_ = false;
  LineSink console_;
};

}  // namespace th
