#include "platform/FileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace th {
namespace {

std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int CreateNewFile(const std::string& path, unsigned mode) {
  return ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
}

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

int OpenRegularFileForWriting(const std::string& path, OpenFor how, std::string& error) {
  // O_NONBLOCK: opening a named pipe with no reader would otherwise wait for one forever (with
  // it, the open fails or the pipe is refused below). No O_TRUNC before the file is known to be
  // an ordinary one.
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (how == OpenFor::Append ? O_APPEND : 0);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    error = errno == ELOOP || errno == ENXIO || errno == EISDIR ? path + " is not a regular file"
                                                                : Reason("cannot open", path);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = Reason("cannot open", path);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
    ::close(fd);
    return -1;
  }
  if ((how == OpenFor::Rewrite && ::ftruncate(fd, 0) != 0) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = Reason("cannot write", path);
    ::close(fd);
    return -1;
  }
  return fd;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  struct stat st {};
  const bool replacing = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  const std::string temp = path + ".tmp";
  int fd = CreateNewFile(temp);
  if (fd < 0 && errno == EEXIST) {
    // Left by a writer that was killed, or put there by someone else: the caller holds the
    // folder, so nothing of value is lost by removing it (a link is removed, not followed).
    ::unlink(temp.c_str());
    fd = CreateNewFile(temp);
  }
  if (fd < 0) {
    error = Reason("cannot create", temp);
    return false;
  }
  // The permissions the player gave the file stay (a save kept private stays private).
  if (replacing && ::fchmod(fd, st.st_mode & 07777) != 0) {
    error = Reason("cannot set the permissions of", temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (!WriteAndClose(fd, temp, bytes, error)) return false;
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = Reason("cannot replace", path);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself must reach the disk, or a power cut could bring back the old name.
  int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

FileOutBuf::~FileOutBuf() { Close(); }

bool FileOutBuf::Drain() {
  if (fd_ < 0) return false;
  const std::string_view pending(pbase(), static_cast<size_t>(pptr() - pbase()));
  if (!WriteAll(fd_, pending)) failed_ = true;
  setp(buffer_, buffer_ + sizeof buffer_);
  return !failed_;
}

FileOutBuf::int_type FileOutBuf::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int FileOutBuf::sync() { return Drain() ? 0 : -1; }

bool FileOutBuf::Close() {
  if (fd_ < 0) return !failed_;
  Drain();
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

}  // namespace th
