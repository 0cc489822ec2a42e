/*
 * Starts the window side of brisolt. It names the application, sets how windows are handled, and
 * builds and shows the main form, listing its folder at once when asked. When the start was
 * refused instead, it shows the reason in an error box under a QApplication that lives only for
 * that call.
 */
#include "ui/start_up.h"

#include <QApplication>
#include <QPushButton>

#include "ui/artwork.h"
#include "ui/error_box.h"
#include "ui/keyboard.h"
#include "ui/normal_state.h"
#include "ui/product.h"

namespace brisolt {
namespace {

void NameApplication() {
  QApplication::setApplicationName(QString::fromUtf8(product::kApplicationTitle));
  QApplication::setDesktopFileName(QString::fromUtf8(product::kDesktopFileName));
  QApplication::setWindowIcon(ApplicationIcon());
}

}  // namespace

std::unique_ptr<TForm1> StartBrisolt(Shell& shell, ErrorBox& errorBox, bool listFolder) {
  NameApplication();
  KeepWindowsNormal();
  auto form = std::make_unique<TForm1>(shell, errorBox);
  form->show();
  if (listFolder) {
    // The listing runs first; the focus call follows so that Convert can be chosen if the listing
    // enabled it.
    form->Button3Click();
    FocusFirstEnabled(form.get(), form->Button1);  // Convert, once the listing enabled it
  }
  return form;
}

void ShowStartProblem(int& argc, char** argv, const std::string& problem) {
  QApplication application(argc, argv);
  // A platform that shows nobody anything would wait for ever on the box.
  const QString platform = QGuiApplication::platformName();
  // On these platforms the QApplication is still destroyed when the function returns, and nothing
  // is shown.
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
  NameApplication();
  MessageErrorBox().Show(nullptr, problem);
}

}  // namespace brisolt
