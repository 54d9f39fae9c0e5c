#include "platform/FileSaveBackend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/FileWrite.h"
#include "platform/RegularFile.h"

namespace th {
namespace {

std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// The file a write replaces: the save itself, or the file its chain of symbolic links ends at
// (which need not exist yet). nullopt when the chain does not end.
std::optional<std::string> FinalTarget(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n <= 0) return p;
    target.resize(static_cast<size_t>(n));
    p = target[0] == '/' ? target : DirectoryOf(p) + "/" + target;
  }
  return std::nullopt;
}

}  // namespace

FileSaveBackend::FileSaveBackend(std::string path) : path_(std::move(path)) {}

FileSaveBackend::~FileSaveBackend() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

bool FileSaveBackend::Claim() {
  if (claimed_) return lockError_.empty();
  claimed_ = true;
  // The lock is on the folder of the file the writes replace: two saves that link to one file
  // are one save, and one writer holds it.
  std::optional<std::string> target = FinalTarget(path_);
  if (!target) {
    lockError_ = "too many symbolic links at " + path_;
    return false;
  }
  target_ = *target;
  const std::string directory = DirectoryOf(target_);
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) {
    // A folder that can be written but not listed: the lock goes on a file of its own beside
    // the save instead, which every writer of this folder opens alike.
    fd = ::open((target_ + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd);
      fd = -1;
      errno = EINVAL;
    }
  }
  if (fd < 0) {
    // A folder that is not there yet cannot be written either: the write will say why.
    if (errno == ENOENT) return true;
    lockError_ = Reason("cannot lock the save folder", directory);
    return false;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    lockError_ = errno == EWOULDBLOCK ? "another process is using the save folder " + directory
                                      : Reason("cannot lock the save folder", directory);
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  return true;
}

SaveLoadResult FileSaveBackend::Load() {
  SaveLoadResult r;
  if (!Claim()) r.readOnly = lockError_;
  RegularFileRead file = ReadRegularFile(path_, kMaxBytes);
  if (file.status == RegularFileRead::Status::Read) {
    r.status = SaveLoadResult::Status::Loaded;
    r.bytes = std::move(file.bytes);
  } else if (file.Failed()) {
    r.status = SaveLoadResult::Status::Failed;
    r.error = std::move(file.error);
  }  // else absent: a fresh installation
  return r;
}

bool FileSaveBackend::Store(std::string_view bytes, std::string& error) {
  if (!Claim()) {
    error = lockError_;
    return false;
  }
  // What the game writes it must read back on the next launch: a save past the reading limit
  // would open as a fresh installation, so the save on disk stays as it is.
  if (bytes.size() > kMaxBytes) {
    error = "the save would be " + std::to_string(bytes.size()) + " bytes, more than the " +
            std::to_string(kMaxBytes) + " the game reads back; " + path_ + " is kept as it was";
    return false;
  }
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = target_ + " is not a regular file";
    return false;
  }
  return ReplaceFile(target_, bytes, error);
}

std::string FileSaveBackend::KeepAside(std::string_view bytes, std::string& error) {
  // O_EXCL: a copy kept on an earlier launch is never overwritten.
  for (int n = 1; n <= 10000; ++n) {
    std::string aside = path_ + ".damaged-" + std::to_string(n);
    RegularFileRead earlier = ReadRegularFile(aside, kMaxBytes, /*followLinks=*/false);
    if (earlier.status == RegularFileRead::Status::Read && earlier.bytes == bytes) return aside;
    if (earlier.status != RegularFileRead::Status::Absent) continue;
    int fd = CreateNewFile(aside);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = Reason("cannot create", aside);
      return "";
    }
    return WriteAndClose(fd, aside, bytes, error) ? aside : "";
  }
  error = "too many damaged copies beside " + path_;
  return "";
}

}  // namespace th
