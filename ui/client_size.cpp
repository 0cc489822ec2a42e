#include "ui/client_size.h"

#include <QMainWindow>
#include <QMenuBar>

namespace brisolt {

void SetClientSize(QMainWindow& window, QSize client) {
  int menuHeight = 0;
  if (QWidget* menu = window.menuWidget()) {
    menuHeight = menu->heightForWidth(client.width());
    if (menuHeight < 0) menuHeight = menu->sizeHint().height();
  }
  window.setFixedSize(client.width(), client.height() + menuHeight);
}

}  // namespace brisolt
