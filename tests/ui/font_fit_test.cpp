// The designed fonts with only one of the families that the package's font dependency allows
// installed (FONT_DIR, the test's argument; fontconfig sees no other font): the designed
// families resolve to FAMILY, and every control's text fits its designed box.
// font_fit_test FONT_DIR FAMILY
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/ui/recorders.h"
#include "ui/about_dialog.h"
#include "ui/clickable_label.h"
#include "ui/design_font.h"

namespace {
QString family;

// "NAME: TEXT needs N pixels of ROOM": the failure says by how much.
QByteArray Cut(const QWidget& control, const QString& text, int needed, int room) {
  return QStringLiteral("%1: \"%2\" needs %3 pixels of %4")
      .arg(control.objectName(), text)
      .arg(needed)
      .arg(room)
      .toUtf8();
}

// A push button's caption within the button, less the style's margins.
void CheckButton(const QPushButton& button) {
  const int room = button.width() - 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin);
  const int needed = button.fontMetrics().horizontalAdvance(button.text());
  QVERIFY2(needed <= room, Cut(button, button.text(), needed, room));
}

// A line edit's text within its frame and the two pixels it keeps each side.
void CheckLineEdit(const QLineEdit& edit) {
  const int room = edit.width() - 2 * (edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2);
  const int needed = edit.fontMetrics().horizontalAdvance(edit.text());
  QVERIFY2(needed <= room, Cut(edit, edit.text(), needed, room));
}

// A label in its designed box, which it would otherwise grow beyond.
void CheckLabel(const QLabel& label, QSize designed) {
  const QSize needed = label.sizeHint();
  QVERIFY2(needed.width() <= designed.width(),
           Cut(label, label.text(), needed.width(), designed.width()));
  QVERIFY2(needed.height() <= designed.height(),
           Cut(label, label.text(), needed.height(), designed.height()) + " high");
  QCOMPARE(label.size(), designed);
}
}  // namespace

class FontFitTest : public QObject {
  Q_OBJECT

 private slots:
  void designedFamiliesResolve_data();
  void designedFamiliesResolve();
  void mainWindowTextsFit();
  void aboutDialogTextsFit();
};

void FontFitTest::designedFamiliesResolve_data() {
  QTest::addColumn<QString>("designed");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<bool>("bold");
  QTest::newRow("MS Sans Serif 11") << "MS Sans Serif" << 11 << false;
  QTest::newRow("MS Sans Serif 13") << "MS Sans Serif" << 13 << false;
  QTest::newRow("Tahoma 13 bold") << "Tahoma" << 13 << true;
  QTest::newRow("Arial 12") << "Arial" << 12 << false;
  QTest::newRow("Arial 13") << "Arial" << 13 << false;
}

void FontFitTest::designedFamiliesResolve() {
  QFETCH(QString, designed);
  QFETCH(int, pixels);
  QFETCH(bool, bold);
  const QFontInfo resolved(brisolt::DesignFont(designed.toLatin1().constData(), pixels, bold));
  QCOMPARE(resolved.family(), family);
  QCOMPARE(resolved.pixelSize(), pixels);
}

// Every control with a text of its own: the buttons, the check box, the output name, the
// count display at its widest likely count, and the status text beside the error list.
void FontFitTest::mainWindowTextsFit() {
  RecordingShell shell;
  RecordingErrorBox errorBox;
  brisolt::TForm1 form(shell, errorBox);
  for (QPushButton* button : {form.Button3, form.Button1, form.Button2}) CheckButton(*button);
  QVERIFY2(form.CheckBox1->sizeHint().width() <= form.CheckBox1->width(),
           Cut(*form.CheckBox1, form.CheckBox1->text(), form.CheckBox1->sizeHint().width(),
               form.CheckBox1->width()));
  CheckLineEdit(*form.Edit1);

  const QString count = QStringLiteral("9999 \".aqd\" files");
  const int countRoom = form.Memo1->viewport()->width() -
                        2 * static_cast<int>(form.Memo1->document()->documentMargin());
  const int countNeeded = form.Memo1->fontMetrics().horizontalAdvance(count);
  QVERIFY2(countNeeded <= countRoom, Cut(*form.Memo1, count, countNeeded, countRoom));
}

// Every label of the About dialog fits its designed box, so that none grows over another or
// runs under OK, and OK its caption.
void FontFitTest::aboutDialogTextsFit() {
  RecordingShell shell;
  brisolt::TForm2 dialog(shell, nullptr);
  CheckLabel(*dialog.Label1, QSize(128, 16));
  CheckLabel(*dialog.Label2, QSize(122, 16));
  CheckLabel(*dialog.Label8, QSize(65, 15));
  CheckLabel(*dialog.Label3, QSize(105, 15));
  CheckLabel(*dialog.Label4, QSize(108, 16));
  CheckButton(*dialog.Button1);
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  family = QString::fromUtf8(argv[2]);
  // A fontconfig of one font folder, so that nothing else can answer.
  QTemporaryDir config;
  QFile file(config.filePath("fonts.conf"));
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>"
      "<dir>" +
      QByteArray(argv[1]) + "</dir><cachedir>" + QFile::encodeName(config.path()) +
      "/cache</cachedir></fontconfig>\n");
  file.close();
  qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
  QApplication application(argc, argv);
  FontFitTest test;
  char* testArguments[] = {argv[0]};
  return QTest::qExec(&test, 1, testArguments);
}

#include "font_fit_test.moc"
