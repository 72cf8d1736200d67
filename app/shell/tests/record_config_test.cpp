// Record-type names and colours: saved by the box and read back by fresh
// name and colour managers; empty names and line breaks refused.
#include <QLineEdit>
#include <QTest>

#include "app/core/app_folders.h"
#include "app/core/language.h"
#include "app/core/record_alarm_lang_mgr.h"
#include "app/core/record_color_mgr.h"
#include "app/core/setting.h"
#include "app/shell/dlg_record_config.h"
#include "app/shell/tests/dialog_test_env.h"
#include "app/ui/color_palette.h"
#include "app/ui/color_picker.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/tests/qt_app.h"

namespace {

class RecordConfigTest : public DialogTest {};

TEST_F(RecordConfigTest, NamesAndColoursAreSavedAndReadBack) {
  // Runs while RunModal shows the box, in the place of a user; the value returned here becomes the
  // result of RunModal.
  onBox = [](QDialog& dialog) {
    auto& box = static_cast<CDlgRecordConfig&>(dialog);
    EXPECT_EQ(box.RowLabel(0), "I/O_1");
    EXPECT_EQ(box.RowLabel(8), "Extended alarm 1");
    // Each label matches its own row's type, not its neighbour's.
    EXPECT_EQ(box.RowLabel(9), "Extended alarm 2");
    EXPECT_EQ(box.RowLabel(11), "Extended alarm 4");
    EXPECT_EQ(box.RowLabel(15), "Device alarm 4");
    for (int row = 0; row < CDlgRecordConfig::kRows; ++row) {
      EXPECT_FALSE(box.NameEdit(row)->text().isEmpty()) << row;
      box.NameEdit(row)->setText(QString("Type %1 名").arg(row));
      // Row 0 gets 0x010203 and row 1 gets 0x020406, so colours stored under a neighbour's code,
      // or with red and blue swapped, fail the check below.
      box.Picker(row)->SetColor(0x010203 * (row + 1));
    }
    QTest::mouseClick(box.OkButton(), Qt::LeftButton);
    return ResultOf(dialog);
  };
  CDlgRecordConfig box;
  EXPECT_EQ(RunModal(box), IDOK);

  // As at the next start.
  const std::string file = CLanguage::GetInstance()->GetUserCopyPath();
  // The path is fetched before the release because it is asked of the instance that goes away
  // here; the next GetInstance starts from a new one.
  CLanguage::Release();
  CLanguage::GetInstance()->SetFile(CSetting::GetInstance()->GetLanguageFilePath(2));
  CRecordColorMgr colors(AppFolders::Default().program, AppFolders::Default().config);
  for (int row = 0; row < CDlgRecordConfig::kRows; ++row) {
    const int code = CDlgRecordConfig::kCodes[row];
    EXPECT_EQ(CRecordAlarmLangMgr::GetInstance()->GetTypeName(code),
              QString("Type %1 名").arg(row).toStdString());
    EXPECT_EQ(colors.GetColor(code), 0x010203u * (row + 1)) << code;
  }
  // Removes the saved names and colours so that they do not reach tests that run later.
  std::remove(file.c_str());
  std::remove(colors.GetFilePath().c_str());
}

TEST_F(RecordConfigTest, EmptyNamesAndLineBreaksAreRefused) {
  const std::string before = CRecordAlarmLangMgr::GetInstance()->GetTypeName(1001);
  const std::pair<int, const char*> cases[] = {
      {0, ""}, {15, ""}, {3, "two\nlines"}, {9, "cr\rhere"}};
  for (const auto& [row, name] : cases) {
    messages.clear();
    CDlgRecordConfig box;
    box.show();
    // Row 0 gets a valid new name first, so a refusal because of another row must also leave that
    // name unsaved. Where the case is row 0 itself, the next line overwrites it.
    box.NameEdit(0)->setText("renamed");
    box.NameEdit(row)->setText(name);
    box.OnOK();
    EXPECT_EQ(ResultOf(box), kStillOpen) << row;
    EXPECT_EQ(messages, QStringList{*name ? "Names must not hold line breaks."
                                          : "A name must not be empty."});
    EXPECT_EQ(CRecordAlarmLangMgr::GetInstance()->GetTypeName(1001), before);
  }
  CDlgRecordConfig box;
  box.show();
  // One key more than fits: of 33 typed characters the field keeps 32.
  QTest::keyClicks(box.NameEdit(0), QString(33, 'x'));
  EXPECT_EQ(box.NameEdit(0)->text().size(), 32);
}

}  // namespace
