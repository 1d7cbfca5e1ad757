// Response headers match in any letter case, also under a locale whose own
// rule differs: in Turkish, the C library lowers "I" to a dotless i, which
// made "ICY-METAINT" miss "icy-metaint".

#include <gtest/gtest.h>

#include "audio/lib/net/IcyHeaders.h"
#include "text/TurkishLocale.h"

namespace tonaro {
namespace {

TEST_F(TurkishLocale, ResponseHeadersMatchInAnyCase) {
  const audiolib::StreamInfo info = audiolib::ParseStreamInfo(
      {"ICY 200 OK", "ICY-METAINT: 8192", "ICY-BR: 128", "CONTENT-TYPE: AUDIO/MPEG; X=1"});
  EXPECT_EQ(info.metaInt, 8192u);
  EXPECT_EQ(info.bitRateKbps, 128u);
  EXPECT_EQ(info.contentType, "audio/mpeg");
}

}  // namespace
}  // namespace tonaro
