// SIGTERM and SIGINT (a logout, a plain kill, Ctrl+C) as a call on the GUI
// thread: the signal handler only writes a byte to a pipe, which a socket
// notifier reads in the event loop.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class CQuitSignals : public QObject {
 public:
  // Catches both signals until destroyed; onQuit runs after each arrival.
  explicit CQuitSignals(std::function<void()> onQuit);
  ~CQuitSignals() override;
  CQuitSignals(const CQuitSignals&) = delete;
  CQuitSignals& operator=(const CQuitSignals&) = delete;

 private:
  void Drain();

  std::function<void()> onQuit_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
};
