#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "platform/ListFileIO.h"

namespace tonaro::platform {

namespace {

FileResult Failure(int error) {
  return FileResult{false, error, std::system_category().message(error)};
}

FileResult Success() { return FileResult{true, 0, {}}; }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error close() found (0 when none).
  int Close() {
    int result = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// 0 on success, else the error number.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// A symbolic link is replaced through its target, so the link itself stays.
std::string FollowLink(const std::string& fileName) {
  struct stat st {};
  if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return fileName;
  char* real = ::realpath(fileName.c_str(), nullptr);
  if (real == nullptr) return fileName;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

std::string FolderOf(const std::string& fileName) {
  std::size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the data itself is already on disk
  ::close(fd);
}

// Why a file of this kind and size is not read as a list, or 0.
int RefusalOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  if (static_cast<std::uint64_t>(st.st_size) > kMaxListFileBytes) return EFBIG;
  return 0;
}

}  // namespace

FileResult ReadWholeFile(const std::string& fileName, std::string& bytes) {
  bytes.clear();
  // Looked at before opening, so that no device is ever opened; and opened
  // without blocking, so that a FIFO put there in between does not wait for
  // a writer before fstat() refuses it.
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return Failure(errno);
  if (int refusal = RefusalOf(st)) return Failure(refusal);
  FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return Failure(errno);
  if (::fstat(fd.get(), &st) != 0) return Failure(errno);
  if (int refusal = RefusalOf(st)) return Failure(refusal);
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  auto fail = [&](int error) {
    bytes.clear();
    bytes.shrink_to_fit();
    return Failure(error);
  };
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    // A file that grows while it is read (or one whose size the system
    // does not know) still stops at the cap.
    if (bytes.size() + static_cast<std::size_t>(got) > kMaxListFileBytes) return fail(EFBIG);
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return Success();
}

FileResult ReplaceFileAtomically(const std::string& fileName, std::string_view bytes) {
  const std::string target = FollowLink(fileName);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Failure(errno);
  if (exists) {
    if (S_ISDIR(old.st_mode)) return Failure(EISDIR);
    if (!S_ISREG(old.st_mode)) return Failure(EINVAL);
    // Read-only means read-only even for a user whom the system would let
    // write anyway: nobody has write permission, so the file is not ours to
    // replace.
    if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Failure(EACCES);
    if (::access(target.c_str(), W_OK) != 0) return Failure(errno);
  }

  const std::string folder = FolderOf(target);
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int rawFd = -1;
  for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
    temp = folder + ".tonaro-save-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + ".tmp";
    // A new list gets the usual mode for new files (0666 less the umask);
    // a replaced one gets the old file's mode below.
    rawFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (rawFd < 0 && errno != EEXIST) return Failure(errno);
  }
  if (rawFd < 0) return Failure(EEXIST);
  FileDescriptor fd(rawFd);

  auto fail = [&](int error) {
    if (fd.get() >= 0) fd.Close();
    ::unlink(temp.c_str());
    return Failure(error);
  };

  if (exists) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      // Only a privileged user may give the file away; otherwise it
      // becomes the saver's own, as any new file would.
      [[maybe_unused]] int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return fail(errno);
  }
  if (int error = WriteAll(fd.get(), bytes)) return fail(error);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (int error = fd.Close()) return fail(error);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
  SyncFolder(folder);
  return Success();
}

}  // namespace tonaro::platform
