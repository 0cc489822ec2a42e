/*
 * Drives the main window with mouse clicks, key presses and drag-free fixtures, and checks its
 * controls, its fixed narrow and wide layouts, file listing, conversion, error boxes and the
 * logo's shell request. Each slot builds its own ShownForm (windowAtStart starts the program
 * through StartBrisolt instead) and, where files matter, a ScratchDirectory whose files it writes
 * first. Data-driven slots pair a _data method that fills rows with a body that fetches them.
 * Helpers reduce widgets to plain values: text, list items, results-pane rows and counts of drawn
 * pixels. Expected results are written as byte lines, and Decoded turns them into what the pane
 * should show.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QtTest>

#include "tests/ui/recorders.h"
#include "tests/ui/scratch_directory.h"
#include "ui/clickable_label.h"
#include "ui/product.h"
#include "ui/results_pane.h"
#include "ui/start_up.h"

using brisolt::TForm1;

namespace {

// The area below the menu bar, as designed; the window manager's frame comes around it.
const QSize kNarrow(312, 283);
// Only the width differs between the two layouts, 312 against 687, a strip of 375 pixels that
// holds the results pane and the logo; the height stays 283.
const QSize kWide(687, 283);

// Checks that the central widget starts on the row just under the menu bar and ends on the
// window's last row, so its size is the whole client area; either mismatch aborts the whole run
// with qFatal instead of failing one test.
QSize ClientSize(const TForm1& form) {
  const QRect client = form.centralWidget()->geometry();
  if (client.top() != form.menuBar()->geometry().bottom() + 1) qFatal("client not below the menu");
  if (client.bottom() != form.height() - 1) qFatal("client does not reach the bottom");
  return client.size();
}

// The main window with recorders for the shell and the error box, shown and active.
QString TextOf(const QWidget* widget) {
  // Picks the text by the widget's type: buttons first, then line edits, plain-text memos, labels
  // and lists. A list gives its items joined by newlines, and any other widget, such as the image,
  // gives an empty string, which the controlsAtStart rows expect for it.
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) return memo->toPlainText();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* list = qobject_cast<const QListWidget*>(widget)) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items.join(QLatin1Char('\n'));
  }
  return {};
}

// Unlike TextOf, keeps the items apart, so a single empty entry compares as a list of one empty
// string.
QStringList ListItems(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Pixels of the file list other than its background below its first row, where the hint
// goes and a list of one entry shows nothing.
int MarkedBelowFirstRow(QListWidget* list) {
  // Grabs the viewport as drawn and counts each pixel from row 14 down whose colour differs from
  // the Base palette colour. A row is 13 pixels high (showFilesAndConvert checks this), so a lone
  // entry leaves zero and anything drawn lower, such as the hint, makes the count positive.
  const QImage image = list->viewport()->grab().toImage();
  const QColor background = list->palette().color(QPalette::Base);
  int marked = 0;
  for (int y = 14; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) marked += image.pixelColor(x, y) != background;
  }
  return marked;
}

// Reads Memo2 through its model, column 0 of each row in the display role, so it gives the text as
// the pane shows it rather than the bytes written to the output.
QStringList ShownResults(const TForm1& form) {
  QStringList lines;
  const QAbstractItemModel* model = form.Memo2->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    lines << model->data(model->index(row, 0)).toString();
  }
  return lines;
}

// The lines as the pane shows them: UTF-8, or Windows-1250 where a line is not valid UTF-8.
QStringList Decoded(const QByteArrayList& lines) {
  QStringList decoded;
  for (const QByteArray& line : lines) {
    // A fresh decoder for each line keeps one line's error state from affecting the next; a line
    // with any invalid UTF-8 is decoded again as a whole as Windows-1250.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(line);
    decoded << (utf8.hasError() ? QStringDecoder("windows-1250").decode(line) : text);
  }
  return decoded;
}

void WriteFiles(const ScratchDirectory& directory, const QStringList& names,
                const QByteArrayList& contents) {
  // Pairs names with contents by index, so contents must hold at least as many entries as names.
  for (qsizetype i = 0; i < names.size(); ++i) directory.Write(names[i], contents[i]);
}

const QByteArray kAb01 =
    "\"ab\",f2,f3,\"f4\",f5,f6,f7,f8,f9,f10\r\n\"ab\",x,y,\"z\",1,2,3,4,5,N/A\r\n";
// Traced from kAb01: field 1 is upper-cased, D follows, then fields 4, 7, 8, 9, 3 and 10. So
// "ab",x,y,"z",1,2,3,4,5,N/A gives AB,D,Z,3,4,5,Y,0, with N/A turned into 0.
const QByteArrayList kAb01Results = {"AB,D,F4,F7,F8,F9,F3,F10", "AB,D,Z,3,4,5,Y,0"};

}  // namespace

// Each private slot is a test run in declaration order, and a slot ending in _data supplies the
// rows for the slot of the same name.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAtStart_data();
  void controlsAtStart();
  void windowAtStart();
  void layoutRule();
  void showFilesAndConvert_data();
  void showFilesAndConvert();
  void commandFailures_data();
  void commandFailures();
  void listingNothingKeepsEarlierListing();
  void emptyFileListShowsAHint();
  void resultsPaneCopiesSelectedLines();
  void logoOpensHomePage();
};

// Positions are in client-area coordinates. Button1 and Edit1 start disabled. Memo2 and Image1
// start hidden and lie in the strip that only the wide layout holds: Memo2 ends at x 681 and
// Image1 at 680, both inside 687.
void MainWindowTest::controlsAtStart_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QPoint>("position");
  QTest::addColumn<QSize>("size");  // invalid: sized to its text
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("hidden");
  QTest::addColumn<QString>("text");

  QTest::newRow("Button3") << "Button3" << QPoint(8, 8) << QSize(105, 25) << true << false
                           << "Show files";
  QTest::newRow("Button1") << "Button1" << QPoint(120, 8) << QSize(97, 25) << false << false
                           << "Convert --->";
  QTest::newRow("Edit1") << "Edit1" << QPoint(224, 8) << QSize(65, 24) << false << false
                         << "output.txt";
  QTest::newRow("Memo1") << "Memo1" << QPoint(8, 40) << QSize(105, 25) << true << false << "";
  QTest::newRow("CheckBox1") << "CheckBox1" << QPoint(120, 40) << QSize(97, 25) << true << false
                             << "Show results";
  // Label1 has no fixed size because it is sized to its text, which showFilesAndConvert checks
  // against its size hint.
  QTest::newRow("Label1") << "Label1" << QPoint(123, 69) << QSize() << true << false << "";
  QTest::newRow("ListBox1") << "ListBox1" << QPoint(8, 72) << QSize(105, 201) << true << false
                            << "";
  QTest::newRow("Memo3") << "Memo3" << QPoint(120, 88) << QSize(121, 153) << true << false << "";
  QTest::newRow("Button2") << "Button2" << QPoint(152, 248) << QSize(89, 25) << true << false
                           << "Exit";
  QTest::newRow("Memo2") << "Memo2" << QPoint(304, 64) << QSize(377, 209) << true << true << "";
  QTest::newRow("Image1") << "Image1" << QPoint(520, 0) << QSize(160, 50) << true << true << "";
}

void MainWindowTest::controlsAtStart() {
  QFETCH(QString, name);
  QFETCH(QPoint, position);
  QFETCH(QSize, size);
  QFETCH(bool, enabled);
  QFETCH(bool, hidden);
  QFETCH(QString, text);

  // Each row gets a fresh shown window, so no earlier row's clicks change the layout.
  ShownForm shown;
  auto* control = shown.form.findChild<QWidget*>(name);
  QVERIFY(control);
  // Every control must sit directly on the central widget, so its position is relative to the
  // client area that ClientSize measures.
  QCOMPARE(control->parentWidget(), shown.form.centralWidget());
  QCOMPARE(control->pos(), position);
  // An invalid size in the row skips the size check.
  if (size.isValid()) QCOMPARE(control->size(), size);
  QCOMPARE(control->isEnabled(), enabled);
  QCOMPARE(control->isHidden(), hidden);
  QCOMPARE(TextOf(control), text);
}

void MainWindowTest::windowAtStart() {
  RecordingShell shell;
  RecordingErrorBox errorBox;
  // Starts through StartBrisolt rather than ShownForm so that the application name it sets can be
  // checked; the form is reached through the returned handle.
  const auto started = brisolt::StartBrisolt(shell, errorBox);
  TForm1& form = *started;
  QVERIFY(QTest::qWaitForWindowActive(&form));

  QCOMPARE(QGuiApplication::applicationName(), QString("Brisolt"));
  QCOMPARE(form.windowTitle(), QString("Velnox Brisolt ver. 1.05 beta"));
  QCOMPARE(ClientSize(form), kNarrow);
  // Equal minimum and maximum sizes fix the window's size, and the title bar offers minimize and
  // close but no maximize.
  QCOMPARE(form.minimumSize(), form.maximumSize());
  QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
  QCOMPARE(form.font().family(), QString("MS Sans Serif"));
  QCOMPARE(form.font().pixelSize(), 11);
  // Edit1 and Memo1 use the same family as the form, but at 13 pixels against the form's 11.
  for (QWidget* bigger : {static_cast<QWidget*>(form.Edit1), static_cast<QWidget*>(form.Memo1)}) {
    QCOMPARE(bigger->font().family(), QString("MS Sans Serif"));
    QCOMPARE(bigger->font().pixelSize(), 13);
  }

  // The About item sits on the menu bar itself and runs its command without a drop-down.
  QCOMPARE(form.MainMenu1->actions(), QList<QAction*>{form.About1});
  QCOMPARE(form.About1->text(), QString("About"));
  QVERIFY(!form.About1->menu());

  QVERIFY(!form.CheckBox1->isChecked());
  for (QPlainTextEdit* memo : {form.Memo1, form.Memo3}) QVERIFY(memo->isReadOnly());
  QCOMPARE(form.Memo3->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(form.Memo3->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(form.Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(form.Memo2->editTriggers(), QAbstractItemView::NoEditTriggers);
  QVERIFY(!form.Memo2->wordWrap());

  // The logo must be a colour image of exactly the widget's 160 by 50 size, neither grey nor in an
  // indexed or one-bit format, and must show a pointing hand.
  const QImage logo = form.Image1->pixmap().toImage();
  QCOMPARE(logo.size(), QSize(160, 50));
  QVERIFY(!logo.isGrayscale());
  QVERIFY(logo.format() != QImage::Format_Indexed8 && logo.format() != QImage::Format_Mono);
  QCOMPARE(form.Image1->cursor().shape(), Qt::PointingHandCursor);
}

void MainWindowTest::layoutRule() {
  ShownForm shown;
  TForm1& form = shown.form;
  QCOMPARE(ClientSize(form), kNarrow);
  // Kept to prove that widening grows the window to the right without moving its frame.
  const QPoint leftEdge = form.frameGeometry().topLeft();

  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QVERIFY(form.CheckBox1->isChecked());
  QCOMPARE(ClientSize(form), kWide);
  QCOMPARE(form.frameGeometry().topLeft(), leftEdge);
  QVERIFY(form.Memo2->isVisible());
  QVERIFY(form.Image1->isVisible());

  // A second click returns to the narrow layout and hides the pane and the logo again.
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QCOMPARE(ClientSize(form), kNarrow);
  QVERIFY(!form.Memo2->isVisible());
  QVERIFY(!form.Image1->isVisible());

  // Ticked without a click, the box takes effect when the window is next activated.
  form.CheckBox1->setChecked(true);
  // Setting the state in code changes nothing at once, nor when another window takes the focus;
  // the resize comes only when the form itself is activated again.
  QCOMPARE(ClientSize(form), kNarrow);
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QCOMPARE(ClientSize(form), kNarrow);
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QCOMPARE(ClientSize(form), kWide);
  QVERIFY(form.Memo2->isVisible());
}

void MainWindowTest::showFilesAndConvert_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QByteArrayList>("contents");
  QTest::addColumn<QString>("outputName");
  QTest::addColumn<QStringList>("listed");
  QTest::addColumn<QByteArrayList>("results");
  QTest::addColumn<QString>("errors");
  QTest::addColumn<QString>("status");

  // Files are listed upper-cased and sorted, whatever order they were written in. Only x.aqd,
  // whose record starts with zz, is named in the errors pane. The results hold AB01's two lines,
  // then only the second record of CD02.
  QTest::newRow("one file of three fails the check")
      << QStringList{"x.aqd", "Cd02.AQD", "ab01.aqd"}
      << QByteArrayList{"\"zz\",1,2,\"3\",4,5,6,7,8,9\r\n",
                        "\"cd\",N/A,N/A,\"q\",1,2,3,4,5,6\r\n\"cd\",a,b,\"c\",d,e,f,g,h,i\r\n",
                        kAb01}
      << "output.txt" << QStringList{"AB01.AQD", "CD02.AQD", "X.AQD"}
      << (kAb01Results + QByteArrayList{"CD,D,C,F,G,H,B,I"}) << "X.AQD"
      << "Errors in 1 files";
  // A file whose records start with ac then ab, and an empty file, both fail. No line of ab01.aqd
  // is kept even though its second record starts with ab, so the output written is empty and both
  // names fill the errors pane.
  QTest::newRow("every file fails")
      << QStringList{"ab01.aqd", "cd02.aqd"} << QByteArrayList{"\"ac\",1\r\n\"ab\",2\r\n", ""}
      << "output.txt" << QStringList{"AB01.AQD", "CD02.AQD"} << QByteArrayList{}
      << "AB01.AQD\nCD02.AQD"
      << "Errors in 2 files";
  // The output name typed in Edit1 names the file written. In the record only the ASCII letters
  // change case, and the multi-byte sequence is kept as it is.
  QTest::newRow("UTF-8 text and an output name typed in the field")
      << QStringList{"ef01.aqd"}
      << QByteArrayList{"\"ef\",a,b,\"Caf\xC3\xA9\",d,e,f,g,h,i\r\n\"ef\",1,2,\"x\",4,5,6,7,8,9\r\n"}
      << QString::fromUtf8("r\xC3\xA9sultats.txt") << QStringList{"EF01.AQD"}
      << QByteArrayList{"EF,D,CAF\xC3\xA9,F,G,H,B,I", "EF,D,X,6,7,8,2,9"} << ""
      << "No errors found";
  // The output holds the library's bytes, not what the pane shows of them.
  QTest::newRow("a byte that is no UTF-8")
      << QStringList{"gh01.aqd"}
      << QByteArrayList{"\"gh\",a,b,\"Caf\xE9\",d,e,f,g,h,i\r\n\"gh\",1,2,\"x\",4,5,6,7,8,9\r\n"}
      << "output.txt" << QStringList{"GH01.AQD"}
      << QByteArrayList{"GH,D,CAF\xE9,F,G,H,B,I", "GH,D,X,6,7,8,2,9"} << ""
      << "No errors found";
}

void MainWindowTest::showFilesAndConvert() {
  QFETCH(QStringList, names);
  QFETCH(QByteArrayList, contents);
  QFETCH(QString, outputName);
  QFETCH(QStringList, listed);
  QFETCH(QByteArrayList, results);
  QFETCH(QString, errors);
  QFETCH(QString, status);

  ScratchDirectory directory;
  WriteFiles(directory, names, contents);
  ShownForm shown;
  TForm1& form = shown.form;

  QTest::mouseClick(form.Button3, Qt::LeftButton);
  QCOMPARE(ListItems(form.ListBox1), listed);
  // Each list row is 13 pixels high, the height MarkedBelowFirstRow relies on.
  QCOMPARE(form.ListBox1->sizeHintForRow(0), 13);
  // Memo1 reports the number of listed files, for example 3 ".aqd" files for the first row.
  QCOMPARE(form.Memo1->toPlainText(), QString("%1 \".aqd\" files").arg(listed.size()));
  QVERIFY(form.Button1->isEnabled());
  QVERIFY(form.Edit1->isEnabled());

  form.Edit1->setText(outputName);
  ClickConvert(form);

  // Any error box fails the test with its own text, so an unexpected failure names its cause.
  for (const ErrorBoxShowing& box : shown.errorBox.shown) QFAIL(qPrintable(box.text));
  // After a conversion Memo1 is empty again.
  QCOMPARE(form.Memo1->toPlainText(), QString());
  QCOMPARE(ShownResults(form), Decoded(results));
  QCOMPARE(form.Memo3->toPlainText(), errors);
  QCOMPARE(form.Label1->text(), status);
  // Label1 must resize to fit each new status text.
  QCOMPARE(form.Label1->size(), form.Label1->sizeHint());
  QByteArray expectedOutput;
  // The output holds each expected line followed by CR LF; with no lines, as in "every file
  // fails", it must still exist and be empty.
  for (const QByteArray& line : results) expectedOutput += line + "\r\n";
  QVERIFY(directory.Holds(outputName));
  QCOMPARE(directory.Read(outputName), expectedOutput);

  // Hidden during the run, the pane shows the results once widened.
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QVERIFY(form.Memo2->isVisible());
  QCOMPARE(ShownResults(form).size(), results.size());
}

void MainWindowTest::commandFailures_data() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QByteArrayList>("contents");
  QTest::addColumn<QStringList>("directories");
  QTest::addColumn<QString>("outputName");  // empty: Show files only
  QTest::addColumn<QString>("message");     // %1: the directory
  QTest::addColumn<QString>("choice");      // the button beside OK
  QTest::addColumn<QByteArrayList>("resultsKept");

  // A listing that fails offers another folder.
  QTest::newRow("no .aqd file") << QStringList{"notes.txt"} << QByteArrayList{"x\r\n"}
                                << QStringList{} << ""
                                << "In Brisolt`s directory \"%1\" there are no \".aqd\" files."
                                << "Choose Folder\u2026" << QByteArrayList{};
  // A folder named like an .aqd file is listed beside ab01.aqd. Convert fails when reading it,
  // after ab01.aqd's lines have reached the pane, and no output.txt is left.
  QTest::newRow("a listed entry is a directory")
      << QStringList{"ab01.aqd"} << QByteArrayList{kAb01} << QStringList{"cd02.aqd"} << "output.txt"
      << "Cannot read \"cd02.aqd\": Is a directory." << "" << kAb01Results;
  // Writing to /dev/full fails for lack of space, yet the converted lines stay in the pane.
  QTest::newRow("the disk is full")
      << QStringList{"ab01.aqd"} << QByteArrayList{kAb01} << QStringList{} << "/dev/full"
      << "Cannot write \"/dev/full\": No space left on device." << "" << kAb01Results;
}

void MainWindowTest::commandFailures() {
  QFETCH(QStringList, names);
  QFETCH(QByteArrayList, contents);
  QFETCH(QStringList, directories);
  QFETCH(QString, outputName);
  QFETCH(QString, message);
  QFETCH(QString, choice);
  QFETCH(QByteArrayList, resultsKept);

  ScratchDirectory directory;
  WriteFiles(directory, names, contents);
  for (const QString& name : directories) directory.MakeDirectory(name);
  ShownForm shown;
  TForm1& form = shown.form;

  QTest::mouseClick(form.Button3, Qt::LeftButton);
  // An empty output name means the listing itself must fail, so Convert is not clicked; otherwise
  // the listing must first pass without any box.
  if (!outputName.isEmpty()) {
    QVERIFY(shown.errorBox.shown.empty());
    form.Edit1->setText(outputName);
    ClickConvert(form);
  }

  QCOMPARE(shown.errorBox.shown.size(), std::size_t{1});
  const ErrorBoxShowing& box = shown.errorBox.shown.front();
  QCOMPARE(box.caption, QString("Brisolt"));
  // In the listing row, %1 becomes the scratch directory's path.
  QCOMPARE(box.text, message.arg(directory.path()));
  QCOMPARE(box.choice, choice);
  QCOMPARE(box.owner, &form);

  // What the command did before it failed stays, and the window stays usable.
  QCOMPARE(ShownResults(form), Decoded(resultsKept));
  // Convert stays disabled after a failed listing and stays enabled after a failed conversion.
  QCOMPARE(form.Button1->isEnabled(), !outputName.isEmpty());
  QVERIFY(!directory.Holds("output.txt"));
  // Listing again proves the window is still usable: the empty folder fails a second time and adds
  // a second box, while folders holding ab01.aqd list without a new box.
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  QCOMPARE(shown.errorBox.shown.size(), std::size_t{outputName.isEmpty() ? 2u : 1u});
}

// Drawn while the list holds no real entry: at start and with the blank entry a listing that
// found nothing leaves; gone once a folder is listed.
void MainWindowTest::emptyFileListShowsAHint() {
  ScratchDirectory directory;
  ShownForm shown;
  TForm1& form = shown.form;
  QVERIFY(MarkedBelowFirstRow(form.ListBox1) > 0);
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  // Listing a folder with no .aqd file leaves a single empty entry, and the hint is still drawn
  // below it.
  QCOMPARE(ListItems(form.ListBox1), QStringList{QString()});
  QVERIFY(MarkedBelowFirstRow(form.ListBox1) > 0);
  directory.Write("ab01.aqd", kAb01);
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  QCOMPARE(ListItems(form.ListBox1), QStringList{"AB01.AQD"});
  // With a real entry, nothing is drawn below the first row.
  QCOMPARE(MarkedBelowFirstRow(form.ListBox1), 0);
}

void MainWindowTest::listingNothingKeepsEarlierListing() {
  ShownForm shown;
  TForm1& form = shown.form;
  {
    ScratchDirectory full;
    full.Write("ab01.aqd", kAb01);
    QTest::mouseClick(form.Button3, Qt::LeftButton);
  }
  // The first listing finds one file. Listing an empty folder then raises one error box and leaves
  // the single empty entry, yet Memo1 keeps the earlier count and Button1 and Edit1 stay enabled.
  ScratchDirectory empty;
  QTest::mouseClick(form.Button3, Qt::LeftButton);

  QCOMPARE(shown.errorBox.shown.size(), std::size_t{1});
  QCOMPARE(ListItems(form.ListBox1), QStringList{QString()});
  QCOMPARE(form.Memo1->toPlainText(), QString("1 \".aqd\" files"));
  QVERIFY(form.Button1->isEnabled());
  QVERIFY(form.Edit1->isEnabled());
}

void MainWindowTest::resultsPaneCopiesSelectedLines() {
  ScratchDirectory directory;
  // A third record makes three result rows, so selecting rows 0 and 2 leaves a gap the copy must
  // skip; that record gives AB,D,3,6,7,8,2,9.
  directory.Write("ab01.aqd", kAb01 + "\"ab\",1,2,\"3\",4,5,6,7,8,9\r\n");
  ShownForm shown;
  TForm1& form = shown.form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  ClickConvert(form);
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QCOMPARE(form.Memo2->model()->rowCount(), 3);

  const QAbstractItemModel* model = form.Memo2->model();
  form.Memo2->setFocus();
  QTest::mouseClick(form.Memo2->viewport(), Qt::LeftButton, {},
                    form.Memo2->visualRect(model->index(0, 0)).center());
  QTest::mouseClick(form.Memo2->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    form.Memo2->visualRect(model->index(2, 0)).center());
  // Clearing first keeps earlier clipboard text from passing the check.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(form.windowHandle(), Qt::Key_C, Qt::ControlModifier);
  // Ctrl+C copies the selected rows in row order, each followed by a newline.
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QString("AB,D,F4,F7,F8,F9,F3,F10\nAB,D,3,6,7,8,2,9\n"));

  // Ctrl+A selects all three rows, so the next copy holds every line.
  QTest::keyClick(form.windowHandle(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form.windowHandle(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QString("AB,D,F4,F7,F8,F9,F3,F10\nAB,D,Z,3,4,5,Y,0\nAB,D,3,6,7,8,2,9\n"));
}

void MainWindowTest::logoOpensHomePage() {
  ShownForm shown;
  TForm1& form = shown.form;
  // The logo is hidden in the narrow layout, so the window is widened before the logo is clicked.
  QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QTest::mouseClick(form.Image1, Qt::LeftButton);

  // Exactly one shell request is expected: an open of the product's home page, owned by the form
  // and asking for a maximized window.
  QCOMPARE(shown.shell.requests.size(), std::size_t{1});
  const ShellRequest& request = shown.shell.requests.front();
  QCOMPARE(request.operation, QString("open"));
  QCOMPARE(request.address, QString::fromUtf8(brisolt::product::kHomePage));
  QCOMPARE(request.owner, &form);
  QVERIFY(request.showMaximized);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
