#pragma once

// TAudioObject: the player object. The audio engine extended with the
// playlist and the index of the current entry; the window makes every
// playback and playlist call through the one instance of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "player/TitleFetcher.h"
#include "playlist/PlayListClass.h"

namespace tonaro {

class TAudioObject : public TAudioEngine {
 public:
  // Opens the output device through `library` (which must outlive this
  // object) and starts with an empty playlist and index 0.
  TAudioObject(AudioLibrary& library, WindowHandle windowHandle,
               DeviceOpening opening = DeviceOpening::Now);
  ~TAudioObject() override;

  // A playable file or address plays at once and is appended; a list file is
  // appended without playing; anything else changes nothing.
  void OpenArgument(const std::string& Argument);
  // Appends the playable files and the entries of the list files among
  // FileNames, then plays the first entry added. Adding nothing changes
  // nothing (index kept, nothing starts).
  void AddFiles(const std::vector<std::string>& FileNames);
  // AddFiles for names dropped on the window: an http, https or ftp address
  // is added and played whatever its extension (a station's address usually
  // has none). The command line and the dialogs keep the extension rule.
  void AddDropped(const std::vector<std::string>& FileNames);
  // Reads a ".pls" or ".m3u" list (extension without letter case); Clear
  // replaces the playlist. A replacing load puts the index before the first
  // entry so that the next step starts the new list's first entry.
  void LoadList(const std::string& FileName, bool Clear);
  // Writes the playlist as a PLS file. False when it could not be written;
  // Playlist().LastError() then holds the reason.
  bool SaveList(const std::string& FileName);

  // Ignores an index outside the playlist.
  void PlayIndex(int Index);
  // Makes entry Index current without playing it: FileName names it, so the
  // play button starts it and the next step counts from it. Ignores an index
  // outside the playlist.
  void SelectIndex(int Index);
  // Step by one entry with wrap-around and play it; nothing on an empty
  // playlist. From an index outside the list (a shorter list replaced a
  // longer one) the step starts the first, respectively the last entry.
  void PlayNext();
  void PlayPrevious();

  // Removes entry Index from the playlist; an index outside it changes
  // nothing. The current index follows its entry: a removal above it moves
  // it up by one; removing the current entry itself leaves what plays
  // playing and puts the index just before the entry that took its place,
  // so that the next step plays that one.
  void RemoveEntry(int Index);
  // Empties the playlist. What plays keeps playing; the steps have nothing
  // to play until entries are added, and then start at the first added.
  void ClearPlaylist();

  int Count() const;
  // Leaves Text unchanged for an index beyond the end.
  void GetEntryText(int Index, std::string& Text) const;

  std::string GetFilter() const override;

  // Called with an entry's index when its title has changed: an address
  // opened and added at once gets the title of its stream when connected,
  // and any other address added gets its title once its own background
  // connection has ended (the row reads "Unknown Host" until then).
  void SetEntryRetitledHandler(std::function<void(int)> Handler) {
    entryRetitledHandler_ = std::move(Handler);
  }

  // Titles of added addresses are still being read.
  bool TitlesPending() const;

  int CurrentIndex() const { return FCurrentIndex; }
  const TPlaylist& Playlist() const { return FPlaylist; }

 private:
  // Hands the file to the matching list reader; false when its extension
  // names no list format (nothing was read).
  bool ReadListFile(const std::string& FileName, bool Clear);
  void AddNames(const std::vector<std::string>& FileNames, bool anyAddress);
  void PlayCurrent();
  // Appends Name with its title; an address other than the playing one is
  // titled in the background.
  void AddTitledEntry(const std::string& Name);
  void TitleFetched(TitleFetcher::Key key, const std::string& title);
  // A cleared or replaced list: no title still to come belongs to it.
  void DropPendingTitles();
  // The connection of the stream that OpenArgument started has ended.
  void TitleAfterConnect();

  TPlaylist FPlaylist;
  std::int32_t FCurrentIndex = 0;
  // The entry whose title waits for its stream's connection; -1: none.
  int FTitleAfterConnect = -1;
  std::function<void(int)> entryRetitledHandler_;
  // Titles being read in the background, each with its entry's current
  // index (kept up to date as entries above it are removed).
  struct PendingTitle {
    TitleFetcher::Key key;
    int index;
  };
  std::vector<PendingTitle> pendingTitles_;
  TitleFetcher::Key lastTitleKey_ = 0;
  std::unique_ptr<TitleFetcher> titleFetcher_;
};

// True when the extension of Name (ASCII letters without case) is ".PLS" or
// ".M3U".
bool IsListFileName(const std::string& Name);

}  // namespace tonaro
