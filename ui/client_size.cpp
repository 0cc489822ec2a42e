/*
 * Fixes the main window's size from the size wanted below its menu bar, adding the menu bar's
 * height at that width; for example, a 400 x 300 client under a 22-pixel menu bar gives 400 x 322.
 */
#include "ui/client_size.h"

#include <QMainWindow>
#include <QMenuBar>

#include "ui/normal_state.h"

namespace brisolt {

void SetClientSize(QMainWindow& window, QSize client) {
  // When DeferWhileHeld returns true, nothing is set here; the lambda handed to it makes this same
  // call again with the same size.
  if (DeferWhileHeld(window, [&window, client] { SetClientSize(window, client); })) return;
  int menuHeight = 0;
  if (QWidget* menu = window.menuWidget()) {
    menuHeight = menu->heightForWidth(client.width());
    // heightForWidth gives a negative value where the height does not depend on the width, so the
    // menu's size hint supplies it then.
    if (menuHeight < 0) menuHeight = menu->sizeHint().height();
  }
  window.setFixedSize(client.width(), client.height() + menuHeight);
}

}  // namespace brisolt
