// Size-capped reads of regular files, the one write path, whole-file replacement and lock files.
#include "platform/FileIO.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
// Reads whole files under a size cap, writes by replacing or appending, and holds lock files.
// Replacement goes through open_for_write, write_all, fsync and rename in that order; LineFile
// uses the same first two calls on a descriptor it keeps between lines. Both calls consult the
// process-wide g_fault, which ScopedWriteFault sets and later puts back. Paths and bytes that may
// be unprintable can go through printable on their way into a message.
std::atomic<WriteFault> g_fault{WriteFault::None};

std::string errno_text(int e) { return std::strerror(e); }

std::string folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// Length of the well-formed UTF-8 sequence at s[i] that stands for a printable character, or 0.
std::size_t printable_utf8(std::string_view s, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = at(i);
  std::size_t len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  unsigned cp = c & (len == 2 ? 0x1f : len == 3 ? 0x0f : 0x07);
  // Each continuation byte must be 10xxxxxx and adds six bits: c3 a9 starts as 3 and becomes 3 *
  // 64 + 0x29 = 0xe9, which is é.
  for (std::size_t k = 1; k < len; ++k) {
    if ((at(i + k) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (at(i + k) & 0x3f);
  }
  bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  // Surrogates and the control range 0x80 to 0x9f are refused even when encoded correctly; c2 9b
  // decodes to 0x9b, so printable escapes both bytes.
  bool bad = overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || (cp >= 0x80 && cp < 0xa0);
  return bad ? 0 : len;
}
}  // namespace

FileText read_small_file(const std::string& path, std::size_t max_bytes) {
  FileText out;
  // Non-blocking, so opening a pipe with no writer does not hang before we can look at it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int e = errno;
    // Only ENOENT counts as Missing, so a caller can tell an absent file from one that exists but
    // cannot be opened, for lack of permission for example.
    out.status = e == ENOENT ? FileText::Status::Missing : FileText::Status::Refused;
    out.error = "cannot read " + printable(path) + ": " + errno_text(e);
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.status = FileText::Status::Refused;
    out.error = printable(path) + " is " + kind_of(st.st_mode) + ", not a file";
    ::close(fd);
    return out;
  }
  auto too_large = [&] {
    out.status = FileText::Status::Refused;
    out.error = printable(path) + " is larger than " + std::to_string(max_bytes) + " bytes";
    out.text.clear();
  };
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
    too_large();
    ::close(fd);
    return out;
  }
  // The file may grow while we read it: read at most one byte past the cap to notice.
  out.text.resize(max_bytes + 1);
  std::size_t got = 0;
  // Short reads are added up until end of file or a full buffer. With a cap of 100 the buffer
  // holds 101 bytes: 100 read is accepted, 101 is refused.
  while (got < out.text.size()) {
    ssize_t n = ::read(fd, out.text.data() + got, out.text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.status = FileText::Status::Refused;
      out.error = "cannot read " + printable(path) + ": " + errno_text(errno);
      out.text.clear();
      ::close(fd);
      return out;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got > max_bytes) {
    too_large();
    return out;
  }
  out.text.resize(got);
  out.status = FileText::Status::Ok;
  return out;
}

// The old fault is swapped out and kept, so nested objects work as long as they are destroyed in
// reverse order.
ScopedWriteFault::ScopedWriteFault(WriteFault fault) : previous_(g_fault.exchange(fault)) {}
ScopedWriteFault::~ScopedWriteFault() { g_fault.store(previous_); }

int open_for_write(const std::string& path, int flags, unsigned mode) {
  if (g_fault.load() == WriteFault::ReadOnly) {
    errno = EROFS;
    return -1;
  }
  return ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
}

// An injected fault fails before a byte is written, except CutShort, which writes the first half,
// 5 bytes of 10, and then reports ENOSPC.
bool write_all(int fd, std::string_view data) {
  WriteFault fault = g_fault.load();
  if (fault == WriteFault::Full || fault == WriteFault::ReadOnly) {
    errno = fault == WriteFault::Full ? ENOSPC : EROFS;
    return false;
  }
  if (fault == WriteFault::CutShort) data = data.substr(0, data.size() / 2);
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (fault == WriteFault::CutShort) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

bool replace_file(const std::string& path, std::string_view text, std::string* error) {
  static std::atomic<unsigned> counter{0};
  // The process id and counter keep concurrent calls apart. remove_stale_temporaries parses this
  // same shape, so change both together.
  std::string tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = open_for_write(tmp, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    if (error) *error = "cannot write in " + folder_of(path) + ": " + errno_text(errno);
    return false;
  }
  bool ok = write_all(fd, text);
  // errno is saved because the close and unlink below may overwrite it; e keeps the first failure
  // for the message.
  int e = errno;
  // The data must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (ok && ::fsync(fd) != 0) ok = false, e = errno;
  if (::close(fd) != 0 && ok) ok = false, e = errno;
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false, e = errno;
  if (!ok) {
    if (error) *error = "cannot save " + path + ": " + errno_text(e);
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself must reach the disk too.
  int dfd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool write_whole_file(const std::string& path, std::string_view text, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (error) *error = "cannot write " + printable(path) + ": it is " + kind_of(st.st_mode) + ", not a file";
    return false;
  }
  return replace_file(path, text, error);
}

void remove_stale_temporaries(const std::string& path) {
  const std::string prefix = base_of(path) + ".tmp.";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_of(path), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // "<pid>.<n>": a live process may be writing it right now.
    std::string rest = name.substr(prefix.size());
    // For path "save/a", the name "a.tmp.412.0" leaves "412.0", and the digits before the dot give
    // pid 412.
    std::size_t dot = rest.find('.');
    if (dot == std::string::npos || dot == 0) continue;
    long pid = 0;
    bool digits = true;
    for (std::size_t i = 0; i < dot; ++i) {
      if (rest[i] < '0' || rest[i] > '9' || pid > 100000000) digits = false;
      else pid = pid * 10 + (rest[i] - '0');
    }
    if (!digits || pid <= 0) continue;
    // Signal 0 only asks whether the process exists. Any answer but ESRCH, such as EPERM for
    // another user's process, keeps the file.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::filesystem::remove(it->path(), ec);
    ec.clear();
  }
}

LineFile::LineFile(std::string path, std::uint64_t max_bytes) : path_(std::move(path)), max_bytes_(max_bytes) {
  struct stat st {};
  // No descriptor is open yet, so rotate only renames. If the open below fails, append tries again
  // on its next call.
  if (::stat(path_.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > max_bytes_) rotate();
  open();
}

LineFile::~LineFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineFile::open() {
  fd_ = open_for_write(path_, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd_ < 0) {
    problem_ = "cannot open " + path_ + ": " + errno_text(errno);
    return false;
  }
  struct stat st {};
  size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return true;
}

// Afterwards fd_ is -1 and the caller must open again; a descriptor kept open would go on writing
// to the renamed file.
void LineFile::rotate() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  std::rename(path_.c_str(), (path_ + ".1").c_str());
  size_ = 0;
}

LineFile::Result LineFile::append(std::string_view line) {
  std::string text;
  text.reserve(line.size() + 2);
  if (torn_) text.push_back('\n');
  text.append(line);
  text.push_back('\n');
  bool ok = false;
  if (fd_ >= 0 || open()) {
    // An empty file takes a line of any length, since rotating it would gain nothing. With a cap
    // of 100 and 90 bytes in place, a 9-character line fits exactly and a 10-character one
    // rotates.
    if (size_ > 0 && size_ + text.size() > max_bytes_) {
      rotate();
      if (torn_) text.erase(0, 1), torn_ = false;  // the torn line went with the old file
    }
    if (fd_ >= 0 || open()) {
      // The end is asked of the file before writing, since a failed write is cut back to exactly
      // this offset.
      off_t before = ::lseek(fd_, 0, SEEK_END);
      ok = write_all(fd_, text);
      if (ok) {
        size_ = static_cast<std::uint64_t>(before) + text.size();
        torn_ = false;
      } else {
        problem_ = "cannot write " + path_ + ": " + errno_text(errno);
        // Take back whatever part of the line got in, so the file ends on a whole line.
        torn_ = before < 0 || ::ftruncate(fd_, before) != 0;
      }
    }
  }
  // Calls that go well, fail, fail, then go well twice give Ok, FirstFailure, StillFailing,
  // Recovered, Ok.
  Result r = ok ? (failing_ ? Result::Recovered : Result::Ok) : (failing_ ? Result::StillFailing : Result::FirstFailure);
  failing_ = !ok;
  return r;
}

std::optional<FileLock> FileLock::acquire(const std::string& path, double wait_seconds, std::string* error) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot open the lock file " + path + ": " + errno_text(errno);
    return std::nullopt;
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait_seconds);
  // The lock is tried without blocking and polled every 20 ms, because a blocking flock could not
  // honour the deadline. With a wait of 0 the deadline has passed by the first refusal.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    if (e == EINTR) continue;
    if (e != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
      ::close(fd);
      if (error) *error = e == EWOULDBLOCK ? "held by another process" : "cannot lock " + path + ": " + errno_text(e);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return FileLock(fd);
}

// Closing the descriptor releases the lock, so the moved-from object gets -1 and its destructor
// leaves the lock alone.
FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}
FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

// A well-formed sequence is copied whole; otherwise one byte is escaped and scanning resumes at
// the next, so byte 0x1b comes out as \x1b. Backslashes pass unchanged, so the result cannot be
// reliably turned back into the original bytes.
std::string printable(std::string_view bytes) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += bytes[i++];
    } else if (std::size_t n = c >= 0x80 ? printable_utf8(bytes, i) : 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
    }
  }
  return out;
}

}  // namespace engine
