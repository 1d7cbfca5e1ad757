// Display titles of files and network sources, and GetStreamTags.

#include <string>
#include <vector>

#include "audio/lib/net/IcyHeaders.h"
#include "engine/EngineFixture.h"

namespace tonaro::enginetest {
namespace {

using namespace std::string_literals;
using Calls = std::vector<std::string>;

// A response-header block as the library keeps it.
std::string Headers(const std::vector<std::string>& lines) {
  // Ends every line with a NUL and adds one more for the closing empty line, the form HeaderLines
  // walks.
  std::string block;
  for (const auto& line : lines) block += line + '\0';
  return block + '\0';
}

// A nullopt metadata gives a station that has no song-title tags.
fakes::FakeSource Station(const std::vector<std::string>& headerLines,
                          std::optional<std::string> metadata) {
  fakes::FakeSource source;
  source.headers = Headers(headerLines);
  source.metadata = std::move(metadata);
  return source;
}

const std::vector<std::string> kRadioOne = {"ICY 200 OK", "icy-name:Radio One",
                                            "icy-url:http://radio-one.example"};
const char* const kBandTune = "StreamTitle='Band - Tune';StreamUrl='http://radio-one.example';";

struct LocalCase {
  const char* source;
  const char* title;
};

class LocalTitle : public EngineTest, public ::testing::WithParamInterface<LocalCase> {};

// A local name is worked out from the text alone, without any library call.
TEST_P(LocalTitle, IsTheFileNameWithoutFolderAndExtension) {
  EXPECT_EQ(engine.GetTitle(GetParam().source), GetParam().title);
  EXPECT_TRUE(lib.Log().empty());
}

// The folder ends at the last "/" or "\", and the extension starts at the last dot after that. A
// dot in the folder, as in "/m.d/name", leaves the name whole, and an empty source gives an empty
// title.
INSTANTIATE_TEST_SUITE_P(
    Table, LocalTitle,
    ::testing::Values(LocalCase{"/home/ana/Music/Artist - Song.mp3", "Artist - Song"},
                      LocalCase{"C:\\Music\\Artist - Song.mp3", "Artist - Song"},
                      LocalCase{"/m/live.2024.ogg", "live.2024"},
                      LocalCase{"/m/no extension", "no extension"},
                      LocalCase{"relative.wav", "relative"},
                      // ":" is no separator here; only "/" and "\" are.
                      LocalCase{"/m/a:b.mp3", "a:b"}, LocalCase{"/m.d/name", "name"},
                      LocalCase{"", ""},
                      // Not an address prefix: "http" without the colon.
                      LocalCase{"/m/http.mp3", "http"}));

// For the address being played, the title is read from the playing channel 1 and no second
// connection is made. The title joins name, a blank, URL, " - " and song.
TEST_F(EngineTest, PlayingStationIsTitledFromItsOwnChannelTags) {
  lib.AddUrl("http://radio.example/live", Station(kRadioOne, kBandTune));
  engine.PlayFile("http://radio.example/live");
  lib.ClearLog();
  EXPECT_EQ(engine.GetTitle("http://radio.example/live"),
            "Radio One http://radio-one.example - Band - Tune");
  EXPECT_EQ(lib.Log(), (Calls{"StreamGetTags(1,4)", "StreamGetTags(1,5)"}));
}

// With no metadata the title ends in " - ". After SetTags the next call shows the new song, so
// tags are read on each call.
TEST_F(EngineTest, SongChangesShowInTheNextTitle) {
  lib.AddUrl("http://radio.example/live", Station(kRadioOne, std::nullopt));
  engine.PlayFile("http://radio.example/live");
  EXPECT_EQ(engine.GetTitle(engine.FileName), "Radio One http://radio-one.example - ");
  lib.SetTags(1, tagtype::IcyMetadata, "StreamTitle='Next Song';"s);
  EXPECT_EQ(engine.GetTitle(engine.FileName), "Radio One http://radio-one.example - Next Song");
}

struct StationCase {
  const char* what;
  std::vector<std::string> headers;
  std::optional<std::string> metadata;
  const char* title;
};

class StationTitle : public EngineTest, public ::testing::WithParamInterface<StationCase> {};

TEST_P(StationTitle, IsBuiltFromHeadersAndMetadata) {
  const StationCase& c = GetParam();
  fakes::FakeSource source;
  source.headers = Headers(c.headers);
  source.metadata = c.metadata;
  lib.AddUrl("http://radio.example/live", source);
  engine.PlayFile("http://radio.example/live");
  EXPECT_EQ(engine.GetTitle("http://radio.example/live"), c.title) << c.what;
}

// Adds an X-Padding line so that the lines before icy-name, each counted with its NUL, come to at
// least 620 bytes. If the lines are already that long, the padding is empty.
std::vector<std::string> IcecastHeaders() {
  std::vector<std::string> lines = {
      "HTTP/1.1 200 OK",
      "Server: Icecast 2.4.4",
      "Date: Sat, 12 Dec 2026 17:00:00 GMT",
      "Content-Type: audio/mpeg",
      "Cache-Control: no-cache, no-store",
      "Expires: Mon, 26 Jul 1997 05:00:00 GMT",
      "Pragma: no-cache",
      "Access-Control-Allow-Origin: *",
      "Access-Control-Allow-Headers: Origin, Accept, X-Requested-With, Content-Type, Icy-MetaData",
      "Access-Control-Allow-Methods: GET, OPTIONS, HEAD",
      "Access-Control-Expose-Headers: icy-br, icy-description, icy-genre, icy-metaint, icy-pub",
      "ice-audio-info: ice-samplerate=44100;ice-bitrate=128;ice-channels=2",
      "icy-br:128",
      "icy-description:Jazz around the clock, all day and all night long",
      "icy-genre:Jazz"};
  std::size_t size = 0;
  for (const auto& line : lines) size += line.size() + 1;
  lines.push_back("X-Padding: " + std::string(size < 620 ? 620 - size : 0, '-'));
  lines.push_back("icy-name:Jazz FM");
  lines.push_back("icy-url:http://jazz.example");
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StationTitle,
    ::testing::Values(
        StationCase{"blank after the colon is kept",
                    {"ICY 200 OK", "icy-name: Radio One", "icy-url: http://r1.example"},
                    "StreamTitle='Band - Tune';"s,
                    " Radio One  http://r1.example - Band - Tune"},
        StationCase{"no icy-name",
                    {"HTTP/1.1 200 OK", "Content-Type: audio/mpeg"},
                    "StreamTitle='Band - Tune';"s,
                    "Unknown Host"},
        StationCase{"no header block at all", {}, "StreamTitle='Band - Tune';"s, "Unknown Host"},
        StationCase{"apostrophes inside the song title", kRadioOne,
                    "StreamTitle='Guns N' Roses - Don't Cry';StreamUrl='';"s,
                    "Radio One http://radio-one.example - Guns N' Roses - Don't Cry"},
        StationCase{"song title without its closing ';", kRadioOne, "StreamTitle='Band - Tune"s,
                    "Radio One http://radio-one.example - Band - Tune"},
        StationCase{"metadata ends at its NUL", kRadioOne,
                    "StreamTitle='Tune';\0StreamTitle='junk';"s,
                    "Radio One http://radio-one.example - Tune"},
        StationCase{"Icecast headers longer than 600 bytes before icy-name", IcecastHeaders(),
                    "StreamTitle='Take Five';"s, "Jazz FM http://jazz.example - Take Five"},
        StationCase{"bytes that are not UTF-8 pass through unchanged",
                    {"icy-name:Caf\xe9 \xff", "icy-url:u"},
                    "StreamTitle='\xc3\x28 \xfe';"s,
                    "Caf\xe9 \xff u - \xc3\x28 \xfe"},
        StationCase{"last matching line wins",
                    {"ICY 200 OK", "icy-name:First", "icy-url:http://r.example", "ICY-NAME:Second"},
                    "StreamTitle='Song';"s,
                    "Second http://r.example - Song"},
        // A key counts only at the start of a header line, before its colon.
        StationCase{"a key inside another header's value",
                    {"ICY 200 OK", "icy-name:Real Name", "icy-url:http://r.example",
                     "icy-description:best icy-name on air", "x-note:icy-url:http://evil.example"},
                    "StreamTitle='Song';"s,
                    "Real Name http://r.example - Song"},
        StationCase{"a key inside the song title",
                    {"ICY 200 OK", "icy-name:Radio One", "icy-url:http://r1"},
                    "StreamTitle='DJ icy-name mix';StreamUrl='';"s,
                    "Radio One http://r1 - DJ icy-name mix"},
        StationCase{"a song title that is all keys",
                    {"ICY 200 OK", "icy-name:Radio One", "icy-url:http://r1"},
                    "StreamTitle='icy-name:x icy-url:y';"s,
                    "Radio One http://r1 - icy-name:x icy-url:y"},
        StationCase{"the name only in the metadata",
                    {"HTTP/1.1 200 OK", "Content-Type: audio/mpeg"},
                    "icy-name:Fake;StreamTitle='Song';"s,
                    "Unknown Host"},
        StationCase{
            "StreamTitle in a header is no song",
            {"ICY 200 OK", "icy-name:Radio One", "icy-url:u", "x-streamtitle:'Header Song'"},
            "StreamUrl='x';"s,
            "Radio One u - "}));

// The library's own header block, from lines as a server (or a proxy) sent them.
TEST_F(EngineTest, AnEmptyOrNulHeaderLineDoesNotHideTheStationName) {
  // The three odd lines have 3, 1 and 5 bytes, so each pass registers a different address.
  for (const std::string& odd : {"\0\r\n"s, "\0"s, "\0\0\0\r\n"s}) {
    audiolib::HeaderCollector collector;
    for (const std::string& line :
         {"ICY 200 OK\r\n"s, odd, "icy-name:Radio One\r\n"s, "icy-url:http://r1\r\n"s, "\r\n"s}) {
      // addLine must accept every line, including the odd one and the closing blank line.
      ASSERT_TRUE(collector.addLine(line));
    }
    fakes::FakeSource source;
    source.headers = collector.tagBlock();
    source.metadata = "StreamTitle='Tune';";
    const std::string url = "http://radio.example/" + std::to_string(odd.size());
    lib.AddUrl(url, source);
    EXPECT_EQ(engine.GetTitle(url), "Radio One http://r1 - Tune");
  }
}

// Adds up the lines before the first one starting with icy-name, each with its NUL, the way
// Headers lays them out.
TEST_F(EngineTest, IcecastExampleReallyHas600BytesBeforeTheName) {
  std::size_t before = 0;
  for (const auto& line : IcecastHeaders()) {
    if (line.rfind("icy-name", 0) == 0) break;
    before += line.size() + 1;
  }
  EXPECT_GE(before, 600u);
}

// An address that is not playing is opened just to read its tags, with other flags than playback
// uses. Because the connection fails, no tags are read and nothing is freed.
TEST_F(EngineTest, RefusedAddressIsTitledUnknownHost) {
  EXPECT_EQ(engine.GetTitle("http://refused.example:8000/"), "Unknown Host");
  EXPECT_EQ(lib.Log(), (Calls{"StreamCreateURL(http://refused.example:8000/,0,0x400000,)"}));
}

// Because PlayFile failed, Channel is 0 and the name matches the failed address. The result is
// "Unknown Host" with no new connection, so the log stays empty.
TEST_F(EngineTest, PlayingAddressThatFailedIsTitledUnknownHostWithoutConnecting) {
  engine.PlayFile("http://refused.example/");
  lib.ClearLog();
  EXPECT_EQ(engine.GetTitle("http://refused.example/"), "Unknown Host");
  EXPECT_TRUE(lib.Log().empty());
}

// The other address gets a temporary handle 2, whose tags are read and which is then freed. The
// playing channel 1 stays the only one open.
TEST_F(EngineTest, AnotherAddressIsReadOverATemporaryConnectionThatIsFreed) {
  lib.AddUrl("http://radio.example/live", Station(kRadioOne, kBandTune));
  lib.AddUrl("http://other.example/",
             Station({"ICY 200 OK", "icy-name:Other", "icy-url:o"}, "StreamTitle='X';"s));
  engine.PlayFile("http://radio.example/live");
  lib.ClearLog();
  EXPECT_EQ(engine.GetTitle("http://other.example/"), "Other o - X");
  EXPECT_EQ(lib.Log(), (Calls{"StreamCreateURL(http://other.example/,0,0x400000,)",
                              "StreamGetTags(2,4)", "StreamGetTags(2,5)", "StreamFree(2)"}));
  EXPECT_EQ(lib.OpenChannelCount(), 1u);
  EXPECT_EQ(engine.Channel, 1u);
}

// The address is compared exactly, so the upper-case form counts as a different address with its
// own registration. Its temporary connection is freed afterwards.
TEST_F(EngineTest, SameAddressInOtherLetterCaseUsesATemporaryConnection) {
  lib.AddUrl("http://radio.example/live", Station(kRadioOne, kBandTune));
  lib.AddUrl("HTTP://RADIO.EXAMPLE/LIVE",
             Station({"icy-name:Shouting", "icy-url:u"}, "StreamTitle='Loud';"s));
  engine.PlayFile("http://radio.example/live");
  lib.ClearLog();
  EXPECT_EQ(engine.GetTitle("HTTP://RADIO.EXAMPLE/LIVE"), "Shouting u - Loud");
  EXPECT_EQ(lib.CountCalls("StreamCreateURL"), 1);
  EXPECT_EQ(lib.Log().back(), "StreamFree(2)");
  EXPECT_EQ(lib.OpenChannelCount(), 1u);
}

// For titles a source with leading blanks is still an address, unlike PlayFile's prefix table, and
// the string reaches StreamCreateURL untrimmed. Nothing is left open.
TEST_F(EngineTest, LeadingBlanksStillMeanAnAddressAskedForUntrimmed) {
  lib.AddUrl("  http://radio.example/live", Station(kRadioOne, kBandTune));
  EXPECT_EQ(engine.GetTitle("  http://radio.example/live"),
            "Radio One http://radio-one.example - Band - Tune");
  ASSERT_FALSE(lib.Log().empty());
  EXPECT_EQ(lib.Log().front(), "StreamCreateURL(  http://radio.example/live,0,0x400000,)");
  EXPECT_EQ(lib.OpenChannelCount(), 0u);
}

// All three addresses are connected to. The two that are not registered fail and read "Unknown
// Host".
TEST_F(EngineTest, HttpsAndFtpAddressesAreTitledAsStations) {
  lib.AddUrl("https://secure.example/live", Station(kRadioOne, kBandTune));
  EXPECT_EQ(engine.GetTitle("https://secure.example/live"),
            "Radio One http://radio-one.example - Band - Tune");
  EXPECT_EQ(engine.GetTitle("HTTPS://nowhere.example/x.mp3"), "Unknown Host");
  EXPECT_EQ(engine.GetTitle("ftp://files.example/a.mp3"), "Unknown Host");
  EXPECT_EQ(lib.CountCalls("StreamCreateURL"), 3);
}

// Each out value is written only when the source has data for it, so a bare station leaves all
// three untouched and its connection is freed. An empty source with nothing playing also leaves
// them as they were.
TEST_F(EngineTest, StreamTagsKeepTheValuesWhoseSourceIsMissing) {
  fakes::FakeSource bare;  // no headers, no metadata
  lib.AddUrl("http://bare.example/", bare);
  std::string name = "keep name", url = "keep url", title = "keep title";
  engine.GetStreamTags("http://bare.example/", name, url, title);
  EXPECT_EQ(name, "keep name");
  EXPECT_EQ(url, "keep url");
  EXPECT_EQ(title, "keep title");
  EXPECT_EQ(lib.OpenChannelCount(), 0u);

  engine.GetStreamTags("", name, url, title);  // nothing open
  EXPECT_EQ(name, "keep name");
}

// A local file still gets its file-name title. GetStreamTags("") on its channel returns the empty
// strings it was given unchanged.
TEST_F(EngineTest, StreamTagsOfALocalChannelReadNothing) {
  lib.AddStreamFile("/m/a.mp3", 1000);
  engine.PlayFile("/m/a.mp3");
  EXPECT_EQ(engine.GetTitle("/m/a.mp3"), "a");
  std::string name, url, title;
  engine.GetStreamTags("", name, url, title);
  EXPECT_EQ(name, "");
  EXPECT_EQ(title, "");
}

}  // namespace
}  // namespace tonaro::enginetest
