/*
 * Checks the About dialog (TForm2) with Qt Test. Each dialog is built on a RecordingShell, so a
 * link click is written down as a request instead of opening anything. The _data slots give rows
 * of expected geometry, text, font and link address, which the matching slots read with QFETCH.
 * Two tests open the dialog through the main window's About action and use WhenModalShown to
 * inspect and close each modal showing. They check that every showing is a new object, released
 * after closing, and that the main window's layout follows a check box change made while the
 * dialog was open.
 */
#include "ui/about_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "tests/ui/recorders.h"
#include "ui/clickable_label.h"
#include "ui/main_window.h"
#include "ui/product.h"
#include "ui/results_pane.h"

using brisolt::TForm1;
using brisolt::TForm2;

namespace {

// The exact address the e-mail label must hand to the shell; it is compared verbatim with the
// recorded request.
const QString kMailLink = "mailto:info@example.org?subject=Brisolt-questions";

}  // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that the slot of the
// same name reads with QFETCH.
class AboutDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void controls_data();
  void controls();
  void dialogWindow();
  void aboutTwiceShowsFreshDialogs();
  void layoutAfterAboutCloses_data();
  void layoutAfterAboutCloses();
  void links_data();
  void links();
};

void AboutDialogTest::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("designed");  // labels may be wider: they take their text's width
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("family");
  QTest::addColumn<int>("pixels");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<bool>("underline");
  QTest::addColumn<QColor>("colour");  // invalid: the window's text colour

  // The makers are the project's team, not people.
  QTest::newRow("Label1 maker's notice")
      << "Label1" << QRect(8, 64, 128, 16) << "(c) 2026 Velnox"
      << "Tahoma" << 13 << true << false << QColor(255, 0, 0);
  QTest::newRow("Label2 makers' names")
      << "Label2" << QRect(8, 80, 122, 16) << "Brisolt developers"
      << "Tahoma" << 13 << true << false << QColor(0, 0, 128);
  QTest::newRow("Label8 caption") << "Label8" << QRect(176, 8, 65, 15) << "Homepage:"
                                  << "Arial" << 12 << false << false << QColor();
  QTest::newRow("Label3 home page") << "Label3" << QRect(176, 24, 105, 15) << "https://example.org"
                                    << "Arial" << 12 << false << true << QColor(0, 0, 255);
  QTest::newRow("Label4 e-mail") << "Label4" << QRect(176, 40, 108, 16) << "info@example.org"
                                 << "Arial" << 13 << false << true << QColor(0, 0, 255);
}

void AboutDialogTest::controls() {
  QFETCH(QString, name);
  QFETCH(QRect, designed);
  QFETCH(QString, text);
  QFETCH(QString, family);
  QFETCH(int, pixels);
  QFETCH(bool, bold);
  QFETCH(bool, underline);
  QFETCH(QColor, colour);

  RecordingShell shell;
  // With no parent the dialog is a top-level window, and with the recording shell no link click
  // leaves the test.
  TForm2 dialog(shell, nullptr);
  auto* label = dialog.findChild<QLabel*>(name);
  QVERIFY(label);
  QCOMPARE(label->pos(), designed.topLeft());
  // Never smaller than designed, and never smaller than its text: nothing is cut.
  QCOMPARE(label->size(), designed.size().expandedTo(label->sizeHint()));
  QCOMPARE(label->text(), text);
  QCOMPARE(label->font().family(), family);
  QCOMPARE(label->font().pixelSize(), pixels);
  QCOMPARE(label->font().bold(), bold);
  QCOMPARE(label->font().underline(), underline);
  // An invalid colour in a row, as for Label8, means the label keeps the colour it inherits, so it
  // must equal the dialog's own window text colour.
  QCOMPARE(label->palette().color(QPalette::WindowText),
           colour.isValid() ? colour : dialog.palette().color(QPalette::WindowText));
}

void AboutDialogTest::dialogWindow() {
  RecordingShell shell;
  TForm2 dialog(shell, nullptr);
  dialog.show();
  // Size and focus are checked only after the window is active, since they settle once the window
  // is shown and activated.
  QVERIFY(QTest::qWaitForWindowActive(&dialog));

  QCOMPARE(dialog.windowTitle(), QString("About Brisolt"));
  QCOMPARE(dialog.size(), QSize(299, 101));  // the designed 307 x 128 less its frame
  // Differing minimum and maximum sizes mean the dialog is not pinned to one fixed size.
  QVERIFY(dialog.minimumSize() != dialog.maximumSize());
  QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
  QCOMPARE(dialog.font().family(), QString("MS Sans Serif"));
  QCOMPARE(dialog.font().pixelSize(), 11);

  QCOMPARE(dialog.Image1->geometry(), QRect(8, 8, 160, 50));
  QCOMPARE(dialog.Image1->pixmap().size(), QSize(160, 50));
  for (QLabel* link : {static_cast<QLabel*>(dialog.Image1), static_cast<QLabel*>(dialog.Label3),
                       static_cast<QLabel*>(dialog.Label4)}) {
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
  }
  QCOMPARE(dialog.Button1->geometry(), QRect(216, 64, 75, 25));
  // The texts that grow their labels stay clear of the button and inside the dialog.
  for (QLabel* label : {dialog.Label1, dialog.Label2}) {
    QVERIFY2(!label->geometry().intersects(dialog.Button1->geometry()), qPrintable(label->text()));
    QVERIFY2(dialog.rect().contains(label->geometry()), qPrintable(label->text()));
  }
  QCOMPARE(dialog.Button1->text(), QString("OK"));
  // The OK button holds the keyboard focus as soon as the dialog is shown.
  QVERIFY(dialog.Button1->hasFocus());

  QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  // The dialog is on the stack, so only hiding is checked here; release is checked in
  // aboutTwiceShowsFreshDialogs.
  QVERIFY(!dialog.isVisible());
}

void AboutDialogTest::aboutTwiceShowsFreshDialogs() {
  ShownForm shown;
  TForm1& form = shown.form;
  // A QPointer becomes null when its dialog is deleted, which is how each loop pass tells a
  // released dialog from one that lives on.
  QList<QPointer<TForm2>> dialogs;

  for (int showing = 0; showing < 2; ++showing) {
    // The callback runs while trigger() is under way, since the size check right after trigger()
    // expects its new entry.
    WhenModalShown([&](QWidget* modal) {
      // The guard closes the dialog even when a failed check returns early from the lambda, so the
      // modal showing cannot wait forever.
      const auto closeDialog = qScopeGuard([modal] { modal->close(); });
      auto* dialog = qobject_cast<TForm2*>(modal);
      // Appended before the cast is checked, so a failed cast still counts in the size check after
      // trigger().
      dialogs << dialog;
      QVERIFY(dialog);
      QVERIFY(dialog->isModal());
      QVERIFY(QTest::qWaitForWindowActive(dialog));
      QCOMPARE(dialog->size(), QSize(299, 101));
      const QPoint offCentre = dialog->frameGeometry().center() - form.frameGeometry().center();
      // Example: centres apart by (1, 1) give a Manhattan length of 2 and pass; (2, 1) gives 3 and
      // fails.
      QVERIFY2(offCentre.manhattanLength() <= 2, "not centred over the main window");
      // Nothing of one showing survives into the next.
      QCOMPARE(dialog->Label1->text(), QString::fromUtf8(brisolt::product::kMakerNotice));
      // If the second showing reused this dialog, the check just above would read this text on the
      // second pass and fail.
      dialog->Label1->setText("changed by the first showing");
    });
    form.About1->trigger();
    QCOMPARE(dialogs.size(), showing + 1);
    QVERIFY(dialogs.last());
    // Objects released with deleteLater are deleted only when DeferredDelete events are processed;
    // sending them here lets a released dialog's pointer be null by the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(dialogs.last().isNull(), "the dialog was not released");
  }
  QVERIFY(!QTest::currentTestFailed());
}

void AboutDialogTest::layoutAfterAboutCloses_data() {
  QTest::addColumn<bool>("ticked");
  QTest::addColumn<QSize>("client");
  // Only the width depends on the box: 687 when ticked, 312 when not, while the height stays 283
  // in both rows.
  QTest::newRow("ticked while the dialog was open") << true << QSize(687, 283);
  QTest::newRow("unticked while the dialog was open") << false << QSize(312, 283);
}

void AboutDialogTest::layoutAfterAboutCloses() {
  QFETCH(bool, ticked);
  QFETCH(QSize, client);

  ShownForm shown;
  TForm1& form = shown.form;
  // For the unticked row a first click widens the window, so the callback's setChecked(false) must
  // narrow it again.
  if (!ticked) QTest::mouseClick(form.CheckBox1, Qt::LeftButton);  // start wide

  WhenModalShown([&](QWidget* modal) {
    form.CheckBox1->setChecked(ticked);  // no click: only the activation applies it
    modal->close();
  });
  form.About1->trigger();

  QVERIFY(QTest::qWaitForWindowActive(&form));
  // QTRY_COMPARE polls, because the new size appears only after the main window is active again
  // and not at once.
  QTRY_COMPARE(form.centralWidget()->size(), client);
  QCOMPARE(form.Memo2->isVisible(), ticked);
  QCOMPARE(form.Image1->isVisible(), ticked);
}

void AboutDialogTest::links_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("address");
  // The logo and the home page link both must open the same home page address.
  QTest::newRow("logo") << "Image1" << QString::fromUtf8(brisolt::product::kHomePage);
  QTest::newRow("home page") << "Label3" << QString::fromUtf8(brisolt::product::kHomePage);
  QTest::newRow("e-mail") << "Label4" << kMailLink;
}

void AboutDialogTest::links() {
  QFETCH(QString, name);
  QFETCH(QString, address);

  RecordingShell shell;
  TForm2 dialog(shell, nullptr);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  auto* link = dialog.findChild<brisolt::ClickableLabel*>(name);
  QVERIFY(link);
  QTest::mouseClick(link, Qt::LeftButton);

  // One click must make exactly one shell request: an open of the row's address, owned by the
  // dialog, asking for a maximized window and leaving the dialog visible.
  QCOMPARE(shell.requests.size(), std::size_t{1});
  const ShellRequest& request = shell.requests.front();
  QCOMPARE(request.operation, QString("open"));
  QCOMPARE(request.address, address);
  QCOMPARE(request.owner, &dialog);
  QVERIFY(request.showMaximized);
  QVERIFY(dialog.isVisible());
}

QTEST_MAIN(AboutDialogTest)
#include "about_dialog_test.moc"
