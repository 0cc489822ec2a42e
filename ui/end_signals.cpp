/*
 * Turns end signals into calls on the window through a pipe: the handler writes one byte per
 * signal to a non-blocking pipe, and a socket notifier on its read end wakes the event loop.
 * Arrived then drains every byte, telling the window and emitting taken for each. The pipe ends
 * are file-scope, which is why only one instance can work at a time.
 */
#include "ui/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "ui/main_window.h"

namespace brisolt {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};

void Note(int signal) {
  // write may change errno while the interrupted code is between a call and its check of errno, so
  // the handler puts it back.
  const int saved = errno;
  // Every signal number used here fits in one byte; Arrived reads it back as an unsigned char.
  const auto number = static_cast<unsigned char>(signal);
  // The write end is non-blocking, so a full pipe drops the byte instead of hanging the handler.
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
  errno = saved;
}

void SetAction(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;  // the run's reads and writes go on until it sees the cancel
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

EndSignals::EndSignals(TForm1& form) : form_(form) {
  SetAction(SIGPIPE, SIG_IGN);
  SetAction(SIGXFSZ, SIG_IGN);
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::Arrived);
  for (const int signal : kEndSignals) SetAction(signal, Note);
}

EndSignals::~EndSignals() {
  if (notifier_ == nullptr) return;
  // The default actions return before the pipe closes, so no handler writes to a closed
  // descriptor.
  for (const int signal : kEndSignals) SetAction(signal, SIG_DFL);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

void EndSignals::Arrived() {
  unsigned char number = 0;
  while (::read(pipeEnds[0], &number, 1) == 1) {
    form_.EndBySignal(number);
    emit taken(number);
  }
}

}  // namespace brisolt
