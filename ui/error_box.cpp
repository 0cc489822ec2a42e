#include "ui/error_box.h"

#include <QMessageBox>

#include "conversion/shown_name.h"
#include "ui/local_text.h"
#include "ui/product.h"

namespace brisolt {

void ErrorBox::Show(QWidget* owner, const std::string& message) {
  Display(owner, QString::fromUtf8(product::kApplicationTitle),
          FromLocalBytes(WithFullStop(message)));
}

void MessageErrorBox::Display(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);  // file names may hold '<' or '&'
  box.exec();
}

}  // namespace brisolt
