#include "app/playback/device_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "plugins/framework/fenu_types.h"

namespace {

TEST(DeviceText, ReadWithinTheFieldAndDecoded) {
  TerminalInfo info{};
  // A name filling its field without NUL: the next field is not read.
  std::memcpy(info.text3, "ABCDEFGHIJKLMNOPQRST", 20);
  std::memcpy(info.driver, "driver", 6);
  EXPECT_EQ(DeviceFieldText(info.text3), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(DeviceFieldText(info.driver), "driver");

  struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"Ali \xC3\x96zt\xC3\xBCrk", "Ali Öztürk"},  // UTF-8 as it is
      {"\xC4\xCF\xBE\xA9 7", "南京 7"},            // GB18030
      {"A\xFF"
       "B",
       "A\xEF\xBF\xBD"
       "B"},  // neither: replaced
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceFieldText(c.bytes, 20), c.text) << c.text;
  EXPECT_EQ(DeviceFieldText(nullptr, 20), "");
}

}  // namespace
