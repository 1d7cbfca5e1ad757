#pragma once

// TPlaylist: the player's playlist as three parallel lists (file names,
// titles, lengths), read from PLS and M3U list files and written as PLS.
// It knows nothing of playback.

#include <string>
#include <vector>

namespace tonaro {

class TPlaylist {
 public:
  TPlaylist() = default;

  int Count() const;
  std::string GetEntryFileName(int Index) const;
  std::string GetEntryTitle(int Index) const;
  void Add(const std::string& FileName, const std::string& Title);
  bool LoadPLS(const std::string& FileName, bool Clear);
  bool LoadM3U(const std::string& FileName, bool Clear);
  // Writes every entry into a PLS file atomically. False when the file could
  // not be written; LastError() then holds the system's reason.
  bool SavePLS(const std::string& FileName);
  std::string ResolvePath(const std::string& Path) const;

  // The system's reason text for the last failed SavePLS (empty after success).
  const std::string& LastError() const { return lastError_; }

  std::vector<std::string> FFiles;
  std::vector<std::string> FTitles;
  std::vector<std::string> FLengths;
  std::string FListFileName;

 private:
  std::string lastError_;
};

}  // namespace tonaro
