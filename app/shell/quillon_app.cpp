/*
 * Takes the program from start-up through login and the main window to shut-down. Run always goes
 * on to ExitInstance, even when the login is refused. While the main window exists main_ points to
 * it, and the quit signal and the key filter use that pointer to reach it. A quit signal closes
 * whatever boxes are open, so the nested modal loops end and control returns through Run.
 */
#include "app/shell/quillon_app.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "app/core/language.h"
#include "app/core/operate_log.h"
#include "app/core/setting.h"
#include "app/core/shell_utility.h"
#include "app/core/sqlite_db.h"
#include "app/core/user_mgr.h"
#include "app/playback/media_libraries.h"
#include "app/shell/application_setup.h"
#include "app/shell/dlg_login.h"
#include "app/shell/dlg_relation.h"
#include "app/shell/main_pages.h"
#include "app/shell/map_library_start.h"
#include "app/shell/quillon_dlg.h"
#include "app/shell/quit_signals.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/message_box_types.h"
#include "app/ui/mru_combo_box.h"
#include "base/utility.h"
#include "engine/kamu.h"
#include "platform/core/paths.h"

namespace {

constexpr int kTextDatabaseIsLink = 35071;

}  // namespace

CQuillonApp::CQuillonApp(std::vector<std::string> args)
    : makePages([] { return std::make_unique<CMainPages>(); }),
      askAssociations([] { AskFileAssociations(); }),
      restartProgram(platform::ProgramPath()),
      args_(std::move(args)),
      quitSignals_(std::make_unique<CQuitSignals>([this] { OnQuitSignal(); })) {
  // Installed on the application object, the filter sees the key presses of every window.
  qApp->installEventFilter(this);
}

CQuillonApp::~CQuillonApp() { qApp->removeEventFilter(this); }

int CQuillonApp::Run() {
  InitInstance();
  return ExitInstance();
}

void CQuillonApp::SetTitleFromLanguage() { QApplication::setApplicationName(LanguageText(10005)); }

bool CQuillonApp::InitInstance() {
  platform::RemoveStaleTempFolders();
  SetUpApplication();
  InitMediaLibraries();
  InitMapLibrary();
  CSetting* setting = CSetting::GetInstance();
  // The hooks are in place before the settings are loaded.
  setting->SetEngineHooks([](int value) { _KAMU_SetDDrawParam(value); },
                          [](int value) { _KAMU_SetVideoParam(value); });
  setting->Load(args_);
  SetTitleFromLanguage();
  // Needs both the initialised map library and the loaded settings.
  SetMapLanguage(setting->GetLanguageIndex());
  ReportRefusedDatabase();
  if (!LogIn()) return false;
  setting->CheckFileAssociations([this] {
    if (askAssociations) askAssociations();
  });
  CQuillonDlg main(makePages());
  // Valid only while the local window lives; it is cleared before the window is destroyed.
  main_ = &main;
  RunModal(main);
  // Copied now because the restart happens after the window is gone.
  reopenFolder_ = main.OpenMediumFolder();
  main_ = nullptr;
  return false;
}

// The program runs on without its operate log; the user who put a link in
// the database's place learns why the log stays empty.
void CQuillonApp::ReportRefusedDatabase() {
  const CSqliteDB* database = CSqliteDB::GetInstance();
  if (database->IsLinkRefused())
    AfxMessageBox(LanguageText(kTextDatabaseIsLink) + "\n" +
                  QString::fromStdString(database->GetPath()));
}

bool CQuillonApp::LogIn() {
  if (CUserMgr::GetInstance()->IsLoginRequired()) {
    CDlgLogin login;
    return RunModal(login) == QDialog::Accepted;
  }
  LogInRecentUser();
  return true;
}

void CQuillonApp::LogInRecentUser() {
  CMRUComboBox recent;
  recent.SetMRUSection("Player-User");
  recent.SetMRUValueFormat("#%d");
  // Without a recent user no current user is set and no login is logged.
  if (!recent.LoadMRU() || recent.GetMRUList().isEmpty()) return;
  const QString entry = recent.GetMRUList().front();
  // Keeps what follows the last backslash: "PC\anna" gives "anna". Without a backslash lastIndexOf
  // returns -1, so the whole entry is taken.
  const std::string user = entry.mid(entry.lastIndexOf('\\') + 1).toStdString();
  // Nobody typed a password: a normal session, even for "admin".
  CUserMgr::GetInstance()->SetCurrentUser(user, std::string(), false);
  WriteOperateLog(kOpLogin, GetHostText().c_str());
}

// The order matters at the end: the exit entry is written through the database, so the database is
// released after it.
int CQuillonApp::ExitInstance() {
  RestartIfRequested();
  UnInitMediaLibraries();
  UnInitMapLibrary();
  CLanguage::Release();
  WriteOperateLog(kOpExit);
  CSqliteDB::Release();
  return 0;
}

void CQuillonApp::OnQuitSignal() {
  // The timer also marks that quitting has begun; further signals change nothing.
  if (quitTimer_) return;
  // A quit from outside must not start the program again.
  CSetting::GetInstance()->SetRestartFlag(0);
  quitTimer_ = new QTimer(this);
  connect(quitTimer_, &QTimer::timeout, this, &CQuillonApp::CloseOpenBoxes);
  // Repeats every 100 ms, because code that resumes after one box closes may open another.
  quitTimer_->start(100);
  CloseOpenBoxes();
}

// Ends the other visible dialogs and menus before the main window, whose modal loop can only
// return once the loops above it have ended. The main window is ended by done, not by a close
// request.
void CQuillonApp::CloseOpenBoxes() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == main_ || !window->isVisible()) continue;
    if (auto* box = qobject_cast<QDialog*>(window)) box->done(QDialog::Rejected);
    if (auto* menu = qobject_cast<QMenu*>(window)) menu->close();
  }
  if (main_) main_->done(IDCANCEL);
}

void CQuillonApp::RestartIfRequested() const {
  // A restart that fails to start is not reported.
  if (CSetting::GetInstance()->GetRestartFlag() && !restartProgram.empty())
    RunProgram(restartProgram, reopenFolder_.empty() ? std::vector<std::string>()
                                                     : std::vector<std::string>{reopenFolder_});
}

bool CQuillonApp::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
  const int key = static_cast<QKeyEvent*>(e)->key();
  // F1 is swallowed in every window.
  if (key == Qt::Key_F1) return true;
  // Only while the main window is the box in front: Esc in a message box
  // or an open menu (a cell's menu) belongs to that box or menu.
  if (key == Qt::Key_Escape && main_ && QApplication::activeModalWidget() == main_ &&
      !QApplication::activePopupWidget()) {
    // Before login and after the main window ends main_ is null, so Esc then keeps its usual
    // effect.
    main_->OnEscape();
    return true;
  }
  return QObject::eventFilter(watched, e);
}
