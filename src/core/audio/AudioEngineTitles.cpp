// Display titles and the stream tags they are built from.

#include "audio/AudioEngine.h"
#include "platform/PathStyle.h"
#include "text/AsciiText.h"

namespace tonaro {

std::string TAudioEngine::GetTitle(const std::string& Source) {
  const std::string t = ascii::Upper(ascii::Trim(Source));
  const bool isUrl = ascii::StartsWith(t, "HTTP:") || ascii::StartsWith(t, "HTTPS:") ||
                     ascii::StartsWith(t, "FTP:");
  if (!isUrl) return platform::TitleFromPath(Source);

  std::string name;
  std::string stationUrl;
  std::string streamTitle;
  GetStreamTags(Source == FileName ? std::string() : Source, name, stationUrl, streamTitle);
  return StreamDisplayTitle(name, stationUrl, streamTitle);
}

void TAudioEngine::GetStreamTags(const std::string& Url, std::string& Name, std::string& StationUrl,
                                 std::string& StreamTitle) {
  AudioHandle handle = Channel;
  AudioHandle temporary = 0;
  if (!Url.empty()) {
    OpenDeviceIfPending();
    temporary = library_.StreamCreateURL(Url, 0, audioflags::StreamWantMetadata, std::string());
    handle = temporary;
  }
  if (handle == 0) return;
  ReadStreamTags(library_, handle, Name, StationUrl, StreamTitle);
  if (temporary != 0) library_.StreamFree(temporary);
}

void ReadStreamTags(AudioLibrary& library, AudioHandle handle, std::string& Name,
                    std::string& StationUrl, std::string& StreamTitle) {
  std::vector<std::string> lines;
  if (const auto headers = library.StreamGetTags(handle, tagtype::HttpHeaders)) {
    lines = HeaderLines(*headers);
  }
  const auto metadata = library.StreamGetTags(handle, tagtype::IcyMetadata);
  // The metadata is one NUL-terminated text.
  const std::string songLine = metadata ? std::string(metadata->c_str()) : std::string();

  // Station values come from the server's headers only, the song only from the
  // metadata: a song title that mentions a header key must not become the name.
  if (const int i = FindTagLine(lines, "icy-name"); i >= 0) Name = TagValue(lines[i]);
  if (const int i = FindTagLine(lines, "icy-url"); i >= 0) StationUrl = TagValue(lines[i]);
  if (HasSongTitle(songLine)) StreamTitle = SongTitle(songLine);
}

std::string StreamDisplayTitle(const std::string& Name, const std::string& StationUrl,
                               const std::string& StreamTitle) {
  if (Name.empty()) return kUnknownHostTitle;
  return Name + " " + StationUrl + " - " + StreamTitle;
}

}  // namespace tonaro
