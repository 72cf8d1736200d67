/*
 * Tests a combo box that remembers recent names in a profile file and one that paints picture caps
 * at its ends. A recent-name box needs its section and value format first, then LoadMRU, then
 * AddToMRU, and it saves its list when destroyed. Boxes within one test share the saved names.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <string>

#include "app/ui/mru_combo_box.h"
#include "app/ui/skin_combo_box.h"
#include "app/ui/tests/qt_app.h"

namespace {

QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

// Without a parent the caller owns the box, so the tests hold it in a unique_ptr, whose end also
// triggers the save.
CMRUComboBox* MakeUserBox(QWidget* parent = nullptr) {
  auto* box = new CMRUComboBox(parent);
  box->SetMRUSection("Player-User");
  box->SetMRUValueFormat("#%d");
  return box;
}

// Each test keeps its recent names in a profile file of its own, so the
// tests pass in any order.
class MruComboTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because setenv may invalidate the pointer getenv returned. A variable that
    // was unset comes back empty, which the XDG rules treat alike.
    saved_ = old ? old : "";
    setenv("XDG_CONFIG_HOME", MakeTempFolder().c_str(), 1);
  }
  void TearDown() override { setenv("XDG_CONFIG_HOME", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

TEST_F(MruComboTest, InvalidSettingsReadNothing) {
  CMRUComboBox box;
  box.SetMRUSection("Player-User");
  box.SetMRUValueFormat("entry");
  EXPECT_FALSE(box.LoadMRU()) << "a format without %d is ignored";
  EXPECT_FALSE(box.AddToMRU("admin"));
  CMRUComboBox no_section;
  no_section.SetMRUValueFormat("#%d");
  EXPECT_FALSE(no_section.LoadMRU());
}

TEST_F(MruComboTest, NewestFirstWithPlainNamesAndNoPrefixHiding) {
  std::unique_ptr<CMRUComboBox> box(MakeUserBox());
  ASSERT_TRUE(box->LoadMRU());
  box->AddToMRU("admin");
  box->AddToMRU("adm");
  box->AddToMRU("C:\\data\\guest");
  // Replaces "admin" regardless of case and moves to the front. "adm" stays, because whole names
  // are compared, and the path before it was stored as "guest".
  box->AddToMRU("ADMIN");
  box->RefreshCtrl();
  EXPECT_EQ(Items(*box), (QStringList{"ADMIN", "guest", "adm"}));
}

TEST_F(MruComboTest, KeepsTenAndSurvivesARestart) {
  {
    std::unique_ptr<CMRUComboBox> box(MakeUserBox());
    ASSERT_TRUE(box->LoadMRU());
    for (int i = 1; i <= 11; ++i) box->AddToMRU(QString("user%1").arg(i));
    EXPECT_EQ(box->GetMRUList().size(), 10);
    EXPECT_EQ(box->GetMRUList().front(), "user11");
    EXPECT_EQ(box->GetMRUList().back(), "user2");
  }  // saved on destruction
  std::unique_ptr<CMRUComboBox> again(MakeUserBox());
  ASSERT_TRUE(again->LoadMRU());
  EXPECT_EQ(again->GetMRUList().size(), 10);
  EXPECT_EQ(again->GetMRUList().front(), "user11");
  EXPECT_FALSE(again->GetMRUList().contains("user1"));
}

TEST(SkinComboTest, CapsAndTextAreaColours) {
  CSkinComboBox box;
  box.resize(120, 24);
  box.addItem("admin");
  box.left_bitmap = WriteSolidPicture("left.png", 5, 24, 0x0000FF);
  box.right_bitmap = WriteSolidPicture("right.png", 18, 24, 0x00FF00);
  // In a box 120 wide the left cap covers x 0 to 4 and the right cap 102 to 119, so x = 90 samples
  // the area between them.
  QImage image = GrabImage(&box);
  EXPECT_EQ(PixelAt(image, 2, 12), 0x0000FFu);
  EXPECT_EQ(PixelAt(image, 110, 12), 0x00FF00u);
  EXPECT_EQ(PixelAt(image, 90, 3), 0xFBFAFBu);
  box.setEnabled(false);
  image = GrabImage(&box);
  EXPECT_EQ(PixelAt(image, 90, 3), 0xC8D0D4u);
}

}  // namespace
