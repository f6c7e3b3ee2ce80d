// Files the engine reads and writes: reads take regular files only, up to a size that fits their
// kind; every write goes through one place that tests can make fail like a full or read-only disk;
// a file is replaced whole under a temporary name of its own, and a lock file keeps two processes
// from sharing one data directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// ---------------------------------------------------------------- reading

struct FileText {
  enum class Status { Ok, Missing, Refused };
  Status status = Status::Missing;
  std::string text;
  std::string error;  // for Missing and Refused: what is wrong, naming the path
  bool ok() const { return status == Status::Ok; }
};

// The whole of a regular file of at most max_bytes. A folder, a device, a pipe or a file that is
// too large is refused without reading it (a pipe would block, /dev/zero never ends).
FileText read_small_file(const std::string& path, std::size_t max_bytes);

// ---------------------------------------------------------------- writing

// How writes fail while a test asks them to: Full as a full disk (ENOSPC), ReadOnly as a
// read-only file system (EROFS, at open), CutShort writes part of the data and then finds the
// disk full.
enum class WriteFault { None, Full, ReadOnly, CutShort };

// For tests: every write through this file fails so until the object goes.
class ScopedWriteFault {
 public:
  explicit ScopedWriteFault(WriteFault fault);
  ~ScopedWriteFault();
  ScopedWriteFault(const ScopedWriteFault&) = delete;
  ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

 private:
  WriteFault previous_;
};

// open(2) for writing through the seam; -1 with errno set when it fails.
int open_for_write(const std::string& path, int flags, unsigned mode = 0644);
// Writes all of data, retrying short writes; false with errno set when the disk says no. A
// failure may leave part of data written.
bool write_all(int fd, std::string_view data);

// Replaces path with text: writes "<path>.tmp.<pid>.<n>", flushes it to the disk, renames it over
// path and flushes the folder, so a reader sees the old file or the new one, never a part.
// false with the reason in *error, the old file untouched and the temporary file gone.
bool replace_file(const std::string& path, std::string_view text, std::string* error);
// replace_file for a file a user named (a screenshot, a scene dump): only a plain file or a new
// path is written, as only plain files are read; a pipe would block the writer until somebody
// reads it, and a device or a folder is not a file to replace.
bool write_whole_file(const std::string& path, std::string_view text, std::string* error);
// Removes the temporary files replace_file left for path when their process died mid-write.
void remove_stale_temporaries(const std::string& path);

// An append-only file of text lines (the log, the outside-service record). Each line goes in
// whole or not at all, so a full disk never leaves half a line for the next one to run into; the
// file moves to "<path>.1" (replacing the one before) when it would pass max_bytes, at start-up
// and while running, so it never grows without bound.
class LineFile {
 public:
  // A player's data directory must not grow without bound: this much, and one file before it.
  static constexpr std::uint64_t kDefaultMaxBytes = 1 << 20;
  enum class Result { Ok, Recovered, FirstFailure, StillFailing };
  explicit LineFile(std::string path, std::uint64_t max_bytes = kDefaultMaxBytes);
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Appends line and a line end. FirstFailure once when writes start failing and Recovered once
  // when they work again, so the caller can say each once.
  Result append(std::string_view line);
  const std::string& path() const { return path_; }
  const std::string& problem() const { return problem_; }  // why the last write failed

 private:
  bool open();
  void rotate();
  std::string path_;
  std::uint64_t max_bytes_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool failing_ = false;
  bool torn_ = false;  // a failed line could not be taken back: start the next on a fresh line
  std::string problem_;
};

// An exclusive advisory lock on a file, held until the object goes; the kernel drops it when the
// process dies, so a killed game never leaves its directory locked.
class FileLock {
 public:
  // Waits up to wait_seconds for the lock (0: one try). nullopt with the reason in *error.
  static std::optional<FileLock> acquire(const std::string& path, double wait_seconds, std::string* error);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Printable text for messages: control characters and bytes that are not well-formed UTF-8 become
// \xNN, so a binary file or a hostile name cannot drive the terminal.
std::string printable(std::string_view bytes);

}  // namespace engine
