#include "platform/FileSaveBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

int Create(const std::string& path, int flags) {
  return ::open(path.c_str(), flags | O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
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

}  // namespace

FileSaveBackend::FileSaveBackend(std::string path)
    : path_(std::move(path)), tempPath_(path_ + ".tmp"), directory_(DirectoryOf(path_)) {}

SaveLoadResult FileSaveBackend::Load() {
  SaveLoadResult r;
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return r;  // a fresh installation
    r.status = SaveLoadResult::Status::Failed;
    r.error = Reason("cannot open", path_);
    return r;
  }
  r.status = SaveLoadResult::Status::Loaded;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.status = SaveLoadResult::Status::Failed;
      r.error = Reason("cannot read", path_);
      r.bytes.clear();
      break;
    }
    if (n == 0) break;
    r.bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return r;
}

bool FileSaveBackend::Store(std::string_view bytes, std::string& error) {
  int fd = Create(tempPath_, O_TRUNC);
  if (fd < 0) {
    error = Reason("cannot create", tempPath_);
    return false;
  }
  if (!WriteAndClose(fd, tempPath_, bytes, error)) return false;
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    error = Reason("cannot replace", path_);
    ::unlink(tempPath_.c_str());
    return false;
  }
  // The rename itself must reach the disk, or a power cut could bring back the old name.
  int dir = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    int fd = Create(aside, O_EXCL);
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
