// libFuzzer entry point; what is checked is in FuzzInputs.h. Any problem stops the run with
// the input saved, like a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = th::CheckReplayInput(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) {
    std::fprintf(stderr, "fuzz_replay_reader: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
