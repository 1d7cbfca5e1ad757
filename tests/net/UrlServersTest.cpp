// Streams from real protocol servers run as helper processes: FTP
// (pyftpdlib) and HTTPS with a certificate the test makes and trusts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "audio/lib/net/OpenUrl.h"
#include "net/ChildProcess.h"
#include "net/Fixtures.h"

namespace tonaro::audiolib {
namespace {

using nettest::ChildProcess;
using nettest::Python3;
using nettest::ScratchDir;
using nettest::SourceFile;

// Writes the bytes into the scratch folder and returns the path. Write errors are not checked.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = ScratchDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(FtpServer, FileIsSniffedAndPlays) {
  const std::string folder = ScratchDir() + "/ftp";
  // mkdir -p also succeeds when the folder is left over from an earlier run.
  std::system(("mkdir -p " + folder).c_str());
  std::ofstream(folder + "/song.mp3", std::ios::binary) << nettest::Mp3Sine();
  // The helper's first output line is used as the port in the URL.
  ChildProcess ftp({Python3(), SourceFile("ftp_server.py"), folder});
  ASSERT_FALSE(ftp.firstLine().empty()) << "FTP server did not start";
  auto decoder = OpenUrlDecoder("ftp://127.0.0.1:" + ftp.firstLine() + "/song.mp3", UrlOptions{});
  ASSERT_NE(decoder, nullptr);
  EXPECT_FALSE(decoder->tags(4).has_value());  // FTP has no response headers
  // The reported length must be within 2% of kMp3Seconds × 44100 frames.
  EXPECT_NEAR(static_cast<double>(decoder->lengthFrames()), nettest::kMp3Seconds * 44100,
              0.02 * nettest::kMp3Seconds * 44100);
  const nettest::Drained d = nettest::Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_NEAR(static_cast<double>(d.frames), nettest::kMp3Seconds * 44100, 4000);
  // A peak above 0.3 shows real signal was decoded, not silence.
  EXPECT_GT(d.peak, 0.3f);
}

TEST(FtpServer, MissingFileFails) {
  const std::string folder = ScratchDir() + "/ftp-empty";
  std::system(("mkdir -p " + folder).c_str());
  // The folder is empty, so none.mp3 cannot be found.
  ChildProcess ftp({Python3(), SourceFile("ftp_server.py"), folder});
  ASSERT_FALSE(ftp.firstLine().empty());
  EXPECT_EQ(OpenUrlDecoder("ftp://127.0.0.1:" + ftp.firstLine() + "/none.mp3", UrlOptions{}),
            nullptr);
}

class TlsStation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cert_ = ScratchDir() + "/cert.pem";
    key_ = ScratchDir() + "/key.pem";
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key_ + " -out " + cert_ + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static std::string cert_;
  static std::string key_;
};
std::string TlsStation::cert_;
std::string TlsStation::key_;

TEST_F(TlsStation, TrustedCertificatePlaysWithTags) {
  const std::string audio = WriteFile("tls.mp3", nettest::Mp3Sine().substr(0, 80000));
  ChildProcess station(
      {Python3(), SourceFile("tls_station.py"), cert_, key_, audio, "Secure Song"});
  ASSERT_FALSE(station.firstLine().empty());
  UrlOptions options;
  options.wantMetadata = true;
  // Adds the self-signed certificate as trusted. The untrusted test below leaves it out.
  options.extraCaFile = cert_;
  options.reconnectWaits.clear();  // the station closes after its file: the end here
  auto decoder = OpenUrlDecoder("https://127.0.0.1:" + station.firstLine() + "/", options);
  ASSERT_NE(decoder, nullptr);
  const nettest::Drained d = nettest::Drain(*decoder, 10.0);
  EXPECT_TRUE(d.ended);
  EXPECT_GT(d.frames, 44100u * 4);
  // Tag 5 must carry the title handed to the station, and tag 4 the response headers, beginning
  // with the ICY status line.
  EXPECT_EQ(decoder->tags(5), "StreamTitle='Secure Song';");
  const std::optional<std::string> headers = decoder->tags(4);
  ASSERT_TRUE(headers.has_value());
  EXPECT_EQ(headers->rfind("ICY 200 OK", 0), 0u);
}

TEST_F(TlsStation, UntrustedCertificateIsRefused) {
  const std::string audio = WriteFile("tls2.mp3", nettest::Mp3Sine().substr(0, 80000));
  ChildProcess station({Python3(), SourceFile("tls_station.py"), cert_, key_, audio, "x"});
  ASSERT_FALSE(station.firstLine().empty());
  // Default options add no CA file, so the same station's certificate is not trusted and the open
  // fails.
  EXPECT_EQ(OpenUrlDecoder("https://127.0.0.1:" + station.firstLine() + "/", UrlOptions{}),
            nullptr);
}

}  // namespace
}  // namespace tonaro::audiolib
