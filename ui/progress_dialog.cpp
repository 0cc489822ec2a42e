#include "ui/progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "conversion/progress_rate.h"
#include "ui/local_text.h"
#include "ui/product.h"
#include "ui/shown_name.h"

namespace brisolt {
namespace {

QString Megabytes(std::uint64_t bytes) {
  return QString::number(static_cast<double>(bytes) / 1e6, 'f', 1);
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("ProgressDialog"));
  setWindowTitle(QString::fromUtf8(product::kApplicationTitle));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Not modal: the main window already takes no input during the run, and its close box
  // must still reach it, to cancel and close.
  setWindowModality(Qt::NonModal);

  fileLabel = new QLabel(this);
  fileLabel->setTextFormat(Qt::PlainText);
  countLabel = new QLabel(this);
  countLabel->setTextFormat(Qt::PlainText);
  rateLabel = new QLabel(this);
  rateLabel->setTextFormat(Qt::PlainText);
  rateLabel->setMinimumHeight(rateLabel->fontMetrics().height());  // no jump once it is known
  bar = new QProgressBar(this);
  bar->setRange(0, 1000);
  bar->setTextVisible(false);
  cancelButton = new QPushButton(tr("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("Cancel"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fileLabel);
  layout->addWidget(countLabel);
  layout->addWidget(rateLabel);
  layout->addWidget(bar);
  layout->addWidget(cancelButton, 0, Qt::AlignRight);
  setMinimumWidth(320);

  connect(cancelButton, &QPushButton::clicked, this, &ProgressDialog::reject);
}

void ProgressDialog::Show(const ConvertProgress& progress, double seconds) {
  const QString file = ShownNameText(progress.currentFile);
  fileLabel->setText(!progress.waiting.empty() ? FromLocalBytes(progress.waiting)
                     : progress.saving         ? tr("Saving %1\u2026").arg(file)
                                               : tr("Reading %1").arg(file));
  const QString onDisk = NameOnDiskLine(progress.currentFile, progress.currentFileOnDisk);
  fileLabel->setToolTip(onDisk.isEmpty() ? QString() : PlainToolTip(onDisk));
  countLabel->setText(tr("%1 of %2 files, %3 of %4 MB")
                          .arg(QString::number(progress.filesDone),
                               QString::number(progress.filesTotal), Megabytes(progress.bytesDone),
                               Megabytes(progress.bytesTotal)));
  const double share = progress.bytesTotal == 0 ? 0
                                                : static_cast<double>(progress.bytesDone) /
                                                      static_cast<double>(progress.bytesTotal);
  bar->setValue(static_cast<int>(std::min(share, 1.0) * 1000));
  // Syncing takes as long as it takes: the bar is busy instead of sitting full.
  bar->setRange(0, progress.saving ? 0 : 1000);
  if (progress.saving) return;  // the reading's rate and time left stay as they were shown
  const ProgressRate rate = RateOf(progress, seconds);
  rateLabel->setText(rate.known ? tr("%1 MB/s, %2 s left")
                                      .arg(QString::number(rate.megabytesPerSecond, 'f', 1),
                                           QString::number(rate.secondsLeft, 'f', 0))
                                : QString());
}

// Escape, the close box and Cancel all stop the run; the window closes the dialog.
void ProgressDialog::reject() {
  cancelButton->setEnabled(false);
  emit cancelled();
}

}  // namespace brisolt
