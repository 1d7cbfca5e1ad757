/*
 * Lists the files under a dropped folder, depth first. Walk lists each folder's entries, sorts
 * them with NameLess, and either recurses into subfolders or passes each regular file's full UTF-8
 * name to the keep filter. A set of canonical folder paths stops a folder that is reached a second
 * time, through a link, from being walked again.
 */
#include "platform/FolderWalk.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "text/AsciiText.h"

namespace tonaro::platform {

namespace fs = std::filesystem;

namespace {

// UTF-8 in both directions: Windows gets wide names, POSIX the bytes as they are.
fs::path ToPath(const std::string& name) {
  // The u8string conversion makes the path read the bytes as UTF-8 on every platform.
  return fs::path(std::u8string(name.begin(), name.end()));
}

std::string FromPath(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Names are compared with ASCII letters folded to upper case first, and only names equal under
// folding fall back to byte order. For example, "a" comes before "B" because A < B, and "A" (0x41)
// comes before "a" (0x61).
bool NameLess(const std::string& a, const std::string& b) {
  const auto upperLess = [](char x, char y) {
    return static_cast<unsigned char>(ascii::Upper(x)) <
           static_cast<unsigned char>(ascii::Upper(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), upperLess)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), upperLess)) return false;
  return a < b;
}

class Walk {
 public:
  explicit Walk(const std::function<bool(std::string_view)>& keep) : keep_(keep) {}

  void Folder(const fs::path& folder) {
    std::error_code error;
    // The folder's own identity: a second way to it (a link) is not walked again.
    const fs::path identity = fs::canonical(folder, error);
    // A folder whose canonical path cannot be found, or is already in the set, ends this call.
    if (error || !visited_.insert(FromPath(identity)).second) return;

    struct Entry {
      std::string name;
      fs::path path;
    };
    std::vector<Entry> entries;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // An error while opening or advancing the iterator ends the listing, but the entries already
    // read are still walked.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      entries.push_back({FromPath(it->path().filename()), it->path()});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return NameLess(a.name, b.name); });

    for (const Entry& entry : entries) {
      // Because status follows links, a link to a folder recurses, and the visited set ends any
      // cycle.
      const fs::file_status status = fs::status(entry.path, error);  // follows links
      if (error) continue;  // a dangling link, or gone since it was listed
      if (fs::is_directory(status)) {
        Folder(entry.path);
      } else if (fs::is_regular_file(status)) {
        std::string name = FromPath(entry.path);
        if (keep_(name)) files_.push_back(std::move(name));
      }
    }
  }

  std::vector<std::string> TakeFiles() { return std::move(files_); }

 private:
  // This is a reference, so the filter must outlive the Walk, as it does inside FilesUnderFolder.
  const std::function<bool(std::string_view)>& keep_;
  std::set<std::string> visited_;
  std::vector<std::string> files_;
};

}  // namespace

std::vector<std::string> FilesUnderFolder(const std::string& folder,
                                          const std::function<bool(std::string_view)>& keep) {
  Walk walk(keep);
  walk.Folder(ToPath(folder));
  return walk.TakeFiles();
}

bool IsFolder(const std::string& name) {
  std::error_code error;
  // Any error, including a missing name, counts as not a folder.
  return fs::is_directory(ToPath(name), error);
}

}  // namespace tonaro::platform
