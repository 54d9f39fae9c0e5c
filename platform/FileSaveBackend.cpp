#include "platform/FileSaveBackend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/RegularFile.h"

namespace th {
namespace {

std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Retries short writes and interrupted calls until every byte is out.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A new file that did not exist before: never an old file's contents, never through a link.
int CreateNew(const std::string& path) {
  return ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0644);
}

// Writes bytes into a freshly created file and forces them to the disk; closes fd. On failure
// the half-written file is removed.
bool WriteAndClose(int fd, const std::string& path, std::string_view bytes, std::string& error) {
  bool ok = WriteAll(fd, bytes);
  if (!ok) error = Reason("cannot write", path);
  if (ok && ::fsync(fd) != 0) {
    error = Reason("cannot flush", path);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = Reason("cannot close", path);
    ok = false;
  }
  if (!ok) ::unlink(path.c_str());
  return ok;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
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

FileSaveBackend::FileSaveBackend(std::string path) : path_(std::move(path)), directory_(DirectoryOf(path_)) {}

FileSaveBackend::~FileSaveBackend() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

bool FileSaveBackend::Claim() {
  if (claimed_) return lockError_.empty();
  claimed_ = true;
  int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened cannot be written either; the write will say why.
  if (fd < 0) return true;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    lockError_ = errno == EWOULDBLOCK ? "another process is using the save folder " + directory_
                                      : Reason("cannot lock the save folder", directory_);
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
  std::optional<std::string> target = FinalTarget(path_);
  if (!target) {
    error = "too many symbolic links at " + path_;
    return false;
  }
  struct stat st {};
  if (::stat(target->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = *target + " is not a regular file";
    return false;
  }
  const std::string temp = *target + ".tmp";
  int fd = CreateNew(temp);
  if (fd < 0 && errno == EEXIST) {
    // Left by a writer that was killed, or put there by someone else: this process holds the
    // folder, so nothing of value is lost by removing it (a link is removed, not followed).
    ::unlink(temp.c_str());
    fd = CreateNew(temp);
  }
  if (fd < 0) {
    error = Reason("cannot create", temp);
    return false;
  }
  if (!WriteAndClose(fd, temp, bytes, error)) return false;
  if (::rename(temp.c_str(), target->c_str()) != 0) {
    error = Reason("cannot replace", *target);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself must reach the disk, or a power cut could bring back the old name.
  int dir = ::open(DirectoryOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::string FileSaveBackend::KeepAside(std::string_view bytes, std::string& error) {
  // O_EXCL: a copy kept on an earlier launch is never overwritten.
  for (int n = 1; n <= 10000; ++n) {
    std::string aside = path_ + ".damaged-" + std::to_string(n);
    RegularFileRead earlier = ReadRegularFile(aside, kMaxBytes, /*followLinks=*/false);
    if (earlier.status == RegularFileRead::Status::Read && earlier.bytes == bytes) return aside;
    if (earlier.status != RegularFileRead::Status::Absent) continue;
    int fd = CreateNew(aside);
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
