/*
 * Shows command failures in a critical message box titled with the application title, the message
 * given its full stop and turned from local bytes into text. Show and ShowWithChoice feed the
 * virtual Display and Offer; the base Offer falls back to Display and reports the choice as not
 * taken, while MessageErrorBox adds the choice as an extra button.
 */
#include "ui/error_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "conversion/shown_name.h"
#include "ui/local_text.h"
#include "ui/product.h"

namespace brisolt {

void ErrorBox::Show(QWidget* owner, const std::string& message) {
  Display(owner, QString::fromUtf8(product::kApplicationTitle),
          FromLocalBytes(WithFullStop(message)));
}

bool ErrorBox::ShowWithChoice(QWidget* owner, const std::string& message, const QString& choice) {
  return Offer(owner, QString::fromUtf8(product::kApplicationTitle),
               FromLocalBytes(WithFullStop(message)), choice);
}

bool ErrorBox::Offer(QWidget* owner, const QString& caption, const QString& text,
                     const QString& choice) {
  Q_UNUSED(choice);
  Display(owner, caption, text);
  return false;
}

void MessageErrorBox::Display(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);  // file names may hold '<' or '&'
  box.exec();
}

// OK stays the default, for Enter and Escape alike.
bool MessageErrorBox::Offer(QWidget* owner, const QString& caption, const QString& text,
                            const QString& choice) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  // Plain text for the same reason as in Display: names in the message must show as written.
  box.setTextFormat(Qt::PlainText);
  QPushButton* way = box.addButton(choice, QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
  // OK, Enter and Escape all leave OK as the clicked button, so only a click on the choice returns
  // true.
  return box.clickedButton() == way;
}

}  // namespace brisolt
