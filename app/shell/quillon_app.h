// The program: start-up (libraries, configuration, language, login, the
// association question), the main window run modally, and shut-down in the
// reverse order, starting a fresh copy of the program when one was asked for.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPageHost;
class CQuillonDlg;
class CQuitSignals;
class QTimer;

class CQuillonApp : public QObject {
 public:
  // args: the program's argv (args[0] the program).
  explicit CQuillonApp(std::vector<std::string> args);
  ~CQuillonApp() override;

  // InitInstance, then ExitInstance; the process's exit code.
  int Run();
  // False always once the main window has closed (or the login was refused):
  // the program ends.
  bool InitInstance();
  int ExitInstance();
  void RestartIfRequested() const;
  static void SetTitleFromLanguage();

  // The main window while it runs.
  CQuillonDlg* MainWindow() const { return main_; }

  // Makes the pages of the main window (the empty pages by default).
  std::function<std::unique_ptr<CPageHost>()> makePages;
  // Asks about the file associations (the question box by default).
  std::function<void()> askAssociations;
  // The program a restart starts (given the open medium's folder); the
  // running executable by default.
  std::string restartProgram;

 protected:
  // Esc goes to the main window's escape handler; F1 is swallowed.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ReportRefusedDatabase();
  bool LogIn();
  void LogInRecentUser();
  // SIGTERM or SIGINT: the program ends as after a confirmed close, without
  // questions, whatever box is open.
  void OnQuitSignal();
  void CloseOpenBoxes();

  std::vector<std::string> args_;
  CQuillonDlg* main_ = nullptr;
  // The medium open when the main window closed: a restart opens it again.
  std::string reopenFolder_;
  std::unique_ptr<CQuitSignals> quitSignals_;
  // Keeps closing boxes until the main window is gone: code after a closed
  // box may open another one.
  QTimer* quitTimer_ = nullptr;
};
