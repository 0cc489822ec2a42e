#include "ui/start_up.h"

#include <QApplication>

#include "ui/artwork.h"
#include "ui/product.h"

namespace brisolt {

std::unique_ptr<TForm1> StartBrisolt(Shell& shell, ErrorBox& errorBox) {
  QApplication::setApplicationName(QString::fromUtf8(product::kApplicationTitle));
  QApplication::setDesktopFileName(QString::fromUtf8(product::kDesktopFileName));
  QApplication::setWindowIcon(ApplicationIcon());
  auto form = std::make_unique<TForm1>(shell, errorBox);
  form->show();
  return form;
}

}  // namespace brisolt
