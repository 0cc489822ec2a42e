#include "ui/progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "conversion/progress_texts.h"
#include "ui/product.h"
#include "ui/shown_name.h"

namespace brisolt {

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
  const ProgressTexts texts = ProgressTextsOf(progress, seconds);
  fileLabel->setText(QString::fromStdString(texts.doing));
  fileLabel->setToolTip(PlainToolTip(QString::fromStdString(texts.nameOnDisk)));
  countLabel->setText(QString::fromStdString(texts.count));
  bar->setValue(texts.permille);
  bar->setRange(0, texts.busy ? 0 : 1000);
  if (texts.rate) rateLabel->setText(QString::fromStdString(*texts.rate));
}

// Escape, the close box and Cancel all stop the run; the window closes the dialog.
void ProgressDialog::reject() {
  cancelButton->setEnabled(false);
  emit cancelled();
}

}  // namespace brisolt
