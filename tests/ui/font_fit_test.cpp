// The designed fonts with only one of the families that the package's font dependency allows
// installed (FONT_DIR, the test's argument; fontconfig sees no other font): the designed
// families resolve to FAMILY, and every control's text fits its designed box.
// font_fit_test FONT_DIR FAMILY
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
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

// Room for text in a control, less its frame and margins as the style draws them.
int TextRoom(const QWidget& control, int margins) { return control.width() - 2 * margins; }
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

void FontFitTest::mainWindowTextsFit() {
  RecordingShell shell;
  RecordingErrorBox errorBox;
  brisolt::TForm1 form(shell, errorBox);
  const int buttonMargin = form.style()->pixelMetric(QStyle::PM_ButtonMargin);
  for (QPushButton* button : {form.Button3, form.Button1, form.Button2}) {
    QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <=
                 TextRoom(*button, buttonMargin),
             qPrintable(button->text() + " is cut"));
  }
  QVERIFY2(form.CheckBox1->sizeHint().width() <= form.CheckBox1->width(), "Show results is cut");
  // A line edit keeps its frame and two pixels each side.
  const int frame = form.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  QVERIFY2(form.Edit1->fontMetrics().horizontalAdvance(form.Edit1->text()) <=
               TextRoom(*form.Edit1, frame + 2),
           qPrintable(form.Edit1->text() + " is cut"));
}

void FontFitTest::aboutDialogTextsFit() {
  RecordingShell shell;
  brisolt::TForm2 dialog(shell, nullptr);
  // Labels grow to their text, so none is cut, and none runs under the OK button; the
  // designed caption fits its designed box. Our texts (the notice, the names, the two
  // addresses) are up to 44 pixels wider than theirs and take the room beside them.
  QCOMPARE(dialog.Label8->size(), QSize(65, 15));
  for (QLabel* label : std::initializer_list<QLabel*>{dialog.Label1, dialog.Label2,
                                                      dialog.Label3, dialog.Label4}) {
    QVERIFY2(label->width() >= label->sizeHint().width() &&
                 label->height() >= label->sizeHint().height(),
             qPrintable(label->objectName() + " is cut"));
    QVERIFY2(!label->geometry().intersects(dialog.Button1->geometry()),
             qPrintable(label->objectName() + " runs under the OK button"));
  }
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  family = QString::fromUtf8(argv[2]);
  // A fontconfig of one font folder, so that nothing else can answer.
  QTemporaryDir config;
  QFile file(config.filePath("fonts.conf"));
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>"
             "<dir>" + QByteArray(argv[1]) + "</dir><cachedir>" + QFile::encodeName(config.path()) +
             "/cache</cachedir></fontconfig>\n");
  file.close();
  qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
  QApplication application(argc, argv);
  FontFitTest test;
  char* testArguments[] = {argv[0]};
  return QTest::qExec(&test, 1, testArguments);
}

#include "font_fit_test.moc"
