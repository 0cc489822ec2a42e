// The main window's keyboard use and the names a screen reader announces for its controls.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "ui/accessible_names.h"
#include "ui/clickable_label.h"
#include "ui/error_list_reasons.h"
#include "ui/keyboard.h"
#include "ui/main_window.h"
#include "ui/results_pane.h"

namespace brisolt {

void TForm1::SetUpKeyboard() {
  PressOnEnter(this, {Button1, Button2, Button3});
  for (QWidget* view : std::initializer_list<QWidget*>{Memo1, Memo2, ListBox1, Memo3}) {
    DrawFocusRing(view);
  }
  // Tab leaves the results pane instead of walking its rows.
  Memo2->setTabKeyNavigation(false);
  connect(Edit1, &QLineEdit::returnPressed, Button1, [this] {
    if (Button1->isEnabled()) Button1->click();
  });
  EnableMenuBarKeys(this, MainMenu1, About1);
  PressOnKey(this, QKeySequence(Qt::ALT | Qt::Key_S), Button3);
  PressOnKey(this, QKeySequence(Qt::ALT | Qt::Key_C), Button1);
  PressOnKey(this, QKeySequence(Qt::ALT | Qt::Key_R), CheckBox1);
  PressOnKey(this, QKeySequence(Qt::ALT | Qt::Key_X), Button2);
  PressOnKey(this, QKeySequence(Qt::ALT | Qt::Key_A), About1);
  // Ctrl+Q closes the window as its close box does, ending Brisolt with status 0.
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  connect(quit, &QShortcut::activated, this, &QWidget::close);
  // Button1 leads the designed tab order; the chain after it is the designed order.
  FocusFirstEnabled(this, Button1);
}

void TForm1::NameControls() {
  Name(MainMenu1, tr("Menu bar"));
  Name(Button3, {}, tr("List the .aqd files of the working directory"));
  // The caption's arrow would be read out character by character.
  Name(Button1, tr("Convert"), tr("Convert the listed files into the output file"));
  Name(Edit1, tr("Output file name"), tr("The file that Convert writes, in the working directory"));
  Name(Memo1, tr("Number of .aqd files"));
  Name(CheckBox1, {}, tr("Widen the window to show the result lines"));
  // The status is read out as the label's own text, which changes with each run.
  Name(Label1, {}, tr("Status: whether files failed the first-record check"));
  Name(ListBox1, tr("File list"), tr("The .aqd files to convert"));
  // The description lists why each file failed, once a run has filled the pane.
  Name(Memo3, tr("Files that failed the check"), ErrorListReasons::Description());
  Name(Button2, {}, tr("End Brisolt at once with exit status 1"));
  Name(Memo2, tr("Results"), tr("The converted record lines"));
  Name(Image1, tr("Open the home page"));
  AnnounceToggleAsClick(CheckBox1);
}

}  // namespace brisolt
