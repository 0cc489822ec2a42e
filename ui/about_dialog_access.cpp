// The About dialog's keyboard use and the names a screen reader announces for its controls.
#include <QLabel>
#include <QPushButton>

#include "ui/about_dialog.h"
#include "ui/accessible_names.h"
#include "ui/clickable_label.h"
#include "ui/keyboard.h"

namespace brisolt {

void TForm2::SetUpKeyboard() {
  for (ClickableLabel* link : {Label3, Label4}) {
    link->setFocusPolicy(Qt::StrongFocus);
    DrawFocusRing(link);
  }
  PressOnEnter(this, {Label3, Label4});
  setTabOrder(Button1, Label3);
  setTabOrder(Label3, Label4);
  Button1->setFocus(Qt::TabFocusReason);
}

void TForm2::NameControls() {
  Name(Image1, tr("Open the home page"));
  Name(Label3, {}, tr("Open the home page"));
  Name(Label4, {}, tr("Write an e-mail message to Brisolt's makers"));
  Name(Button1, {}, tr("Close the About dialog"));
  Label8->setBuddy(Label3);
}

}  // namespace brisolt
