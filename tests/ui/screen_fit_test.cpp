// Show results on a real X server under a window manager (run by openbox_session.sh): the
// widened window stays wholly on its screen, its left edge moved only where the right edge
// would run off, and narrowed it goes back where it stood. With BRISOLT_SCREENSHOTS=DIR it
// saves the screen with the widened window at the right edge.
#include "ui/screen_fit.h"

#include <QCheckBox>
#include <QProcess>
#include <QScreen>
#include <QtTest>
#include <optional>

#include "tests/ui/frame_extents.h"
#include "tests/ui/recorders.h"

using brisolt::LeftShiftOntoScreen;

namespace {

// The window with the frame the window manager drew, in the window's own pixels.
QRect Frame(const QWidget& window) {
  const QMargins device = FrameExtents(window);
  const qreal ratio = window.devicePixelRatioF();
  return window.geometry().marginsAdded(
      QMargins(qRound(device.left() / ratio), qRound(device.top() / ratio),
               qRound(device.right() / ratio), qRound(device.bottom() / ratio)));
}

// Waits until the window manager has stopped moving and sizing window.
void WaitUntilSettled(const QWidget& window) {
  QRect before;
  for (int wait = 0; wait < 5000 && Frame(window) != before; wait += 150) {
    before = Frame(window);
    QTest::qWait(150);
  }
}

void Tick(brisolt::TForm1& form, bool wide) {
  if (form.CheckBox1->isChecked() != wide) QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
  QTRY_COMPARE(form.centralWidget()->width(), wide ? 687 : 312);
  WaitUntilSettled(form);
}

QString Describe(QRect rect) {
  return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

}  // namespace

class ScreenFitTest : public QObject {
  Q_OBJECT

 private slots:
  void leftShift_data();
  void leftShift();
  void widenedOnScreen_data();
  void widenedOnScreen();
  void movedWhileWideStaysPut();
};

void ScreenFitTest::leftShift_data() {
  QTest::addColumn<QRect>("frame");
  QTest::addColumn<int>("shift");
  QTest::newRow("inside") << QRect(100, 50, 700, 330) << 0;
  QTest::newRow("touching the right edge") << QRect(1220, 50, 700, 330) << 0;
  QTest::newRow("one pixel over") << QRect(1221, 50, 700, 330) << 1;
  QTest::newRow("half off") << QRect(1570, 50, 700, 330) << 350;
  QTest::newRow("off the left edge too: left edge to the screen's")
      << QRect(-30, 50, 2000, 330) << 0;
  QTest::newRow("wider than the screen") << QRect(300, 50, 2000, 330) << 300;
}

void ScreenFitTest::leftShift() {
  QFETCH(QRect, frame);
  QFETCH(int, shift);
  QCOMPARE(LeftShiftOntoScreen(frame, QRect(0, 0, 1920, 1080)), shift);
}

void ScreenFitTest::widenedOnScreen_data() {
  // From the narrow frame's right edge to the screen's; none: near the screen's left edge.
  QTest::addColumn<std::optional<int>>("rightGap");
  QTest::newRow("far from the right edge: the left edge stays") << std::optional<int>();
  QTest::newRow("near the right edge") << std::optional<int>(40);
  QTest::newRow("at the right edge") << std::optional<int>(0);
  QTest::newRow("partly off the right edge") << std::optional<int>(-150);
}

void ScreenFitTest::widenedOnScreen() {
  QFETCH(std::optional<int>, rightGap);
  ShownForm shown;
  brisolt::TForm1& form = shown.form;
  WaitUntilSettled(form);
  const QRect screen = form.screen()->availableGeometry();
  const int right =
      rightGap ? screen.right() - *rightGap : screen.left() + 20 + Frame(form).width();
  form.move(right - Frame(form).width() + 1, screen.top() + 200);
  WaitUntilSettled(form);
  const QPoint narrowAt = form.pos();
  const QRect narrow = Frame(form);
  QCOMPARE(narrow.right(), right);

  Tick(form, true);
  const QRect wide = Frame(form);
  QVERIFY2(screen.contains(wide),
           qPrintable(Describe(wide) + " is not inside " + Describe(screen)));
  const int overflow = narrow.left() + wide.width() - 1 - screen.right();
  QCOMPARE(wide.left(), overflow > 0 ? narrow.left() - overflow : narrow.left());
  QCOMPARE(wide.top(), narrow.top());
  if (rightGap == 40 && form.devicePixelRatioF() == 1.0 &&
      !qEnvironmentVariableIsEmpty("BRISOLT_SCREENSHOTS")) {
    QTest::qWait(300);
    QProcess::execute(
        "import",
        {"-window", "root",
         QDir(qEnvironmentVariable("BRISOLT_SCREENSHOTS")).filePath("wide_at_right_edge.png")});
  }

  Tick(form, false);
  QCOMPARE(form.pos(), narrowAt);
  QCOMPARE(Frame(form), narrow);
}

// A window the user moved while it was wide stays where the user put it.
void ScreenFitTest::movedWhileWideStaysPut() {
  ShownForm shown;
  brisolt::TForm1& form = shown.form;
  WaitUntilSettled(form);
  const QRect screen = form.screen()->availableGeometry();
  form.move(screen.right() - Frame(form).width() - 10, screen.top() + 200);
  WaitUntilSettled(form);
  Tick(form, true);
  form.move(screen.left() + 100, screen.top() + 300);
  WaitUntilSettled(form);
  const QPoint movedTo = form.pos();
  Tick(form, false);
  QCOMPARE(form.pos(), movedTo);
}

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
