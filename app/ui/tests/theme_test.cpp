/*
 * Checks how a theme's folder and colours are worked out from ini files, and that the pictures of
 * the default theme lie beside the program. Each path manager test starts from a fresh temporary
 * root and puts its files in place before it creates the manager. The picture test reads the real
 * build folder instead.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "app/ui/cx_img.h"
#include "app/ui/path_manager.h"
#include "app/ui/tests/qt_app.h"

namespace {

void WriteFile(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // theme reads it.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(PathManagerTest, NoStyleFileGivesDefaultFolderAndColours) {
  const std::string root = MakeTempFolder();
  const CPathManager theme(root);
  EXPECT_EQ(theme.GetStyle(), 0);
  EXPECT_EQ(theme.GetThemeFolder(), root + "Theme/Default/");
  EXPECT_EQ(theme.GetCommonFolder(), root + "Theme/Common/");
  EXPECT_EQ(theme.GetTitleColor(0), 0xB4B4B4u);
  EXPECT_EQ(theme.GetTitleColor(1), 0xFFFFFFu);
  EXPECT_EQ(theme.GetPopupColor(), 0x7F7F7Fu);
}

TEST(PathManagerTest, StyleTwoWithoutSectionKeepsDefaultFolderWithItsColours) {
  const std::string root = MakeTempFolder();
  WriteFile(root + "UIStyle.ini", "[config]\nui_style = 2\n");
  const CPathManager theme(root);
  // The style number alone selects the colours; the folder needs a style section and falls back to
  // the default without one.
  EXPECT_EQ(theme.GetThemeFolder(), root + "Theme/Default/");
  EXPECT_EQ(theme.GetTitleColor(0), 0xE3B585u);
  EXPECT_EQ(theme.GetPopupColor(), 0x8B4C0Fu);
}

TEST(PathManagerTest, ColourTextsOfTheThemeFolder) {
  struct Case {
    const char* text;
    COLORREF expected;
  };
  // COLORREF holds red in the lowest byte, so "255,0,0" is 0x0000FF. Each number keeps its low 8
  // bits: 300 becomes 44 (0x2C) and -1 becomes 255. Fractions are cut, a word counts as 0, empty
  // fields are skipped, missing numbers are 0 and a fourth is ignored.
  const Case cases[] = {
      {"255,0,0", 0x0000FF},     {"10,20", 0x00140A},     {"300,1,2", 0x02012C},
      {"1,2,3,4", 0x030201},     {"12.9,0,0", 0x00000C},  {"10,,20", 0x00140A},
      {"\"0,0,255\"", 0xFF0000}, {" 7 , x, 9", 0x090007}, {"-1,0,0", 0x0000FF},
  };
  for (const Case& c : cases) {
    const std::string root = MakeTempFolder();
    // Section and key are in capitals here and in small letters in the test above; both spellings
    // must be found.
    WriteFile(root + "UIStyle.ini", "[CONFIG]\nUI_STYLE=1\n[STYLE1]\nFOLDER=Blue\n");
    // An output stream does not create folders, so this one must exist before the colour file is
    // written.
    std::filesystem::create_directories(root + "Theme/Blue");
    WriteFile(root + "Theme/Blue/color_config.ini",
              std::string("[COLOR]\nm_dwRGBDlgPopupBase=") + c.text + "\n");
    const CPathManager theme(root);
    EXPECT_EQ(theme.GetThemeFolder(), root + "Theme/Blue/");
    EXPECT_EQ(theme.GetPopupColor(), c.expected) << c.text;
    EXPECT_EQ(theme.GetTitleColor(0), 0xB4B4B4u) << "other keys keep their defaults";
  }
}

TEST(ThemeFilesTest, BuildDrawsTheNamedPicturesBesideTheProgram) {
  const QString folder = TARNVIEW_BIN_DIR "/Theme/Default/";
  const struct {
    const char* name;
    int width;
    int height;
  } pictures[] = {{"top_tag_btn_exit.jpg", 20, 22},
                  {"top_tag_btn_exit_over.jpg", 20, 22},
                  {"btn_bk.jpg", 80, 26},
                  {"btn_bk_over.jpg", 80, 26},
                  {"btn_bk_unenable.jpg", 80, 26}};
  for (const auto& p : pictures) {
    CCxImg image;
    ASSERT_TRUE(image.Load(folder + p.name)) << p.name;
    // Decoded a second time with Qt to get the size; a picture that fails to decode has an empty
    // size and fails too.
    const QImage decoded(folder + p.name);
    EXPECT_EQ(decoded.size(), QSize(p.width, p.height)) << p.name;
  }
}

}  // namespace
