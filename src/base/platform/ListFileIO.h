#pragma once

// Whole-file reading and atomic replacement for list files. Failures carry
// the system's error number and its reason text, ready for the user.

#include <cstdint>
#include <string>
#include <string_view>

namespace tonaro::platform {

struct FileResult {
  bool ok = false;
  int error = 0;       // the system's error number when !ok
  std::string reason;  // the system's text for `error`
};

// The largest list file that is read: a list of a million entries fits;
// anything larger is refused rather than read into memory.
inline constexpr std::uint64_t kMaxListFileBytes = 256ull << 20;

// Reads the whole file into `bytes` (left empty on failure). A missing file
// fails with ENOENT, a folder with EISDIR. Only regular files are read: a
// FIFO, a device or a link to one fails with EINVAL without being read (and
// without waiting for a writer). A file larger than kMaxListFileBytes fails
// with EFBIG.
FileResult ReadWholeFile(const std::string& fileName, std::string& bytes);

// Replaces `fileName` with `bytes` so that readers see either the old or the
// new contents, never a mix: the bytes go into a new file in the same folder,
// which is flushed to disk and then renamed over the target. An existing
// target keeps its permissions (and, where allowed, its owner); a symbolic
// link is followed, so the link stays and its target changes. A target that
// cannot be written, or that has no write permission for anyone (read-only),
// is not replaced and the call fails with EACCES. On failure the old file is
// as it was and no temporary file is left behind.
FileResult ReplaceFileAtomically(const std::string& fileName, std::string_view bytes);

}  // namespace tonaro::platform
