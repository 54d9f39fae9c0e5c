#pragma once
// Reading a whole file that must be an ordinary file of bounded size: a save, a data file. A
// named pipe, a device (/dev/zero) or a directory under that name is refused at once rather
// than waited on or read without end, and a file larger than the limit is refused unread.
#include <cstddef>
#include <string>

namespace th {

struct RegularFileRead {
  enum class Status {
    Read,        // bytes holds the whole file
    Absent,      // nothing under that name
    NotRegular,  // a pipe, a device, a directory (or a link, when links are not followed)
    TooLarge,    // more than the limit
    Unreadable,  // the system refused to open or read it
  };
  Status status = Status::Absent;
  std::string bytes;
  std::string error;  // unless Read or Absent: "PATH is not a regular file", "cannot read PATH: …"

  bool Failed() const { return status != Status::Read && status != Status::Absent; }
};

// Reads the file at path (a symbolic link is followed unless followLinks is false, in which case
// a link is refused as not a regular file).
RegularFileRead ReadRegularFile(const std::string& path, size_t maxBytes, bool followLinks = true);

}  // namespace th
