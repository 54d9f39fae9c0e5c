// Helper for the kill-mid-write test: rewrites a save over and over until it is killed.
//   save_writer_child SAVE FIRST SECOND
// SAVE is replaced with the bytes of the file FIRST, then SECOND, then FIRST again, and so on,
// each time through FileSaveBackend, the way the game saves. After each completed write one
// byte goes to standard output, so the test can tell how far it got.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/FileSaveBackend.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SAVE FIRST SECOND\n", argv[0]);
    return 2;
  }
  const std::string contents[2] = {th::FileSaveBackend(argv[2]).Load().bytes,
                                   th::FileSaveBackend(argv[3]).Load().bytes};
  th::FileSaveBackend save(argv[1]);
  for (int n = 0; n < 100000; ++n) {
    std::string error;
    if (!save.Store(contents[n % 2], error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    if (::write(STDOUT_FILENO, "w", 1) != 1) return 0;  // the test is gone
  }
  return 0;
}
