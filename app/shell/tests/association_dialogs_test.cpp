// The association question and list against the test's own XDG folders:
// set, removed, the question asked once, other applications kept.
#include <QCheckBox>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "app/core/setting.h"
#include "app/core/tests/shell_test_folders.h"
#include "app/shell/dlg_file_relation.h"
#include "app/shell/dlg_relation.h"
#include "app/shell/tests/dialog_test_env.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/tests/qt_app.h"
#include "platform/core/paths.h"

namespace {

using Log = std::vector<std::pair<int, std::string>>;

const char* const kAll[] = {".264", ".avi", ".grec", ".h264", ".mp4", ".krel"};

class AssociationDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Associations may outlast a test, so each one starts with none of them set.
    for (const char* extension : kAll)
      CSetting::GetInstance()->SetFileAssociation(extension, false);
  }
  // Gives 1 when the question is due and 0 when it is not: the callback counts instead of opening
  // the box.
  static int Asked() {
    int asked = 0;
    CSetting::GetInstance()->CheckFileAssociations([&] { ++asked; });
    return asked;
  }
  static bool Associated(const char* extension) {
    return CSetting::GetInstance()->IsFileAssociated(extension);
  }
};

TEST_F(AssociationDialogsTest, QuestionIsAskedUntilAnswered) {
  EXPECT_EQ(Asked(), 1);
  // Runs while AskFileAssociations waits for the box, so the expectations inside it are checked
  // before that call returns.
  onBox = [](QDialog& box) {
    auto& question = static_cast<CDlgRelation&>(box);
    EXPECT_TRUE(question.AskAgainCheck()->isChecked());
    QTest::mouseClick(question.OkButton(), Qt::LeftButton);
    return ResultOf(box);
  };
  AskFileAssociations();
  for (const char* extension : CSetting::kRecordingExtensions) EXPECT_TRUE(Associated(extension));
  EXPECT_FALSE(Associated(".mp4")) << "left as it was";
  // Auto check is still 1, so the zero expected next does not come from the setting being switched
  // off.
  EXPECT_EQ(CSetting::GetInstance()->GetAutoCheck(), 1);
  EXPECT_EQ(Asked(), 0) << "answered once is answered";
}

TEST_F(AssociationDialogsTest, CancelWithTheBoxClearedIsNotAskedAgain) {
  enum class Way { kCancel, kEscape };
  for (Way way : {Way::kCancel, Way::kEscape}) {
    // The first pass leaves auto check at 0, so the second has to begin from 1 again or it would
    // prove nothing.
    CSetting::GetInstance()->SetAutoCheck(1);
    onBox = [way](QDialog& box) {
      auto& question = static_cast<CDlgRelation&>(box);
      // Both ways out must store the cleared box, although they refuse the associations
      // themselves.
      question.AskAgainCheck()->setChecked(false);
      if (way == Way::kCancel)
        QTest::mouseClick(question.CancelButton(), Qt::LeftButton);
      else
        QTest::keyClick(&box, Qt::Key_Escape);
      return ResultOf(box);
    };
    AskFileAssociations();
    EXPECT_EQ(CSetting::GetInstance()->GetAutoCheck(), 0);
    for (const char* extension : kAll) EXPECT_FALSE(Associated(extension));
    EXPECT_EQ(Asked(), 0);
  }
}

TEST_F(AssociationDialogsTest, ListShowsEachExtensionOnceAndAppliesItsBox) {
  // Another application's claims stay whatever the list does.
  const std::string mimeapps = platform::ConfigFolder() + "/mimeapps.list";
  // Written before the associations are set, so that setting and later removing .avi works on a
  // file that already holds the other player's claims on the AVI type.
  WriteWholeFile(mimeapps,
                 "[Default Applications]\nvideo/x-msvideo=other-player.desktop;\n"
                 "[Added Associations]\nvideo/x-msvideo=other-player.desktop;\n");
  // These two give the list something to show as checked: .avi is then unchecked in the box, .grec
  // left alone.
  CSetting::GetInstance()->SetFileAssociation(".avi", true);
  CSetting::GetInstance()->SetFileAssociation(".grec", true);

  std::vector<FileGroupRecord> groups(4);
  const char* const paths[] = {"/media/day/a.264", "/media/day/B.AVI", "/media/day/c.krel",
                               "/media/day.1/no-extension"};
  // The paths try the edge cases: "B.AVI" must not add a second row beside ".avi", and the dot in
  // the folder "day.1" must not count as an extension of the file in it.
  for (size_t i = 0; i < groups.size(); ++i) std::strcpy(groups[i].set.paths[0], paths[i]);

  QStringList rows;
  std::vector<bool> checks;
  // Rows and checks are copied out before any box is changed, so they show the list as it opened.
  onBox = [&](QDialog& box) {
    auto& list = static_cast<CDlgFileRelation&>(box);
    for (int row = 0; row < list.List()->GetItemCount(); ++row) {
      rows << list.List()->GetItemText(row, 0);
      checks.push_back(list.List()->GetCheck(row));
    }
    // The row numbers rest on the order expected below; a change of that order has to be followed
    // here.
    list.List()->SetCheck(0, false);  // .avi
    list.List()->SetCheck(1, true);   // .264
    list.List()->SetCheck(5, true);   // .krel
    QTest::mouseClick(list.OkButton(), Qt::LeftButton);
    return ResultOf(box);
  };
  CDlgFileRelation box;
  box.SetFileGroups(groups);
  EXPECT_EQ(RunModal(box), IDOK);
  EXPECT_EQ(rows, (QStringList{".avi", ".264", ".grec", ".h264", ".mp4", ".krel"}));
  // True at rows 0 and 2, which are .avi and .grec as set above.
  EXPECT_EQ(checks, (std::vector<bool>{true, false, true, false, false, false}));
  EXPECT_FALSE(Associated(".avi"));
  EXPECT_TRUE(Associated(".264"));
  EXPECT_TRUE(Associated(".grec"));
  EXPECT_TRUE(Associated(".krel"));
  // One entry names what is associated after OK, not what changed: .grec is in it though it was
  // not touched, and .avi has dropped out.
  EXPECT_EQ(LogEntries(), (Log{{71, ".264,.grec,.krel,"}}));
  const std::string text = ReadWholeFile(mimeapps);
  // Checked after .avi was both set and removed, the two steps that could have taken the other
  // player's claim along.
  EXPECT_NE(text.find("video/x-msvideo=other-player.desktop;"), std::string::npos) << text;
}

TEST_F(AssociationDialogsTest, CancelOfTheListChangesNothing) {
  onBox = [](QDialog& box) {
    auto& list = static_cast<CDlgFileRelation&>(box);
    // Every row is checked first, so a list that applied its boxes on the way out would be caught
    // by the loop below.
    for (int row = 0; row < list.List()->GetItemCount(); ++row) list.List()->SetCheck(row, true);
    list.reject();
    return ResultOf(box);
  };
  CDlgFileRelation box;
  EXPECT_EQ(RunModal(box), IDCANCEL);
  for (const char* extension : kAll) EXPECT_FALSE(Associated(extension));
  EXPECT_TRUE(LogEntries().empty());
}

}  // namespace
