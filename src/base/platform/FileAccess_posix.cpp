/*
 * Checks on POSIX whether a file can be opened for reading, opening and closing it without reading
 * a byte.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/FileAccess.h"

namespace tonaro::platform {

FileResult CheckCanOpen(const std::string& fileName) {
  // Non-blocking: opening a named pipe must not wait for a writer.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // The errno from a failed open is kept; after a successful open, fstat decides instead.
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      error = errno;
    } else if (S_ISDIR(st.st_mode)) {
      // A folder opens without error for reading, so it is rejected here.
      error = EISDIR;
    }
    ::close(fd);
  }
  if (error != 0) return FileResult{false, error, std::system_category().message(error)};
  return FileResult{true, 0, {}};
}

}  // namespace tonaro::platform
