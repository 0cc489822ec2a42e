#pragma once

#include <QDialog>

#include "conversion/convert_observer.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace brisolt {

// Shown over the main window while a long Convert runs: the file being read (or why the run
// waits, or the output being saved), files and megabytes done of the total, the rate and the
// time left, and Cancel. Closing it or Escape cancels too.
// Not QProgressDialog: Cancel and Escape hide it at once, though a run may take a while to stop.
class ProgressDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ProgressDialog(QWidget* owner);

  // The run's progress after seconds.
  void Show(const ConvertProgress& progress, double seconds);

  QLabel* fileLabel;  // its tooltip gives the name on disk where it is not the one shown
  QLabel* countLabel;
  QLabel* rateLabel;
  QProgressBar* bar;
  QPushButton* cancelButton;

 signals:
  void cancelled();

 protected:
  void reject() override;
};

}  // namespace brisolt
