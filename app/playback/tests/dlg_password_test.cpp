/*
 * Checks the password prompt for encrypted recordings: its layout and texts, what OK and Cancel
 * do, and how a long password is cut. Buttons are clicked as a user would, and the outcome is read
 * from the dialog's result and from the password list in CSetting. That list is shared state, so
 * it is cleared before a test and the settings are released after it.
 */
#include "app/playback/dlg_password.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "app/core/language.h"
#include "app/core/setting.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/ui_text.h"

namespace {

QString LanguageText(int id) {
  return QString::fromStdString(CLanguage::GetInstance()->GetText(id));
}

// Reads the stored passwords as strings. The length is bounded by the field, since a password that
// fills it has no closing NUL.
std::vector<std::string> RunList() {
  std::vector<std::string> texts;
  for (const PasswordEntry& entry : CSetting::GetInstance()->GetPasswordList())
    texts.emplace_back(entry.text, strnlen(entry.text, sizeof entry.text));
  return texts;
}

class DlgPasswordTest : public testing::Test {
 protected:
  // Settings and language file are loaded before a prompt is made, because the tests compare its
  // English texts.
  void SetUp() override {
    CSetting::GetInstance()->Load({"tarnview"});
    CLanguage::GetInstance()->SetFile(TARNVIEW_BIN_DIR "/Language/english");
    SetUiTextSource(&LanguageText);
    CSetting::GetInstance()->ClearSavedPassword();
  }
  void TearDown() override {
    SetUiTextSource(nullptr);
    CSetting::Release();
  }
};

TEST_F(DlgPasswordTest, ShowsTheTemplateWithItsTexts) {
  // With saving switched off the box must start unchecked, which is tested below.
  CSetting::GetInstance()->SetSavePassword(0);
  CDlgPassword prompt;
  EXPECT_EQ(prompt.windowTitle(), "Encrypted recording");
  // The template is 178 by 98 dialog units. The height must match it exactly, while the width may
  // grow to make room for the texts.
  EXPECT_EQ(prompt.height(), DialogSize(178, 98).height());
  EXPECT_GE(prompt.width(), DialogSize(178, 98).width());
  // The texts fit the box.
  EXPECT_GE(prompt.SaveBox()->width(), prompt.SaveBox()->sizeHint().width());
  EXPECT_LE(prompt.SaveBox()->x() + prompt.SaveBox()->width(), prompt.width());
  EXPECT_EQ(prompt.PasswordEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(prompt.PasswordEdit()->geometry(), DialogRect(67, 29, 81, 14));
  EXPECT_EQ(prompt.SaveBox()->text(), "Remember the password");
  EXPECT_FALSE(prompt.SaveBox()->isChecked());
  EXPECT_EQ(prompt.Button(IDOK)->text(), "OK");
  EXPECT_EQ(prompt.Button(IDCANCEL)->text(), "Cancel");
  // Pictures for people: TARNVIEW_SHOTS names a folder.
  if (const char* shots = std::getenv("TARNVIEW_SHOTS")) {
    QTest::keyClicks(prompt.PasswordEdit(), "secret");
    prompt.show();
    prompt.grab().save(QString(shots) + "/password_prompt.png");
  }
}

TEST_F(DlgPasswordTest, EmptyPasswordIsRefusedAndThePromptStays) {
  QStringList messages;
  // Answers the message box that opens during the click below. The cast to a reference throws if
  // another kind of dialog comes up, so the wrong box can't pass unnoticed.
  CDialogAnswer answer([&](QDialog& box) {
    messages << dynamic_cast<CDlgMsgTip&>(box).Text();
    return IDOK;
  });
  CDlgPassword prompt;
  prompt.show();
  QTest::mouseClick(prompt.Button(IDOK), Qt::LeftButton);
  EXPECT_EQ(messages, QStringList{"Please enter a password."});
  EXPECT_TRUE(prompt.isVisible());
  // Still 0, neither IDOK nor IDCANCEL: the refused OK has not ended the prompt.
  EXPECT_EQ(prompt.result(), 0);
  EXPECT_TRUE(RunList().empty());
}

TEST_F(DlgPasswordTest, ThePasswordIsCutToItsLimitAndItsField) {
  struct Case {
    QString typed;
    std::string stored;
  };
  // Two limits apply in turn. 40 letters are cut to 32 by the edit. 20 characters of three bytes
  // pass that limit, but their 60 bytes are more than the field holds, and the cut must not split
  // a character.
  const Case cases[] = {
      {QString(40, 'k'), std::string(32, 'k')},
      // Three bytes a character: twelve whole characters fill the 36 bytes.
      {QString(20, QChar(0x4E2D)),
       [] {
         std::string s;
         for (int i = 0; i < 12; ++i) s += "\xE4\xB8\xAD";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    // Empties the list, so that the comparison below sees the password of this case alone.
    CSetting::GetInstance()->ClearSavedPassword();
    CDlgPassword prompt;
    // As typed: the edit's limit applies.
    prompt.PasswordEdit()->insert(c.typed);
    QTest::mouseClick(prompt.Button(IDOK), Qt::LeftButton);
    EXPECT_EQ(prompt.result(), IDOK);
    EXPECT_EQ(RunList(), std::vector<std::string>{c.stored});
  }
}

TEST_F(DlgPasswordTest, CancelStoresNothing) {
  CDlgPassword prompt;
  QTest::keyClicks(prompt.PasswordEdit(), "typed");
  QTest::mouseClick(prompt.Button(IDCANCEL), Qt::LeftButton);
  // Unlike the refused empty password, cancelling does end the prompt, with IDCANCEL as its
  // result.
  EXPECT_EQ(prompt.result(), IDCANCEL);
  EXPECT_TRUE(RunList().empty());
}

}  // namespace
