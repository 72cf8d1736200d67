// The on-screen lines of the video page.
#include "app/video/video_osd.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(VideoOsd, AlarmLineNamesEverySetInput) {
  IONameBlock names{};
  std::strcpy(names.names[0], "Door");
  std::strcpy(names.names[5], "Brake");
  StatusRecord status{};
  status.status[7] = 0b10100011;  // inputs 1, 2, 6 and 8
  // An input the recording does not name is still shown, by its number.
  EXPECT_EQ(AlarmOsdText(status, names), "Door I/O 2 Brake I/O 8");
  status.status[7] = 0;
  EXPECT_EQ(AlarmOsdText(status, names), "");
}

TEST(VideoOsd, StatusLineListsAccThenSignalAndLamps) {
  StatusRecord status{};
  EXPECT_EQ(StatusOsdText(status), "ACC off");
  status.status[0] = 1;
  status.status[1] = 1;
  status.status[2] = 0b1010;
  EXPECT_EQ(StatusOsdText(status), "ACC on | Signal | Lamp 2 | Lamp 4");
}

TEST(VideoOsd, DeviceLineJoinsTheTwoTexts) {
  TerminalInfo terminal{};
  std::strcpy(terminal.driver, "Ana");
  EXPECT_EQ(DeviceOsdText(terminal), "Ana");
  std::memcpy(terminal.text2, "BUS-12345678901234567", sizeof(terminal.text2));  // no NUL
  EXPECT_EQ(DeviceOsdText(terminal), "BUS-1234567890123456, Ana");
}

}  // namespace
