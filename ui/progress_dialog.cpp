#include "ui/progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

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
  bar = new QProgressBar(this);
  bar->setRange(0, 1000);
  bar->setTextVisible(false);
  cancelButton = new QPushButton(tr("Cancel"), this);
  cancelButton->setObjectName(QStringLiteral("Cancel"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fileLabel);
  layout->addWidget(countLabel);
  layout->addWidget(bar);
  layout->addWidget(cancelButton, 0, Qt::AlignRight);
  setMinimumWidth(320);

  connect(cancelButton, &QPushButton::clicked, this, &ProgressDialog::reject);
}

void ProgressDialog::Show(const ConvertProgress& progress) {
  fileLabel->setText(progress.waiting.empty()
                         ? tr("Reading %1").arg(ShownNameText(progress.currentFile))
                         : FromLocalBytes(progress.waiting));
  countLabel->setText(tr("%1 of %2 files, %3 of %4 MB")
                          .arg(QString::number(progress.filesDone),
                               QString::number(progress.filesTotal), Megabytes(progress.bytesDone),
                               Megabytes(progress.bytesTotal)));
  const double share = progress.bytesTotal == 0 ? 0
                                                : static_cast<double>(progress.bytesDone) /
                                                      static_cast<double>(progress.bytesTotal);
  bar->setValue(static_cast<int>(std::min(share, 1.0) * 1000));
}

// Escape, the close box and Cancel all stop the run; the window closes the dialog.
void ProgressDialog::reject() {
  cancelButton->setEnabled(false);
  emit cancelled();
}

}  // namespace brisolt
