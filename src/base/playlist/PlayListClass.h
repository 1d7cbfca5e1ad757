#pragma once

// TPlaylist: the player's playlist as three parallel lists (file names,
// titles, lengths), read from PLS and M3U list files and written as PLS.
// It knows nothing of playback. The three lists always have the same
// length; entry i is the triple at index i.

#include <string>
#include <vector>

#include "platform/PathStyle.h"

namespace tonaro {

class TPlaylist {
 public:
  TPlaylist() = default;

  int Count() const;
  // Index must be inside the list; outside it the result is empty text.
  std::string GetEntryFileName(int Index) const;
  std::string GetEntryTitle(int Index) const;
  // Appends FileName unchanged (no resolution), Title and the length "0".
  void Add(const std::string& FileName, const std::string& Title);
  // Replaces the title of entry Index; an index outside the list changes nothing.
  void SetEntryTitle(int Index, const std::string& Title);
  // Removes entry Index (all three parts); an index outside the list
  // changes nothing. False then.
  bool Delete(int Index);
  // Removes every entry.
  void Clear();
  // Reads a PLS list; Clear true replaces the playlist, false appends. A
  // missing file adds nothing and is no error; a file that exists but
  // cannot be read (a folder, a FIFO, a device, one beyond the size cap)
  // gives false.
  bool LoadPLS(const std::string& FileName, bool Clear);
  // Reads an M3U list; false when the file cannot be opened or read.
  bool LoadM3U(const std::string& FileName, bool Clear);
  // Writes every entry into a PLS file atomically, so that reading it gives
  // back every entry a list read can give (see platform::ListPathForWriting
  // for names). False when the file could not be written; LastError() then
  // holds the system's reason.
  bool SavePLS(const std::string& FileName);
  // The full path for a path read from the list file FListFileName.
  std::string ResolvePath(const std::string& Path) const;

  // The system's reason text for the last failed SavePLS (empty after success).
  const std::string& LastError() const { return lastError_; }

  // Path rules for resolving list paths and forming default titles; the
  // platform's own unless a test chooses the other.
  platform::PathStyle GetPathStyle() const { return pathStyle_; }
  void SetPathStyle(platform::PathStyle Style) { pathStyle_ = Style; }

  std::vector<std::string> FFiles;
  std::vector<std::string> FTitles;
  std::vector<std::string> FLengths;
  std::string FListFileName;

 private:
  void Append(std::string FileName, std::string Title, std::string Length);

  std::string lastError_;
  platform::PathStyle pathStyle_ = platform::NativePathStyle();
};

}  // namespace tonaro
