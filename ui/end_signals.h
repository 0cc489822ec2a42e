#pragma once

#include <QObject>

class QSocketNotifier;

namespace brisolt {

class TForm1;

// SIGTERM, SIGINT and SIGHUP end the window as they end brisolt-convert: a run going is
// cancelled, so that it leaves nothing behind, then the process ends by the signal. The
// handler only writes the signal's number to a pipe, which the event loop reads. SIGPIPE
// and SIGXFSZ are ignored, so that a pipe without reader and a file-size limit are write
// errors to show. Needs the application object; one at a time.
class EndSignals : public QObject {
  Q_OBJECT
 public:
  explicit EndSignals(TForm1& form);
  ~EndSignals() override;
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

 signals:
  // The window has been told of signal and has asked a run going to stop.
  void taken(int signal);

 private:
  void Arrived();

  TForm1& form_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace brisolt
