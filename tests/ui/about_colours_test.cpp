// The About dialog's coloured texts on a light and on a dark palette.
#include <QLabel>
#include <QtTest>

#include "tests/ui/recorders.h"
#include "ui/about_dialog.h"
#include "ui/clickable_label.h"
#include "ui/text_colours.h"

using brisolt::ContrastRatio;
using brisolt::ReadableTextColour;
using brisolt::TForm2;

namespace {

// The colours the About dialog's labels are designed in: Label1 red, Label2 navy, Label3 and
// Label4 blue, as dialogOnBothPalettes checks.
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kBlue(0x00, 0x00, 0xFF);

// A copy of the application palette with only the window and its text changed.
QPalette WithWindow(const QColor& window, const QColor& text) {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  return palette;
}

}  // namespace

class AboutColoursTest : public QObject {
  Q_OBJECT

 private slots:
  void contrastRatio();
  void designedColoursOnLight_data();
  void designedColoursOnLight();
  void lighterSameHueOnDark_data();
  void lighterSameHueOnDark();
  void dialogOnBothPalettes_data();
  void dialogOnBothPalettes();
};

void AboutColoursTest::contrastRatio() {
  // The two ends of the contrast scale: 21 for black on white, 1 for one colour on itself.
  QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
  QCOMPARE(ContrastRatio(Qt::white, Qt::white), 1.0);
  // Designed red on the light grey of a dialog: readable enough for the design, not 4.5.
  QVERIFY(qAbs(ContrastRatio(kRed, QColor(0xEF, 0xEF, 0xEF)) - 3.48) < 0.01);
}

void AboutColoursTest::designedColoursOnLight_data() {
  QTest::addColumn<QColor>("background");
  QTest::newRow("Fusion light grey") << QColor(0xEF, 0xEF, 0xEF);
  QTest::newRow("clBtnFace") << QColor(0xF0, 0xF0, 0xF0);
  QTest::newRow("white") << QColor(Qt::white);
  // A grey of 0x80 still counts as light; with the 0x75 row below, this places the switch between
  // them.
  QTest::newRow("mid grey, still light") << QColor(0x80, 0x80, 0x80);
}

// On a light background the designed colour comes back unchanged, even below 4.5, as red's 3.48 in
// contrastRatio shows.
void AboutColoursTest::designedColoursOnLight() {
  QFETCH(QColor, background);
  for (const QColor& designed : {kRed, kNavy, kBlue}) {
    QCOMPARE(ReadableTextColour(designed, background), designed);
  }
}

void AboutColoursTest::lighterSameHueOnDark_data() {
  QTest::addColumn<QColor>("background");
  QTest::newRow("Fusion dark") << QColor(0x35, 0x35, 0x35);
  QTest::newRow("Breeze dark") << QColor(0x20, 0x23, 0x26);
  QTest::newRow("black") << QColor(Qt::black);
  QTest::newRow("dark navy") << QColor(0x10, 0x10, 0x40);
  QTest::newRow("darkest grey that counts as dark") << QColor(0x75, 0x75, 0x75);
}

// On a dark background each colour must reach 4.5, be lighter, and keep its hue. It keeps its
// saturation too, unless lightening has reached white.
void AboutColoursTest::lighterSameHueOnDark() {
  QFETCH(QColor, background);
  for (const QColor& designed : {kRed, kNavy, kBlue}) {
    const QColor shown = ReadableTextColour(designed, background);
    QVERIFY2(ContrastRatio(shown, background) >= 4.5, qPrintable(shown.name()));
    QVERIFY(shown.lightnessF() > designed.lightnessF());
    QCOMPARE(shown.hslHue(), designed.hslHue());
    QVERIFY2(shown.hslSaturation() >= 250 || shown == Qt::white, qPrintable(shown.name()));
  }
}

void AboutColoursTest::dialogOnBothPalettes_data() {
  QTest::addColumn<QColor>("window");
  QTest::addColumn<QColor>("text");
  QTest::addColumn<bool>("designed");
  QTest::newRow("light") << QColor(0xEF, 0xEF, 0xEF) << QColor(Qt::black) << true;
  QTest::newRow("dark") << QColor(0x35, 0x35, 0x35) << QColor(Qt::white) << false;
}

void AboutColoursTest::dialogOnBothPalettes() {
  QFETCH(QColor, window);
  QFETCH(QColor, text);
  QFETCH(bool, designed);
  const QPalette before = QApplication::palette();
  // Set before the dialog is built, so its labels read this palette; the palette from before is
  // put back at the end.
  QApplication::setPalette(WithWindow(window, text));
  RecordingShell shell;
  TForm2 dialog(shell, nullptr);
  const std::pair<QLabel*, QColor> labels[] = {{dialog.Label1, kRed},
                                               {dialog.Label2, kNavy},
                                               {dialog.Label3, kBlue},
                                               {dialog.Label4, kBlue}};
  for (const auto& [label, colour] : labels) {
    const QColor shown = label->palette().color(QPalette::WindowText);
    const QColor behind = label->palette().color(QPalette::Window);
    // Only the text colour changes; the background stays the window colour.
    QCOMPARE(behind, window);
    if (designed) {
      QCOMPARE(shown, colour);
    } else {
      QVERIFY2(ContrastRatio(shown, behind) >= 4.5, qPrintable(label->objectName()));
      QCOMPARE(shown.hslHue(), colour.hslHue());
    }
  }
  // An uncoloured label keeps the palette's text colour on both palettes.
  QCOMPARE(dialog.Label8->palette().color(QPalette::WindowText), text);  // not coloured
  QApplication::setPalette(before);
}

QTEST_MAIN(AboutColoursTest)
#include "about_colours_test.moc"
