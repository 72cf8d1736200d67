/*
 * Feeds a fixed mount table to ParseMountTable and then asks ListDrives about the running machine,
 * where only the root can be relied on.
 */
#include "platform/core/drives.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Drives, MountTableGivesFileSystemsOnDevicesOnce) {
  const std::string table =
      "overlay / overlay rw,relatime 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/sda1 /boot ext4 rw 0 0\n"
      "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
      "/dev/sdb1 /media/USB\\040DISK vfat rw 0 0\n"
      "/dev/sda1 /boot ext4 rw 0 0\n"
      "/dev/sdc1 /media/dvd udf ro 0 0\n"
      "broken-line\n";
  // Nine lines give five drives: proc, tmpfs, the second /boot and the malformed line drop out,
  // while the overlay stays as the root. The octal escape \040 in a mount path stands for a blank.
  const std::vector<Drive> drives = ParseMountTable(table);
  ASSERT_EQ(drives.size(), 5u);
  EXPECT_EQ(drives[0].path, "/");
  EXPECT_EQ(drives[1].path, "/boot");
  EXPECT_EQ(drives[2].path, "/media/cdrom");
  EXPECT_TRUE(drives[2].optical);
  EXPECT_EQ(drives[3].path, "/media/USB DISK");
  EXPECT_FALSE(drives[3].optical);
  EXPECT_TRUE(drives[4].optical);
}

TEST(Drives, ThisMachineHasItsRoot) {
  bool root = false;
  for (const Drive& drive : ListDrives()) root = root || drive.path == "/";
  EXPECT_TRUE(root);
}

}  // namespace
}  // namespace platform
