/*
 * Turns a quit signal into an ordinary call of onQuit. The constructor opens the pipe, then
 * publishes its write end in a global, as a signal handler gets no context, and installs the
 * handler last. Drain empties the pipe before calling back.
 */
#include "app/shell/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT};

// Written only by the handler; one catcher at a time.
volatile sig_atomic_t g_writeEnd = -1;

void OnSignal(int) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const char byte = 'q';
  if (g_writeEnd >= 0) (void)!write(g_writeEnd, &byte, 1);
  errno = saved;
}

void SetHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int quit : kQuitSignals) sigaction(quit, &action, nullptr);
}

}  // namespace

CQuitSignals::CQuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
  g_writeEnd = pipe_[1];
  SetHandler(&OnSignal);
}

CQuitSignals::~CQuitSignals() {
  if (pipe_[0] < 0) return;
  // The default action comes back before the pipe closes.
  SetHandler(SIG_DFL);
  g_writeEnd = -1;
  close(pipe_[0]);
  close(pipe_[1]);
}

void CQuitSignals::Drain() {
  char bytes[16];
  // Several signals waiting in the pipe give one call.
  bool caught = false;
  while (read(pipe_[0], bytes, sizeof bytes) > 0) caught = true;
  if (caught && onQuit_) onQuit_();
}
