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
  // The program a restart starts; the running executable by default.
  std::string restartProgram;

 protected:
  // Esc goes to the main window's escape handler; F1 is swallowed.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ReportRefusedDatabase();
  bool LogIn();
  void LogInRecentUser();

  std::vector<std::string> args_;
  CQuillonDlg* main_ = nullptr;
};
