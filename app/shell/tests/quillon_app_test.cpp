// The program in-process: start-up and shut-down, the login, the main
// window and its chrome, over the real engine and a generated medium.
#include "app/shell/quillon_app.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "app/core/setting.h"
#include "app/core/sqlite_db.h"
#include "app/core/user_mgr.h"
#include "app/shell/about_dlg.h"
#include "app/shell/dlg_login.h"
#include "app/shell/dlg_modify_pwd.h"
#include "app/shell/dlg_settings.h"
#include "app/shell/dlg_top.h"
#include "app/shell/dlg_user_mgr.h"
#include "app/shell/map_library_start.h"
#include "app/shell/quillon_dlg.h"
#include "app/shell/tests/empty_pages.h"
#include "app/ui/cx_button.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_loading.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/mru_combo_box.h"
#include "app/ui/shell_messages.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/window_helpers.h"
#include "app/ui/window_message.h"
#include "display/vexo.h"
#include "engine/kamu.h"
#include "platform/core/paths.h"
#include "tests/support/program_test_support.h"
#include "tests/support/shell_window_env.h"

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

// A file that cannot be opened gives an empty string, since the iterator of a failed stream equals
// the end iterator at once. Callers can therefore poll for a file that another process has still
// to write.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Answers the boxes of one run of the program. The main window gets main;
// message boxes get message (IDOK unless said).
struct Answers {
  // Has no default, and calling an empty std::function throws std::bad_function_call: a test whose
  // run shows a login box must set this.
  std::function<int(CDlgLogin&)> login;
  std::function<int(CQuillonDlg&)> main = [](CQuillonDlg&) { return IDCANCEL; };
  std::function<int(CDlgMsgTip&)> message = [](CDlgMsgTip&) { return IDOK; };
  // Any other box.
  std::function<int(QDialog&)> other = [](QDialog&) { return int(QDialog::Rejected); };
  // The texts of the message boxes in the order they came. RunProgram only appends, so an Answers
  // used for two runs holds the texts of both.
  std::vector<QString> messages;
};

class ProgramTest : public testing::Test {
 protected:
  // Leaves no database, no recent users, the login switch off and nobody logged in. The database
  // singleton is released before its file is removed, so that no instance from an earlier run
  // stays in use over a deleted file. Tests that start the program a second time from nothing call
  // this again themselves.
  void SetUp() override {
    CSqliteDB::Release();
    std::filesystem::remove(AppFolders::Default().data + "data.db");
    std::filesystem::remove(CMRUComboBox::ProfilePath().toStdString());
    CUserMgr::GetInstance()->SetLoginRequired(false);
    CUserMgr::GetInstance()->SetCurrentUser("", "", false);
  }

  // Runs the program with args and the answers; its exit code.
  int RunProgram(std::vector<std::string> args, Answers& answers, CQuillonApp** out = nullptr) {
    // The program name goes in front, where argv[0] would be, so callers pass only the real
    // arguments.
    args.insert(args.begin(), "tarnview");
    CQuillonApp program(args);
    // Plain pages that note what they are handed; the video page has its own tests.
    program.makePages = [] { return std::make_unique<CEmptyPages>(); };
    // Read at this point, so a test that wants a restart has to set the member before it calls
    // RunProgram.
    program.restartProgram = restart_program;
    // The pointer handed out is good only while the program runs: program is a local and ends with
    // this function.
    if (out) *out = &program;
    // Boxes are told apart by their type, and what the matching answer returns is the result the
    // program sees. A message's text is noted before its answer runs, so it is kept whatever the
    // answer does with the box. The hook is declared after program and so is taken away before
    // program is destroyed.
    CDialogAnswer answer([&](QDialog& box) {
      if (auto* login = dynamic_cast<CDlgLogin*>(&box)) return answers.login(*login);
      if (auto* main = dynamic_cast<CQuillonDlg*>(&box)) return answers.main(*main);
      if (auto* tip = dynamic_cast<CDlgMsgTip*>(&box)) {
        answers.messages.push_back(tip->Text());
        return answers.message(*tip);
      }
      return answers.other(box);
    });
    return program.Run();
  }

  std::string restart_program;
};

TEST_F(ProgramTest, LoginSwitchOffWithoutRecentUserLogsNobodyIn) {
  Answers answers;
  bool main_shown = false;
  answers.main = [&](CQuillonDlg& main) {
    main_shown = true;
    EXPECT_EQ(CUserMgr::GetInstance()->GetCurrentUserName(), "");
    main.done(IDCANCEL);
    return IDCANCEL;
  };
  EXPECT_EQ(RunProgram({}, answers), 0);
  EXPECT_TRUE(main_shown);
  // Only the exit entry, 2, under an empty name. The entry 1, which other tests see in front of
  // it, is written when a user was logged in.
  EXPECT_EQ(OperateLogRows(), (Rows{{"", 2}}));
}

// A link in the database's place is neither followed nor replaced: the
// program says so once at start and runs on without its log.
TEST_F(ProgramTest, ADatabaseThatIsALinkIsReportedAndLeftAlone) {
  const std::string path = AppFolders::Default().data + "data.db";
  const std::string target = AppFolders::Default().data + "elsewhere.db";
  // The link cannot be made in a folder that does not exist yet, and this may be the first test to
  // need it.
  std::filesystem::create_directories(AppFolders::Default().data);
  // The target does not exist. A program that followed the link would create it, and the check on
  // target below would show that.
  std::filesystem::create_symlink(target, path);
  Answers answers;
  RunProgram({}, answers);
  EXPECT_EQ(answers.messages,
            std::vector<QString>{"The operate log is not kept: its database is a symbolic "
                                 "link, which is not followed:\n" +
                                 QString::fromStdString(path)});
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_FALSE(std::filesystem::exists(target));
  // Removes the link itself and not what it points to, so that the next test gets an ordinary
  // database file.
  std::filesystem::remove(path);
}

TEST_F(ProgramTest, LoginSwitchOffLogsTheRecentUserInAsANormalUser) {
  {
    // The box lives in a scope of its own and is gone before the program starts, which then has to
    // find the user in the saved list.
    CMRUComboBox recent;
    recent.SetMRUSection("Player-User");
    recent.SetMRUValueFormat("#%d");
    // An entry with a path in front: the user expected below is its last part alone, "admin".
    recent.AddToMRU("C:\\users\\admin");
  }
  Answers answers;
  std::string user;
  // Starts as true, so that the check below passes only if the main window's answer really ran and
  // read false.
  bool admin = true;
  int main_runs = 0;
  answers.main = [&](CQuillonDlg&) {
    ++main_runs;
    user = CUserMgr::GetInstance()->GetCurrentUserName();
    admin = CUserMgr::GetInstance()->IsCurrentUserAdmin();
    return IDCANCEL;
  };
  RunProgram({}, answers);
  EXPECT_EQ(main_runs, 1);
  EXPECT_EQ(user, "admin");
  EXPECT_FALSE(admin) << "no password was given";
  EXPECT_EQ(OperateLogRows(), (Rows{{"admin", 1}, {"admin", 2}}));
}

// With the login switch off, "admin" starts without a password: the
// settings' User tab asks for it. The right one gives the rights for the
// rest of the run, so the switch goes on and the next start shows the login
// box; a wrong one changes nothing.
TEST_F(ProgramTest, AdministratorStartedWithoutLoginGivesThePasswordForTheLoginSwitch) {
  CUserMgr* users = CUserMgr::GetInstance();
  const std::string secret = "admin-secret";
  // Each pass is a whole run of the program followed by a second start. SetUp comes first in the
  // pass because it removes the database and the recent list, and the user and the list entry are
  // then made anew.
  for (const bool right : {false, true}) {
    SetUp();
    ASSERT_TRUE(users->AddUser("admin", secret));
    {
      CMRUComboBox recent;
      recent.SetMRUSection("Player-User");
      recent.SetMRUValueFormat("#%d");
      recent.AddToMRU("admin");
    }
    const QString typed = QString::fromStdString(right ? secret : "wrong");
    Answers answers;
    int prompts = 0;
    answers.login = [&](CDlgLogin& login) {
      ++prompts;
      EXPECT_TRUE(login.IsConfirming());
      EXPECT_EQ(login.UserBox()->currentText(), "admin");
      EXPECT_FALSE(login.UserBox()->isEnabled());
      login.PasswordBox()->setText(typed);
      // Nothing types into a running box here: OK is called directly, and result() then holds what
      // the box itself decided about the password.
      login.OnOK();
      return login.result();
    };
    // Counts in the pass with the right password only, because && stops before the increment when
    // right is false. In that pass the first opening gives 1 > 1, no administrator yet, and the
    // second gives 2 > 1, still administrator from the first. With the wrong password false is
    // expected at both.
    int openings = 0;
    answers.other = [&](QDialog& box) {
      auto* settings = dynamic_cast<CDlgSettings*>(&box);
      if (!settings) return int(QDialog::Rejected);
      // A child of a hidden window reports itself as not visible, so the checks with isVisible
      // below need the box shown.
      settings->show();
      // The right password counts for the rest of the run.
      EXPECT_EQ(settings->IsAdministrator(), right && ++openings > 1);
      // Without administrator rights this click opens the login box, which answers.login deals
      // with before the click returns. With the rights already given no box comes, hence one
      // prompt in the pass with the right password and two in the other.
      QTest::mouseClick(settings->UserTab(), Qt::LeftButton);
      EXPECT_EQ(settings->IsAdministrator(), right);
      EXPECT_EQ(settings->UserListPage()->isVisible(), right);
      QCheckBox* loginSwitch = settings->PasswordPage()->LoginCheck();
      EXPECT_EQ(loginSwitch->isVisible(), right);
      // With the wrong password the switch is hidden but is set and confirmed all the same, to see
      // that the page refuses it by itself. Each opening then gives two messages, the prompt's and
      // the page's, four in the run. With the right password the first opening turns the switch
      // on, and the second finds it on and leaves it.
      if (!loginSwitch->isChecked()) {
        loginSwitch->setChecked(true);
        QTest::mouseClick(settings->PasswordPage()->OkButton(), Qt::LeftButton);
      }
      settings->reject();
      return settings->result();
    };
    answers.main = [&](CQuillonDlg& main) {
      main.show();
      EXPECT_FALSE(users->IsCurrentUserAdmin());
      // Opens the settings, and the click returns only after answers.other has closed them. The
      // second click therefore opens a second box in the same run, which tells a right that lasts
      // for the run from one that lasts for a box.
      QTest::mouseClick(main.Top()->Button(1187), Qt::LeftButton);
      QTest::mouseClick(main.Top()->Button(1187), Qt::LeftButton);
      return IDCANCEL;
    };
    RunProgram({}, answers);
    EXPECT_EQ(prompts, right ? 1 : 2) << "a wrong password is asked again in the next box";
    EXPECT_EQ(users->IsLoginRequired(), right);
    if (right) {
      EXPECT_TRUE(answers.messages.empty());
    } else {
      // Each prompt's failure, and the page's refusal of an empty password.
      EXPECT_EQ(answers.messages,
                std::vector<QString>(4, "Please enter a valid user name and password."));
    }
    // The prompt is no login of its own.
    EXPECT_EQ(OperateLogRows(), (Rows{{"admin", 1}, {"admin", 60}, {"admin", 60}, {"admin", 2}}));
    // Looks through the raw bytes of the database: neither the accepted nor the refused password
    // may stand there as plain text.
    const std::string database = ReadText(AppFolders::Default().data + "data.db");
    EXPECT_EQ(database.find(typed.toStdString()), std::string::npos);

    // No SetUp in between: this second start has to find the login switch as the first run left
    // it. After the wrong password the switch is still off, so no login box comes and the count
    // stays 0.
    Answers next;
    int logins = 0;
    next.login = [&](CDlgLogin& login) {
      ++logins;
      EXPECT_FALSE(login.IsConfirming());
      return int(QDialog::Rejected);
    };
    RunProgram({}, next);
    EXPECT_EQ(logins, right ? 1 : 0) << "the next start shows the login box";
  }
  users->DeleteUser("admin");
}

TEST_F(ProgramTest, LoginAcceptedCancelledAndRefused) {
  CUserMgr::GetInstance()->SetLoginRequired(true);
  Answers answers;
  int main_runs = 0;
  answers.main = [&](CQuillonDlg&) {
    ++main_runs;
    return IDCANCEL;
  };
  answers.login = [](CDlgLogin& login) {
    login.SetFields("admin", "418257");
    // Calls the handler of OK directly; the result the box sets is passed on as if it had been run
    // modally.
    login.OnOK();
    return login.result();
  };
  RunProgram({}, answers);
  EXPECT_EQ(main_runs, 1);
  EXPECT_TRUE(CUserMgr::GetInstance()->IsCurrentUserAdmin());
  EXPECT_EQ(OperateLogRows(), (Rows{{"admin", 1}, {"admin", 2}}));

  // Back to an empty log and nobody logged in. This also turns the login switch off, so it has to
  // be turned on again. The answer for the main window stays in place, which is why main_runs must
  // still be 1 after the second run.
  SetUp();
  CUserMgr::GetInstance()->SetLoginRequired(true);
  answers.login = [](CDlgLogin& login) {
    login.SetFields("admin", "wrong");
    login.OnOK();
    EXPECT_EQ(login.Failures(), 1);
    EXPECT_FALSE(login.OkButton()->isEnabled()) << "OK rests after a failure";
    login.OnOK();  // ignored while resting
    EXPECT_EQ(login.Failures(), 1);
    return int(QDialog::Rejected);
  };
  RunProgram({}, answers);
  EXPECT_EQ(main_runs, 1) << "no main window without a login";
  ASSERT_EQ(answers.messages.size(), 1u);
  EXPECT_EQ(answers.messages[0], "Please enter a valid user name and password.");
  // A run that ends at the login box still writes its exit entry, under an empty name as nobody
  // was logged in.
  EXPECT_EQ(OperateLogRows(), (Rows{{"", 2}}));
}

TEST_F(ProgramTest, RestWaitsDoubleUpToThirtySeconds) {
  // The index is the number of failures. None means no wait, the first costs one second and each
  // further one doubles it: the fifth gives 16000. The sixth would give 32000 and is cut to 30000,
  // where it stays.
  const int expected[] = {0, 1000, 2000, 4000, 8000, 16000, 30000, 30000};
  for (int failures = 0; failures < 8; ++failures)
    EXPECT_EQ(LoginRestMs(failures), expected[failures]) << failures;
}

TEST_F(ProgramTest, EscAsksToCloseAndF1DoesNothing) {
  Answers answers;
  int questions = 0;
  answers.message = [&](CDlgMsgTip& tip) {
    ++questions;
    EXPECT_EQ(tip.GetType(), MB_OKCANCEL);
    // The first question is refused, so the window has to stay open, and the second is accepted,
    // so it has to close.
    return questions == 1 ? IDCANCEL : IDOK;
  };
  answers.main = [&](CQuillonDlg& main) {
    main.setWindowModality(Qt::ApplicationModal);  // as run by the program
    main.show();
    main.activateWindow();
    QTest::keyClick(&main, Qt::Key_F1);
    EXPECT_EQ(questions, 0);
    {
      // Esc in an open menu (a video cell's) closes the menu, nothing more.
      QMenu menu(&main);
      menu.addAction("item");
      menu.popup(main.mapToGlobal(QPoint(100, 100)));
      QTest::keyClick(&menu, Qt::Key_Escape);
      EXPECT_FALSE(menu.isVisible());
      EXPECT_EQ(questions, 0);
    }
    // In full screen the first Esc is used up by leaving it, without a question. Only the next one
    // reaches the request to close.
    main.ToggleFullScreen();
    QTest::keyClick(&main, Qt::Key_Escape);
    EXPECT_FALSE(main.IsFullScreen()) << "Esc leaves full screen";
    EXPECT_EQ(questions, 0);
    QTest::keyClick(&main, Qt::Key_Escape);  // outside full screen: asked, and kept
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(main.isVisible());
    // Asks the same question as Esc did. This is the second one, which is answered with OK.
    main.reject();
    EXPECT_FALSE(main.isVisible());
    return main.result();
  };
  RunProgram({}, answers);
  EXPECT_EQ(questions, 2);
}

TEST_F(ProgramTest, RestartStartsTheNewProgramBeforeTheExitEntry) {
  const std::string folder = platform::DataFolder() + "/";
  // Written by the script that takes the place of the new program; the text in it shows how that
  // program was called.
  const std::string marker = folder + "restarted";
  restart_program = folder + "restart.sh";
  // The script writes the number of its arguments followed directly by the first one: "0" for a
  // start without arguments, "1" and the path for a start with a folder.
  std::ofstream(restart_program) << "#!/bin/sh\necho \"$#$1\" > '" << marker << "'\n";
  // A file made by a stream is not executable, and the restart could not start it.
  chmod(restart_program.c_str(), 0700);
  Answers answers;
  answers.message = [](CDlgMsgTip&) {
    ADD_FAILURE() << "a close with a restart asks nothing";
    return IDOK;
  };
  answers.main = [](CQuillonDlg& main) {
    CSetting::GetInstance()->SetRestartFlag(1);
    main.reject();
    return main.result();
  };
  RunProgram({}, answers);
  // The flag is in the settings singleton, not in the program object, so it is cleared before the
  // next run; with it still set, a later close would count as a restart.
  CSetting::GetInstance()->SetRestartFlag(0);
  // The new program is a process of its own and may still be writing when RunProgram returns. The
  // line end is waited for because the shell creates the file before echo fills it.
  EXPECT_TRUE(PumpUntil([&] { return ReadText(marker).ends_with('\n'); }));
  EXPECT_EQ(ReadText(marker), "0\n") << "no medium was open";
  EXPECT_EQ(OperateLogRows(), (Rows{{"", 2}}));

  // With a medium open, the new program is given its folder (a command-line
  // folder opens at start).
  std::filesystem::remove(marker);
  answers.main = [](CQuillonDlg& main) {
    // The folder counts as open only once its search has found groups. A close before that would
    // not test the case with a medium.
    EXPECT_TRUE(PumpUntil([&] { return !main.Results().groups.empty(); }));
    CSetting::GetInstance()->SetRestartFlag(1);
    main.reject();
    return main.result();
  };
  RunProgram({GeneratedMedium()}, answers);
  CSetting::GetInstance()->SetRestartFlag(0);
  EXPECT_TRUE(PumpUntil([&] { return ReadText(marker).ends_with('\n'); }));
  EXPECT_EQ(ReadText(marker), "1" + GeneratedMedium() + "\n");
}

TEST_F(ProgramTest, RefusedCloseClearsTheRestartRequest) {
  Answers answers;
  answers.message = [](CDlgMsgTip&) { return IDCANCEL; };
  // A value the flag is not given here, so that 0 below means cleared and not merely never read.
  int restartFlag = -1;
  bool keptOpen = false;
  answers.main = [&](CQuillonDlg& main) {
    main.show();
    static_cast<CEmptyPages*>(main.Pages())->converting = true;
    CSetting::GetInstance()->SetRestartFlag(1);
    main.reject();  // "a conversion runs": refused
    // Read inside the answer, straight after the refusal, so that nothing the end of the run does
    // to the settings can hide the result.
    restartFlag = CSetting::GetInstance()->GetRestartFlag();
    keptOpen = main.isVisible();
    static_cast<CEmptyPages*>(main.Pages())->converting = false;
    // Ends the window without another question, which is why a single message is expected below.
    main.done(IDCANCEL);
    return IDCANCEL;
  };
  RunProgram({}, answers);
  EXPECT_EQ(answers.messages.size(), 1u) << "the refusal was asked";
  EXPECT_TRUE(keptOpen);
  EXPECT_EQ(restartFlag, 0);
}

// Silence for the sound device, counting the refills: sound runs while the
// signal comes.
int Silence(void* buffer, int size, void* refills) {
  std::memset(buffer, 0, static_cast<size_t>(size));
  // The counter is atomic because it may be raised on a sound thread while the test polls it on
  // its own.
  ++*static_cast<std::atomic<int>*>(refills);
  return size;
}

TEST_F(ProgramTest, QuitSignalsEndTheProgramAsAConfirmedCloseDoesWhateverBoxIsOpen) {
  WAVEFORMATEX format{};
  format.wFormatTag = 1;
  format.nChannels = 1;
  format.nSamplesPerSec = 8000;
  format.wBitsPerSample = 16;
  // Follows from the fields above: one channel of 16 bits makes 2 bytes a sample, and 8000 samples
  // a second make 16000 bytes.
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 16000;
  // The two passes share one database, as SetUp is not called between them, so the log grows by
  // one exit entry a pass. runs is raised only in the check of the row count; the check of shown
  // before it therefore compares with runs + 1.
  int runs = 0, shown = 0;
  for (const int quit : {SIGTERM, SIGINT}) {
    Answers answers;
    answers.message = [](CDlgMsgTip&) {
      ADD_FAILURE() << "a signal asks nothing";
      return IDOK;
    };
    answers.main = [&](CQuillonDlg& main) {
      ++shown;
      main.show();
      CWaveOut* wave = nullptr;
      // The sound callback writes to this local, so the device has to be closed before the answer
      // returns.
      std::atomic<int> refills{0};
      _VEXO_WVOpenWave(&wave);
      _VEXO_WVSetWaveFormat(wave, &format, 1600);
      _VEXO_WVSetWriteWaveCB(wave, &refills, &Silence);
      _VEXO_WVPlayWave(wave);
      EXPECT_TRUE(PumpUntil([&] { return refills > 2; })) << "sound runs";
      // open() returns at once and leaves a modal box standing over the main window, the state in
      // which the signal has to arrive.
      QDialog box(&main);
      box.open();
      // Sent to this very process. The window closes only as the event loop runs on, hence the
      // pumping in the next step; the box over it has to go too.
      kill(getpid(), quit);
      EXPECT_TRUE(PumpUntil([&] { return !main.isVisible(); })) << quit;
      EXPECT_FALSE(box.isVisible());
      _VEXO_WVCloseWave(wave);
      return main.result();
    };
    EXPECT_EQ(RunProgram({}, answers), 0);
    EXPECT_EQ(shown, runs + 1) << quit;
    const Rows rows = OperateLogRows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(++runs)) << quit;
    EXPECT_EQ(rows.back(), (Rows::value_type{"", 2})) << "the exit entry";
  }
  // Passing no new action only reads the present one. After the run SIGTERM must have its default
  // effect again, or the test program could no longer be ended by it.
  struct sigaction action {};
  sigaction(SIGTERM, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL) << "the program's catcher goes with it";
}

// The program itself, ended by a quit signal while it makes the thumbnails
// of a medium: a normal exit, and its temporary folder goes with it.
TEST_F(ProgramTest, AQuitSignalLeavesNoTemporaryFolder) {
  // A plain fork, which ThreadSanitizer follows: a child started through
  // QProcess left it reporting races on this thread's stack in later tests.
  const std::string path = std::string(TARNVIEW_BIN_DIR) + "/tarnview";
  // Not const, because execv wants pointers to writable characters and data() gives one only for a
  // string that can be changed.
  std::string medium = GeneratedMedium();
  char* const argv[] = {const_cast<char*>(path.c_str()), medium.data(), nullptr};
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child calls nothing but execv and _exit. Another thread may have held a lock at the moment
  // of the fork, and code that needs this lock would hang here. _exit skips the exit handlers
  // copied from the test program, and 127 fails the check of the exit status if the program could
  // not be started.
  if (pid == 0) {
    execv(argv[0], argv);
    _exit(127);
  }
  // The child inherits TMPDIR, so the test looks in the same place where the child makes its
  // folder.
  const QDir base(QString::fromLocal8Bit(std::getenv("TMPDIR")));
  // The process number in the pattern keeps out folders of other instances running at the same
  // time.
  const QStringList own{QString("tarnview-%1-*").arg(pid)};
  // Kept in a variable and checked after waitpid. A failed assertion here would leave the test
  // with the child still running and not waited for.
  const bool made = PumpUntil([&] { return !base.entryList(own, QDir::Dirs).isEmpty(); });
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(made) << "a temporary folder while it ran";
  // If SIGTERM had its default effect, the child would count as killed by a signal and this would
  // be false.
  ASSERT_TRUE(WIFEXITED(status)) << "a normal exit";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(base.entryList(own, QDir::Dirs), QStringList{});
}

// A drag on the title bar moves the window by the mouse's way; one on a page,
// or of a maximised window, moves nothing.
TEST_F(ProgramTest, OnlyTheTitleBarMovesTheWindowAndNeverAMaximisedOne) {
  CQuillonDlg main(std::make_unique<CEmptyPages>());
  main.show();
  const QRect work = main.screen()->availableGeometry();
  // Half the work area, a little away from its corner: there is room to move by (30, 20) without
  // meeting an edge, and the geometry differs from the maximised one.
  main.setGeometry(QRect(work.topLeft() + QPoint(10, 10), work.size() / 2));
  ProcessEvents();
  // Both points are in the coordinates of the widget pressed, not of the screen. The whole way is
  // made in a single move.
  const auto drag = [](QWidget* from, QPoint at, QPoint by) {
    QTest::mousePress(from, Qt::LeftButton, {}, at);
    QTest::mouseMove(from, at + by);
    QTest::mouseRelease(from, Qt::LeftButton, {}, at + by);
    ProcessEvents();
  };
  const QPoint freeTitlePoint(5, CDlgTop::kHeight / 2);
  const QPoint start = main.pos();
  drag(main.Top(), freeTitlePoint, QPoint(30, 20));
  EXPECT_EQ(main.pos(), start + QPoint(30, 20));
  drag(main.Pages()->Page(0), QPoint(40, 40), QPoint(50, 50));
  EXPECT_EQ(main.pos(), start + QPoint(30, 20)) << "a page lets a press through: nothing moves";
  main.Top()->ToggleMaximise();
  ProcessEvents();
  ASSERT_EQ(main.geometry(), work);
  drag(main.Top(), freeTitlePoint, QPoint(30, 20));
  EXPECT_EQ(main.geometry(), work) << "maximised";
  main.done(IDCANCEL);
}

TEST_F(ProgramTest, MainWindowLayoutAndPagesFromTheTabs) {
  UseEnglishTexts();
  CQuillonDlg main(std::make_unique<CEmptyPages>());
  main.resize(1000, 700);
  main.show();
  CDlgTop* top = main.Top();
  EXPECT_EQ(top->geometry(), QRect(1, 1, 998, CDlgTop::kHeight));
  // The window has a border of 1: the width is 1000 - 2 = 998, and the pages run from 50 to the
  // lower border, 700 - 50 - 1 = 649.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(main.Pages()->Page(i)->geometry(), QRect(1, 50, 998, 649));
  EXPECT_EQ(top->Button(1111)->geometry(), QRect(998 - 18, 5, 14, 14));
  const int a = top->Button(1113)->width();
  // The centred row is four button widths and three gaps of 6, 4 * a + 18. The third place starts
  // at x0 + 2 * (a + 6) and ends at x0 + 3 * a + 12, and the separator stands 2 further on.
  const int x0 = (998 - 4 * a - 18) / 2;
  EXPECT_EQ(top->Button(1201)->pos(), QPoint(x0 + 2 * (a + 6), 2));
  EXPECT_EQ(top->SeparatorRect().left, x0 + 3 * a + 14);
  EXPECT_EQ(main.CurrentPage(), 0);

  struct Case {
    int button;
    int page;
  };
  // Starts away from page 0, the current one, and returns to it last, so that each click has a
  // change to show.
  for (const Case c : {Case{1114, 1}, Case{1201, 2}, Case{1113, 0}}) {
    QTest::mouseClick(top->Button(c.button), Qt::LeftButton);
    ProcessEvents();
    EXPECT_EQ(main.CurrentPage(), c.page);
    EXPECT_TRUE(main.Pages()->Page(c.page)->isVisible());
    EXPECT_TRUE(top->Button(c.button)->checked);
  }
  main.ToggleFullScreen();
  EXPECT_FALSE(top->isVisible());
  // Page 0 is the current one here, so this also shows that a hidden page is laid out. Without the
  // title bar it gets the full height inside the border, 700 - 2 = 698.
  EXPECT_EQ(main.Pages()->Page(1)->geometry(), QRect(1, 1, 998, 698));
  main.done(IDCANCEL);
}

TEST_F(ProgramTest, SearchFillsThePagesAndTheFileListPlaysTheGroupClicked) {
  UseEnglishTexts();
  _KAMU_Initialize();
  {
    // The inner scope destroys the window before the engine is closed at the end of the test.
    CQuillonDlg main(std::make_unique<CEmptyPages>());
    auto* pages = static_cast<CEmptyPages*>(main.Pages());
    main.show();
    // Returns 1 as soon as the search has started. The results come later through the event loop,
    // and until then the loading box is up and the criteria are locked.
    ASSERT_EQ(main.OpenFolder(GeneratedMedium(), true), 1);
    EXPECT_TRUE(main.IsLoadingVisible());
    EXPECT_FALSE(pages->criteriaEnabled);
    ASSERT_TRUE(PumpUntil([&] { return !main.IsLoadingVisible(); }));
    ASSERT_EQ(main.Results().groups.size(), 2u);
    EXPECT_EQ(pages->videoGroups.size(), 2u);
    EXPECT_EQ(pages->fileListGroups.size(), 2u);
    EXPECT_EQ(pages->shownDays.size(), 2u);
    EXPECT_EQ(pages->loadedGroups, 2u);
    EXPECT_TRUE(pages->criteriaEnabled);

    // Only the second group passes the criteria; the file list still shows
    // both, and its first row plays the first group: the video page's list
    // goes back to every group for it, and the picker's indexes with it.
    pages->criteria.hasRange = true;
    // The range is a single moment, the start of the second group, which leaves that group alone.
    pages->criteria.start = main.Results().groups[1].set.start;
    pages->criteria.end = pages->criteria.start;
    PostWindowMessage(&main, UM_FILE_PANEL_COMMAND, kPanelApplyCriteria, 0);
    ProcessEvents();
    ASSERT_TRUE(PumpUntil([&] { return !main.IsLoadingVisible(); }));
    ASSERT_EQ(main.VideoGroups().size(), 1u);
    PostWindowMessage(&main, UM_FILE_LIST_NOTIFY, kFileListDoubleClick, 0);
    ProcessEvents();
    EXPECT_EQ(main.VideoGroups().size(), 2u);
    PostWindowMessage(&main, UM_PICKER_SELECT, 1, 0);
    PostWindowMessage(&main, UM_PICKER_SELECT, 5, 0);  // out of range: nothing
    ProcessEvents();
    // Two plays: the double click on row 0 and the picker's index 1. Index 5 lies beyond the two
    // groups and adds none.
    ASSERT_EQ(pages->played.size(), 2u);
    EXPECT_STREQ(pages->played[0].set.paths[0], main.Results().groups[0].set.paths[0]);
    EXPECT_STREQ(pages->played[1].set.paths[0], main.Results().groups[1].set.paths[0]);

    // A file: searched, then played when loading ends; the video tab follows.
    const std::string file = main.Results().groups[0].set.paths[0];
    main.OpenRecordingFile(file);
    EXPECT_EQ(main.PendingFile(), file);
    ASSERT_TRUE(PumpUntil([&] { return !pages->playedFiles.empty(); }));
    EXPECT_EQ(pages->playedFiles.back(), file);
    EXPECT_TRUE(main.PendingFile().empty());
    ProcessEvents();
    EXPECT_EQ(main.CurrentPage(), 1);

    // A new folder search drops a file still waiting from the one before.
    main.OpenRecordingFile(file);
    main.OpenFolder(GeneratedMedium(), true);
    EXPECT_TRUE(main.PendingFile().empty());
    main.done(IDCANCEL);
  }
  _KAMU_UnInitialize();
}

TEST_F(ProgramTest, NameNoPluginTakesShowsMessage10501) {
  UseEnglishTexts();
  _KAMU_Initialize();
  CQuillonDlg main(std::make_unique<CEmptyPages>());
  QString shown;
  CDialogAnswer answer([&](QDialog& box) {
    // A message box is the only box this call may open, so the cast is made without a check.
    shown = static_cast<CDlgMsgTip&>(box).Text();
    return IDOK;
  });
  main.OpenRecordingFile("/tmp/not-a-recording.txt");
  EXPECT_EQ(shown, "This file cannot be opened.");
  EXPECT_TRUE(main.PendingFile().empty());
  main.done(IDCANCEL);
  _KAMU_UnInitialize();
}

TEST_F(ProgramTest, AboutBoxShowsTheVersion) {
  UseEnglishTexts();
  CAboutDlg about;
  EXPECT_EQ(about.VersionLine(), "Player " + ProgramFileVersion());
  EXPECT_FALSE(ProgramFileVersion().isEmpty());
  EXPECT_EQ(about.SecondLine(), "All rights reserved.");
  EXPECT_EQ(about.windowTitle(), "About Player");
  int answered = 0;
  CDialogAnswer answer([&](QDialog& box) {
    ++answered;
    box.show();
    QTest::mouseClick(static_cast<CAboutDlg&>(box).OkButton(), Qt::LeftButton);
    return box.result();
  });
  CQuillonDlg main(std::make_unique<CEmptyPages>());
  // The click opens a box of its own, not the one above, and returns after the hook has answered
  // it.
  QTest::mouseClick(main.Top()->Button(1238), Qt::LeftButton);
  EXPECT_EQ(answered, 1);
  main.done(IDCANCEL);
}

TEST_F(ProgramTest, MapLanguageFollowsLangAndOtherValuesMakeNoCall) {
  // The values 0 and 5 lie just outside the four languages with a name, and an empty name stands
  // for no call.
  const char* expected[] = {"", "chinese", "english", "chinese traditional", "turkey", ""};
  for (int lang = 0; lang <= 5; ++lang) EXPECT_EQ(MapLanguageName(lang), expected[lang]) << lang;
}

TEST_F(ProgramTest, WindowHelpersFitAndRound) {
  QWidget parent;
  parent.resize(500, 500);
  QWidget child(&parent);
  // Shape 2 keeps 16:9: 400 wide gives 225 high, and the 175 left over are split above and below,
  // 87.5 taken as 88.
  FitWindowToRect(2, &child, 0, 0, 400, 400);
  EXPECT_EQ(child.geometry(), QRect(0, 88, 400, 225));
  // Shape 3 keeps 4:3: 200 high gives 266.67 wide, cut to 266, and (400 - 266) / 2 = 67 on the
  // left.
  FitWindowToRect(3, &child, 0, 0, 400, 200);
  EXPECT_EQ(child.geometry(), QRect(67, 0, 266, 200));
  // The last two numbers are the right and bottom edges, not a size: 20 - 10 and 30 - 10 give 10
  // by 20, filled completely.
  FitWindowToRect(1, &child, 10, 10, 20, 30);
  EXPECT_EQ(child.geometry(), QRect(10, 10, 10, 20));
  FitWindowToRect(1, &child, 10, 10, 10, 30);  // empty: unchanged
  EXPECT_EQ(child.geometry(), QRect(10, 10, 10, 20));
  SetRoundWindowRegion(&child, 6, 6);
  EXPECT_FALSE(child.mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(child.mask().contains(QPoint(5, 5)));
  EXPECT_EQ(GetBitmapInfo(QImage(7, 3, QImage::Format_RGB888)).bmBitsPixel, 24);
}

// The whole program on a medium given on the command line: it searches it
// at start and closes cleanly.
TEST_F(ProgramTest, EndToEndOnAMediumFromTheCommandLine) {
  Answers answers;
  // The program's play symbol is the icon of the main window and its boxes.
  const QList<QSize> iconSizes{QSize(32, 32), QSize(128, 128)};
  answers.message = [&](CDlgMsgTip& tip) {
    EXPECT_EQ(tip.windowIcon().availableSizes(), iconSizes);
    return IDOK;
  };
  answers.main = [&](CQuillonDlg& main) {
    EXPECT_EQ(main.windowIcon().availableSizes(), iconSizes);
    main.show();
    // Waits for both: the groups must have reached the video page, and the loading box must be
    // gone before the window is closed.
    EXPECT_TRUE(PumpUntil([&] { return !main.VideoGroups().empty() && !main.IsLoadingVisible(); }));
    EXPECT_EQ(main.Results().groups.size(), 2u);
    main.reject();
    return main.result();
  };
  EXPECT_EQ(RunProgram({GeneratedMedium()}, answers), 0);
  EXPECT_EQ(answers.messages.size(), 1u) << "the exit question";
  EXPECT_EQ(OperateLogRows(), (Rows{{"", 2}}));
}

}  // namespace
