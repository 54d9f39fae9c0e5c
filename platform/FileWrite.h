#pragma once
// Writing the files the game keeps on disk: the save, its kept-aside copies, the analytics trail,
// the bot's snapshots of the save and input logs. The rules are those of reading
// (platform/RegularFile.h): only an ordinary file, or a name not taken yet, is written. A named
// pipe, a device or a folder under the name is refused at once rather than waited on, and a
// symbolic link is never written through: appending refuses it, a whole-file write replaces the
// link itself.
#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace th {

// Retries short writes and interrupted calls until every byte is out.
bool WriteAll(int fd, std::string_view bytes);

// A new file that did not exist before (O_EXCL, never through a link), with the given mode less
// the process's umask. -1 with errno set when it cannot be created.
int CreateNewFile(const std::string& path, unsigned mode = 0644);

// Writes bytes into a freshly created file, forces them to the disk and closes fd. On failure the
// half-written file is removed and error says why.
bool WriteAndClose(int fd, const std::string& path, std::string_view bytes, std::string& error);

enum class OpenFor { Append, Rewrite };

// Opens path for writing when it is an ordinary file or absent (then created with mode 0644 less
// the umask): Append writes after what is there, Rewrite empties it first. -1 and error ("PATH is
// not a regular file", "cannot open PATH: …") otherwise; a link under the name is refused.
int OpenRegularFileForWriting(const std::string& path, OpenFor how, std::string& error);

// Puts bytes in place of the file at path as one step: they go to a new "<path>.tmp", reach the
// disk, and the temporary is renamed over path (and the folder's entry forced too), so a process
// killed at any moment leaves either the old file or the new one. The file replaced keeps its
// permission bits; a new one gets 0644 less the umask. A link at path is replaced by the file,
// its target untouched. The caller owns the folder (holds its lock): a temporary left by a writer
// that was killed is removed.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);

// The folder part of a path ("." for a bare name).
std::string DirectoryOf(const std::string& path);

// An output stream buffer over a file descriptor it owns (closed with it), for a std::ostream
// onto a file opened by the rules above.
class FileOutBuf : public std::streambuf {
 public:
  explicit FileOutBuf(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~FileOutBuf() override;
  FileOutBuf(const FileOutBuf&) = delete;
  FileOutBuf& operator=(const FileOutBuf&) = delete;
  // Writes out what is buffered and closes the file; false when any write or the close failed.
  bool Close();

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();

  int fd_;
  bool failed_ = false;
  char buffer_[16384];
};

}  // namespace th
