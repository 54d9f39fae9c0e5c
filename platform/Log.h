#pragma once
// The debug log. Lines go to a sink (standard error by default); they are for
// developers and never shown to the player.
#include <functional>
#include <string>

namespace th {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;
  static void Write(const std::string& line);
  // Replaces the sink; returns the previous one. An empty sink restores standard error.
  static Sink SetSink(Sink sink);
};

}  // namespace th
