// The user boxes as a table of who does what: the administrator adds,
// changes and deletes accounts; a user changes only their own password and
// only with the old one; a taken name, differing passwords and line breaks
// are refused with a message.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "app/core/user_mgr.h"
#include "app/shell/dlg_modify_pwd.h"
#include "app/shell/dlg_user_info.h"
#include "app/shell/dlg_user_mgr.h"
#include "app/shell/tests/dialog_test_env.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/tests/qt_app.h"
#include "platform/core/key_store.h"

namespace {

using Log = std::vector<std::pair<int, std::string>>;

// Returns an empty string when ReadPassword writes nothing, and the tests below take that as no
// account of that name.
std::string Stored(const std::string& user) {
  std::string value;
  CUserMgr::GetInstance()->ReadPassword(user, value);
  return value;
}

// Goes through the login check instead of comparing stored text, so it proves that the account can
// log in with the typed password.
bool PasswordFits(const std::string& user, const std::string& password) {
  return CUserMgr::GetInstance()->CheckLogin(user, password);
}

// A disabled name edit is left alone. Boxes that change an existing account lock the name, so
// callers may pass an empty name there without wiping it.
void Fill(CUserPasswordForm& form, const QString& name, const QString& old, const QString& password,
          const QString& confirm) {
  if (form.name->isEnabled()) form.name->setText(name);
  form.oldPassword->setText(old);
  form.password->setText(password);
  form.confirm->setText(confirm);
}

class UserDialogsTest : public DialogTest {
 protected:
  // Clears the old selection first, so at most the named row is selected. A name that is not
  // listed leaves nothing selected.
  void SelectRow(CDlgUserMgr& page, const QString& name) {
    page.List()->clearSelection();
    for (int row = 0; row < page.List()->GetItemCount(); ++row)
      if (page.List()->GetItemText(row, 0) == name)
        page.List()->topLevelItem(row)->setSelected(true);
  }
  QStringList Rows(const CDlgUserMgr& page) const {
    QStringList rows;
    for (int row = 0; row < page.List()->GetItemCount(); ++row)
      rows << page.List()->GetItemText(row, 0);
    return rows;
  }
};

TEST_F(UserDialogsTest, AdministratorAddsChangesAndDeletesUsers) {
  LogIn("admin", "418257");
  CDlgUserMgr page;
  page.OnInitDialog();
  EXPECT_EQ(Rows(page), QStringList{"admin"});

  // Add: the box stores the account, once.
  std::string hashAtOk;
  // The handler acts as the user in the box that OnAdd opens, and its return value is what the
  // page sees as the box's result. The cast holds because this page opens no other kind of box for
  // adding or modifying.
  onBox = [&](QDialog& box) {
    auto& info = static_cast<CDlgUserInfo&>(box);
    EXPECT_FALSE(info.Form().IsOldPasswordShown());
    Fill(info.Form(), "driver", "", "abc", "abc");
    QTest::mouseClick(info.OkButton(), Qt::LeftButton);
    // Taken while the box is still open, before OnAdd goes on. If the page stored the account
    // again after the box closed, a differing stored value would show it.
    hashAtOk = Stored("driver");
    return ResultOf(box);
  };
  page.OnAdd();
  EXPECT_EQ(messages, QStringList{"The password has been saved."});
  EXPECT_EQ(Stored("driver"), hashAtOk) << "written once";
  EXPECT_TRUE(PasswordFits("driver", "abc"));
  EXPECT_EQ(Rows(page), (QStringList{"admin", "driver"}));

  // A taken name, in any letter case, is refused and replaces nothing.
  messages.clear();
  // DRIVER and driver differ only in letter case, so the form must find the name taken. The
  // password new is typed to show below that the old stored value survives.
  onBox = [&](QDialog& box) {
    auto& info = static_cast<CDlgUserInfo&>(box);
    Fill(info.Form(), "DRIVER", "", "new", "new");
    info.OnOK();
    return ResultOf(box);
  };
  page.OnAdd();
  EXPECT_EQ(messages, QStringList{"A user of that name exists already."});
  EXPECT_EQ(Stored("driver"), hashAtOk);

  // Modify another user: no old password needed.
  messages.clear();
  SelectRow(page, "driver");
  // The administrator changes someone else here, so NeedsOldPassword is false: the old field is
  // hidden and may stay empty. The empty name is skipped by Fill because the edit is disabled.
  onBox = [&](QDialog& box) {
    auto& info = static_cast<CDlgUserInfo&>(box);
    EXPECT_FALSE(info.Form().name->isEnabled());
    EXPECT_EQ(info.GetUserName(), "driver");
    EXPECT_FALSE(info.Form().IsOldPasswordShown());
    Fill(info.Form(), "", "", "xyz", "xyz");
    info.OnOK();
    return ResultOf(box);
  };
  page.OnModify();
  EXPECT_TRUE(PasswordFits("driver", "xyz"));

  // Delete: one's own row does nothing; another asks first.
  messages.clear();
  // The empty message list shows that for the administrator's own row not even the confirming
  // question is asked.
  SelectRow(page, "admin");
  page.OnDelete();
  EXPECT_TRUE(messages.empty());
  SelectRow(page, "driver");
  // messageResult is the answer given to the question. Cancel must keep the row and its selection,
  // because the second OnDelete runs without selecting again.
  messageResult = IDCANCEL;
  page.OnDelete();
  EXPECT_EQ(messages, QStringList{"Delete the selected user?"});
  EXPECT_EQ(Rows(page), (QStringList{"admin", "driver"}));
  messageResult = IDOK;
  page.OnDelete();
  EXPECT_EQ(Rows(page), QStringList{"admin"});
  EXPECT_TRUE(Stored("driver").empty());

  // Without a selected row.
  messages.clear();
  page.List()->clearSelection();
  page.OnModify();
  page.OnDelete();
  // Two equal messages, one from OnModify and one from OnDelete.
  EXPECT_EQ(messages, QStringList(2, "Please select a user."));
  // One entry for each action that took effect, in order: the add, the password change, the
  // deletion. The refused DRIVER and the cancelled deletion leave none.
  EXPECT_EQ(LogEntries(), (Log{{7, "driver"}, {80, "driver"}, {8, "driver"}}));
}

// The login takes a name without the spaces around it; the user box stores
// it the same way, so the account can log in, and a spaced form of a taken
// name is the taken name.
TEST_F(UserDialogsTest, NamesTypedWithSpacesAreStoredAsTheLoginTakesThem) {
  LogIn("admin", "418257");
  CDlgUserMgr page;
  page.OnInitDialog();
  // The first pass creates bob. In the second the tab is dropped and BOB matches bob without
  // regard to case, so it is refused as taken.
  for (const QString typed : {" bob ", "\tBOB"}) {
    onBox = [&](QDialog& box) {
      auto& info = static_cast<CDlgUserInfo&>(box);
      Fill(info.Form(), typed, "", "pw", "pw");
      info.OnOK();
      return ResultOf(box);
    };
    page.OnAdd();
  }
  EXPECT_EQ(messages,
            (QStringList{"The password has been saved.", "A user of that name exists already."}));
  EXPECT_TRUE(PasswordFits("bob", "pw"));
  // No second account may exist under the untrimmed spelling.
  EXPECT_TRUE(Stored(" bob ").empty());
  EXPECT_EQ(Rows(page), (QStringList{"admin", "bob"}));
  EXPECT_EQ(LogEntries(), (Log{{7, "bob"}}));
}

TEST_F(UserDialogsTest, OnlyTheAdministratorManagesUsers) {
  LogIn("guest", "guest-pw");
  LogIn("other", "other-pw");
  // The second LogIn left other as the current user, so guest is made current again before the
  // page is built.
  CUserMgr::GetInstance()->SetCurrentUser("guest", "guest-pw", true);
  CDlgUserMgr page;
  page.OnInitDialog();
  int boxes = 0;
  // Counts boxes that should not open, and rejects them so that a wrongly opened one still changes
  // nothing.
  onBox = [&](QDialog&) {
    ++boxes;
    return int(QDialog::Rejected);
  };
  page.OnAdd();
  SelectRow(page, "other");
  page.OnModify();
  // With OK as the ready answer, a deletion that got as far as the question would go through and
  // fail the password check at the end.
  messageResult = IDOK;
  page.OnDelete();
  EXPECT_EQ(boxes, 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(PasswordFits("other", "other-pw"));
}

TEST_F(UserDialogsTest, PasswordFieldsAreCheckedBeforeAnythingIsStored) {
  LogIn("admin", "418257");
  LogIn("guest", "guest-pw");
  // One row is one press of OK. The message is both the expected text and the mark of success: the
  // row counts as saved only if it is the saved text.
  struct Case {
    const char* current;  // logged in with the password "<name>-pw" (admin: 418257)
    bool adding;
    const char* name;  // the account (modify mode) or the typed name
    const char* old;
    const char* password;
    const char* confirm;
    const char* message;
  };
  // The order matters: rows that save come last, because they change the passwords of guest and
  // admin that rows above rely on. An empty old password is refused for admin changing admin, as
  // it is the user's own, and for guest changing admin, as guest is no administrator.
  const Case cases[] = {
      {"admin", true, "", "", "abc", "abc", "Please enter a valid user name and password."},
      {"admin", true, "new", "", "", "abc", "Please enter a valid user name and password."},
      {"admin", true, "new", "", "abc", "abd", "The two passwords differ."},
      {"admin", true, "two\nlines", "", "abc", "abc", "Names must not hold line breaks."},
      {"admin", true, "Guest", "", "abc", "abc", "A user of that name exists already."},
      {"admin", false, "admin", "", "abc", "abc", "Please enter a valid user name and password."},
      {"admin", false, "admin", "wrong", "abc", "abc", "The old password is wrong."},
      {"guest", false, "guest", "wrong", "abc", "abc", "The old password is wrong."},
      {"guest", false, "admin", "", "abc", "abc", "Please enter a valid user name and password."},
      {"guest", false, "guest", "guest-pw", "abc", "abc", "The password has been saved."},
      {"admin", false, "admin", "418257", "new-admin", "new-admin", "The password has been saved."},
  };
  for (const Case& c : cases) {
    const std::string current = c.current;
    CUserMgr::GetInstance()->SetCurrentUser(current, "", true);
    // Empty for a name that does not exist yet, so the comparison after a refusal also proves that
    // no account was created.
    const std::string before = Stored(c.name);
    messages.clear();
    CDlgUserInfo box;
    // Adding is the state a new box starts in; only rows that change an account switch the mode
    // and set the name.
    if (!c.adding) {
      box.SetModifyMode();
      box.SetUserName(c.name);
    }
    box.show();
    Fill(box.Form(), c.name, c.old, c.password, c.confirm);
    box.OnOK();
    const bool saved = std::string(c.message) == "The password has been saved.";
    EXPECT_EQ(messages, QStringList{c.message}) << c.name << " " << c.old;
    // A refusal must leave the box open so that the user can correct the fields; only a save ends
    // it with IDOK.
    EXPECT_EQ(ResultOf(box), saved ? IDOK : kStillOpen) << c.name;
    if (saved) {
      EXPECT_TRUE(PasswordFits(c.name, c.password)) << c.name;
    } else {
      EXPECT_EQ(Stored(c.name), before) << c.name;
    }
  }
}

TEST_F(UserDialogsTest, FieldsTakeSixteenCharacters) {
  CDlgUserInfo box;
  box.show();
  // Seventeen letters are typed and the last, q, must be dropped. The old password is left out
  // because its edit takes up to 128 characters.
  for (QLineEdit* edit : {box.Form().name, box.Form().password, box.Form().confirm}) {
    QTest::keyClicks(edit, "abcdefghijklmnopq");
    EXPECT_EQ(edit->text(), "abcdefghijklmnop");
  }
}

TEST_F(UserDialogsTest, OwnPasswordPageNeedsTheOldPassword) {
  LogIn("guest", "guest-pw");
  CDlgModifyPwd page;
  page.SetOwnUserMode();
  page.SetUserName("guest");
  page.OnInitDialog();
  // isVisible is false for children of a window that is not shown, so without this call the check
  // that the switch is hidden would pass for any user.
  page.show();
  EXPECT_FALSE(page.LoginCheck()->isVisible());
  EXPECT_TRUE(page.Form().IsOldPasswordShown());
  Fill(page.Form(), "", "wrong", "abc", "abc");
  page.OnOK();
  EXPECT_TRUE(PasswordFits("guest", "guest-pw"));
  Fill(page.Form(), "", "guest-pw", "abc", "abc");
  QTest::mouseClick(page.OkButton(), Qt::LeftButton);
  EXPECT_TRUE(PasswordFits("guest", "abc"));
  // The page stays in use after a save, unlike the box, so it has to clear the three password
  // fields itself.
  EXPECT_TRUE(page.Form().PasswordsEmpty()) << "typed passwords do not stay";
  EXPECT_EQ(messages, (QStringList{"The old password is wrong.", "The password has been saved."}));
  // The press with the wrong old password leaves no entry.
  EXPECT_EQ(LogEntries(), (Log{{80, "guest"}}));
}

TEST_F(UserDialogsTest, AdministratorStoresLoginSwitchAndPasswordInOnePress) {
  LogIn("admin", "418257");
  CUserMgr* users = CUserMgr::GetInstance();
  CDlgModifyPwd page;
  page.SetOwnUserMode();
  page.SetUserName("admin");
  page.OnInitDialog();
  page.show();
  EXPECT_TRUE(page.LoginCheck()->isVisible());
  EXPECT_TRUE(page.LoginCheck()->isChecked());

  // The switch alone.
  page.LoginCheck()->setChecked(false);
  // All password fields are empty, so the page must skip the form's Save, which would answer empty
  // fields with a message. The empty message list proves that it does.
  page.OnOK();
  EXPECT_FALSE(users->IsLoginRequired());
  EXPECT_TRUE(messages.empty());

  // The switch and a password in the same press: both are kept.
  page.LoginCheck()->setChecked(true);
  // The switch goes from off to on in the same press as the password change, so a page that
  // handled only one of them would fail a check below.
  Fill(page.Form(), "", "418257", "new-admin", "new-admin");
  page.OnOK();
  EXPECT_TRUE(users->IsLoginRequired());
  EXPECT_TRUE(PasswordFits("admin", "new-admin"));
  EXPECT_EQ(messages, QStringList{"The password has been saved."});
}

}  // namespace
