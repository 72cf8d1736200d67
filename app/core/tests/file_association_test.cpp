/*
 * Checks how file types are tied to the program on a freedesktop system, by writing associations
 * and reading back the files they leave: the desktop entry, the MIME package and mimeapps.list.
 * The first tests call the association functions directly with an invented program path, the last
 * goes through CSetting and counts how often its question is asked. All of them work on the same
 * per-user folders, so tests that write take their entries out again, and the order of steps
 * within a test matters.
 */
#include "app/core/file_association.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/language.h"
#include "app/core/setting.h"
#include "app/core/tests/shell_test_folders.h"
#include "platform/core/paths.h"
#include "platform/core/profile_file.h"

namespace {

std::string MimeApps() { return platform::ConfigFolder() + "/mimeapps.list"; }

TEST(FileAssociationTest, OpenCommandQuotesByTheDesktopEntryRules) {
  // The blank needs nothing but the quotes. The %f stays outside them, as a field code is not
  // expanded inside a quoted argument.
  EXPECT_EQ(OpenCommandFor("/opt/tarn view/tarnview"), "\"/opt/tarn view/tarnview\" %f");
  // Two layers of escaping add up. Quoting puts one backslash before $, the double quote, the
  // backtick and the backslash; the string rules of the entry then double every backslash. So $
  // ends with two before it, a single backslash becomes four, and % becomes %%.
  EXPECT_EQ(OpenCommandFor("/a$b\"c`d\\e%f"), "\"/a\\\\$b\\\\\"c\\\\`d\\\\\\\\e%%f\" %f");
  EXPECT_EQ(MimeTypeOfExtension(".264"), "video/x-tesk-264");
  // The case of the extension does not matter.
  EXPECT_EQ(MimeTypeOfExtension(".AVI"), "video/x-msvideo");
  EXPECT_EQ(MimeTypeOfExtension(".mp4"), "video/mp4");
  // An extension with path characters gets no type, so it cannot end up in a file name built from
  // one.
  EXPECT_EQ(MimeTypeOfExtension("./../x"), "");
}

TEST(FileAssociationTest, AssociateAndRemove) {
  const std::string program = "/opt/tarnview/tarnview";
  // Holds only if no earlier run or test left this association behind.
  EXPECT_FALSE(IsFileAssociatedWith(".264", program, "TESK.264"));
  ASSERT_TRUE(WriteFileAssociation("TESK.264", "TESK.264", ".264", program, true));
  EXPECT_TRUE(IsFileAssociatedWith(".264", program, "TESK.264"));
  // The same extension with another program path is not ours: the path is part of the comparison,
  // not just the entry's name.
  EXPECT_FALSE(IsFileAssociatedWith(".264", "/elsewhere/tarnview", "TESK.264"));
  EXPECT_FALSE(IsFileAssociatedWith(".avi", program, "TESK.avi"));
  // TESK.264 appears in the file name in small letters with a dash for the dot.
  const std::string desktop = platform::DataFolder() + "/applications/tarnview-tesk-264.desktop";
  EXPECT_EQ(platform::GetProfileString(desktop, "Desktop Entry", "MimeType", ""),
            "video/x-tesk-264;");
  // The icon path starts from the program's own folder, /opt/tarnview, not from a system icon
  // theme.
  EXPECT_EQ(platform::GetProfileString(desktop, "Desktop Entry", "Icon", ""),
            "/opt/tarnview/Theme/Common/tarnview_128.png");
  EXPECT_EQ(platform::GetProfileString(MimeApps(), "Default Applications", "video/x-tesk-264", ""),
            "tarnview-tesk-264.desktop;");
  const std::string package = platform::DataFolder() + "/mime/packages/tarnview-264.xml";
  EXPECT_NE(ReadWholeFile(package).find("<glob pattern=\"*.264\""), std::string::npos);

  RemoveFileAssociation(".264", "TESK.264");
  EXPECT_FALSE(IsFileAssociatedWith(".264", program, "TESK.264"));
  // Removing deletes the files themselves, not only the line in mimeapps.list.
  EXPECT_FALSE(std::filesystem::exists(desktop));
  EXPECT_FALSE(std::filesystem::exists(package));
}

TEST(FileAssociationTest, OtherPlayersKeepTheirEntries) {
  const std::string program = "/opt/tarnview/tarnview";
  // The list is written by hand next, which needs its folder to exist.
  ASSERT_TRUE(platform::CreateFolders(platform::ConfigFolder(), 0700));
  WriteWholeFile(MimeApps(),
                 "[Default Applications]\nvideo/x-msvideo=vlc.desktop;\n"
                 "video/mp4=mpv.desktop;totem.desktop;\n"
                 "[Added Associations]\nvideo/x-msvideo=vlc.desktop;mpv.desktop;\n");
  auto value = [](const char* section, const char* type) {
    return platform::GetProfileString(MimeApps(), section, type, "");
  };
  // Added to the list, not made the default: nobody asked.
  ASSERT_TRUE(WriteFileAssociation("TESK.avi", "TESK.avi", ".avi", program, false));
  EXPECT_EQ(value("Default Applications", "video/x-msvideo"), "vlc.desktop;");
  // The new entry goes to the end, so the order the user had between vlc and mpv is kept.
  EXPECT_EQ(value("Added Associations", "video/x-msvideo"),
            "vlc.desktop;mpv.desktop;tarnview-tesk-avi.desktop;");
  // Being in the added list does not count as associated; only the default does.
  EXPECT_FALSE(IsFileAssociatedWith(".avi", program, "TESK.avi"));
  // Asked for: the default, before the others, who stay.
  ASSERT_TRUE(WriteFileAssociation("TESK.mp4", "TESK.mp4", ".mp4", program, true));
  // The first name in the list wins, so the new entry goes to the front and mpv and totem move
  // back one place.
  EXPECT_EQ(value("Default Applications", "video/mp4"),
            "tarnview-tesk-mp4.desktop;mpv.desktop;totem.desktop;");
  EXPECT_TRUE(IsFileAssociatedWith(".mp4", program, "TESK.mp4"));
  // Removing takes out Tarnview's entries only.
  RemoveFileAssociation(".mp4", "TESK.mp4");
  RemoveFileAssociation(".avi", "TESK.avi");
  EXPECT_EQ(value("Default Applications", "video/mp4"), "mpv.desktop;totem.desktop;");
  EXPECT_EQ(value("Default Applications", "video/x-msvideo"), "vlc.desktop;");
  EXPECT_EQ(value("Added Associations", "video/x-msvideo"), "vlc.desktop;mpv.desktop;");
  // This type had no added list at the start and must be left without one.
  EXPECT_EQ(value("Added Associations", "video/mp4"), "");
  // Keeps the made-up players out of the tests that follow.
  std::filesystem::remove(MimeApps());
}

TEST(FileAssociationTest, SettingAsksOnlyWhenSomethingIsMissing) {
  ShellTestFolders dirs;
  CSetting setting(dirs.folders());
  setting.Load({"tarnview"});
  int asked = 0;
  auto ask = [&] { ++asked; };
  setting.CheckFileAssociations(ask);
  // Nothing is associated yet, and four missing extensions still lead to one question, not one for
  // each.
  EXPECT_EQ(asked, 1);
  for (const char* extension : {".264", ".avi", ".h264", ".grec", ".mp4"})
    setting.SetFileAssociation(extension, true);
  EXPECT_TRUE(setting.IsFileAssociated(".grec"));
  setting.CheckFileAssociations(ask);
  EXPECT_EQ(asked, 1);
  // ".mp4" is no recording the question offers: without it nobody is asked.
  setting.SetFileAssociation(".mp4", false);
  EXPECT_FALSE(setting.IsFileAssociated(".mp4"));
  setting.CheckFileAssociations(ask);
  EXPECT_EQ(asked, 1);
  setting.SetFileAssociation(".grec", false);
  // Taking away .grec leaves the others alone, so the second question comes from that one
  // extension.
  EXPECT_TRUE(setting.IsFileAssociated(".avi"));
  setting.CheckFileAssociations(ask);
  EXPECT_EQ(asked, 2);
  // .grec is still missing here, so the count staying at 2 shows that the switch alone silences
  // the question.
  setting.SetAutoCheck(0);
  setting.CheckFileAssociations(ask);
  EXPECT_EQ(asked, 2);
  // .mp4 and .grec are off already; with these three no association of the test remains.
  for (const char* extension : {".264", ".avi", ".h264"})
    setting.SetFileAssociation(extension, false);
  // The language object is shared by the whole process and would otherwise outlive this test's
  // folders.
  CLanguage::Release();
}

}  // namespace
