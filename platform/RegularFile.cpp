/*
 * Opens the path first and then checks the open descriptor, so the kind and size tested belong to
 * the very file that is read. Each outcome sets a status, with an error text for failures, and
 * bytes stays filled only after a complete read. The size limit is tested twice, before reading
 * and as the data comes in.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace th {

RegularFileRead ReadRegularFile(const std::string& path, size_t maxBytes, bool followLinks) {
  RegularFileRead r;
  // O_NONBLOCK: opening a named pipe with no writer would otherwise wait for one forever.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    // A missing file is an ordinary outcome: the status stays Absent and no error text is set.
    if (errno == ENOENT) return r;
    if (errno == ELOOP) {
      r.status = RegularFileRead::Status::NotRegular;
      r.error = path + " is not a regular file";
    } else {
      r.status = RegularFileRead::Status::Unreadable;
      r.error = "cannot open " + path + ": " + std::strerror(errno);
    }
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.status = RegularFileRead::Status::Unreadable;
    r.error = "cannot read " + path + ": " + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    r.status = RegularFileRead::Status::NotRegular;
    r.error = path + " is not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    r.status = RegularFileRead::Status::TooLarge;
    r.error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
  } else {
    r.status = RegularFileRead::Status::Read;
    r.bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) {
        r.status = RegularFileRead::Status::Unreadable;
        r.error = "cannot read " + path + ": " + std::strerror(errno);
        r.bytes.clear();
        // Failures inside the loop break rather than return, so that the descriptor is still
        // closed below.
        break;
      }
      if (n == 0) break;
      // The test comes before the append, so bytes never holds more than maxBytes.
      if (r.bytes.size() + static_cast<size_t>(n) > maxBytes) {  // it grew while being read
        r.status = RegularFileRead::Status::TooLarge;
        r.error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        r.bytes.clear();
        break;
      }
      r.bytes.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return r;
}

}  // namespace th
