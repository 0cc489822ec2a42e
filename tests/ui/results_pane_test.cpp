// The results pane with lines far longer than it can show.
#include "ui/results_pane.h"

#include <fcntl.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <string>

#include "conversion/descriptor.h"
#include "conversion/results_list.h"
#include "ui/results_model.h"

namespace brisolt {

// Each slot builds its own ResultsList, ResultsModel and a ResultsPane sized 377 by 209.
class ResultsPaneTest : public QObject {
  Q_OBJECT

 private slots:
  void showsABoundedPrefixAndCopiesTheWholeLine();
  void laysOutItsRowsWithoutASectionEach();
  void selectsAndMovesByMouseAndKeyboard();
  void scrollsAcrossToTheLongestLineInView();
};

// There are three lines: a short one, one exactly kShownBytes long, and one over three million
// bytes. The model shows only the longest cut short, while copying takes all of it.
void ResultsPaneTest::showsABoundedPrefixAndCopiesTheWholeLine() {
  const std::string atTheBound(ResultsModel::kShownBytes, 'B');
  const std::string longLine = "AB,D," + std::string(3000000, 'X') + "END";
  ResultsList results;
  results.Append("AB,D,1");
  results.Append(atTheBound);
  results.Append(longLine);
  ResultsModel model(results);
  ResultsPane pane;
  pane.setModel(&model);
  pane.resize(377, 209);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));

  QCOMPARE(model.index(0).data().toString(), QString("AB,D,1"));
  QCOMPARE(model.index(1).data().toString(), QString::fromStdString(atTheBound));
  const QString shown = model.index(2).data().toString();
  // A line over the bound shows kShownBytes characters plus one ellipsis character (U+2026), so
  // its length is kShownBytes + 1.
  QCOMPARE(shown.size(), qsizetype(ResultsModel::kShownBytes + 1));
  QVERIFY(shown.startsWith("AB,D,XXX"));
  QCOMPARE(shown.back(), QChar(0x2026));
  QVERIFY(!pane.grab().isNull());  // drawing the long row

  pane.selectionModel()->select(model.index(0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  pane.selectionModel()->select(model.index(2),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Clearing first keeps QTRY_COMPARE from passing on text left by an earlier copy.
  QGuiApplication::clipboard()->clear();
  pane.CopySelectedLines();  // over a megabyte: built on another thread
  // QTRY waits because the copy ends later. Rows 0 and 2 come in order, each followed by "\n", and
  // the unselected row 1 is left out.
  QTRY_COMPARE(QGuiApplication::clipboard()->text(),
               "AB,D,1\n" + QString::fromStdString(longLine) + "\n");
}

// A million lines read back from their file: the row header holds none of them, and the rows
// are found, drawn and scrolled to by arithmetic, the last one wholly in view at the end.
void ResultsPaneTest::laysOutItsRowsWithoutASectionEach() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("out.txt");
  constexpr int kLines = 1'000'000;
  {
    std::string text;
    for (int i = 0; i < kLines; ++i) text += "line " + std::to_string(i) + "\r\n";
    // The file is written and closed in this block, so all its bytes are on disk before it is
    // opened for reading back.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text.data(), static_cast<qint64>(text.size())),
             static_cast<qint64>(text.size()));
  }
  ResultsList results;
  results.ReadLinesBackFrom(Descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY)));
  QVERIFY(results.ReadsLinesBack());
  // The same million lines are appended as well, here without the file's CR LF.
  for (int i = 0; i < kLines; ++i) results.Append("line " + std::to_string(i));
  ResultsModel model(results);
  ResultsPane pane;
  pane.setModel(&model);
  pane.resize(377, 209);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));

  // No header sections exist even with a million rows.
  QCOMPARE(pane.verticalHeader()->count(), 0);
  // Nothing of the table's own (its corner button, its headers) lies over the rows.
  for (const QWidget* child : pane.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child == pane.viewport() || !child->isVisible() || child->geometry().isEmpty()) continue;
    QVERIFY2(!child->geometry().intersects(pane.viewport()->geometry()),
             child->metaObject()->className());
  }
  const int height = pane.RowHeight();
  // page is the number of whole rows that fit. With a 190-pixel viewport and 19-pixel rows, page
  // is 10, the scroll maximum is 999990, and at that value rows 999990 to 999999 fill the view.
  const int page = pane.viewport()->height() / height;
  QCOMPARE(pane.visualRect(model.index(3)), QRect(0, 3 * height, pane.viewport()->width(), height));
  QCOMPARE(pane.indexAt(QPoint(5, 3 * height + 1)), model.index(3));
  QScrollBar* bar = pane.verticalScrollBar();
  QCOMPARE(bar->maximum(), kLines - page);
  QCOMPARE(bar->pageStep(), page);
  bar->setValue(bar->maximum());
  const QModelIndex last = model.index(kLines - 1);
  QCOMPARE(pane.indexAt(QPoint(5, 1)), model.index(kLines - page));
  QVERIFY(pane.viewport()->rect().contains(pane.visualRect(last)));
  QCOMPARE(last.data().toString(), QString("line 999999"));
  QVERIFY(!pane.grab().isNull());

  // The bar counts rows, so putting row 500000 at the top sets its value to 500000.
  pane.scrollTo(model.index(500000), QAbstractItemView::PositionAtTop);
  QCOMPARE(bar->value(), 500000);
  QCOMPARE(pane.indexAt(QPoint(5, 1)).data().toString(), QString("line 500000"));
  // From 500000, row 10 lies above the view and is scrolled to the top, giving 10. Rows 10 to
  // 9+page are then shown, so row 10+page is just below and scrolls to the bottom, giving 11.
  pane.scrollTo(model.index(10));  // above: to the top
  QCOMPARE(bar->value(), 10);
  pane.scrollTo(model.index(10 + page));  // just below: to the bottom
  QCOMPARE(bar->value(), 11);
}

void ResultsPaneTest::selectsAndMovesByMouseAndKeyboard() {
  ResultsList results;
  for (int i = 0; i < 1000; ++i) results.Append("row " + std::to_string(i));
  ResultsModel model(results);
  ResultsPane pane;
  pane.setModel(&model);
  pane.resize(377, 209);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  pane.setFocus();
  // The rows are sorted because selectedRows follows the order of selection, not row order.
  const auto rowsSelected = [&] {
    QList<int> rows;
    for (const QModelIndex& index : pane.selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
  };

  QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, pane.visualRect(model.index(2)).center());
  QCOMPARE(pane.currentIndex(), model.index(2));
  // Shift extends the selection from the anchor at row 2 through row 4.
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    pane.visualRect(model.index(4)).center());
  QCOMPARE(rowsSelected(), QList<int>({2, 3, 4}));
  // Control adds row 0 while keeping rows 2 to 4.
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::ControlModifier,
                    pane.visualRect(model.index(0)).center());
  QCOMPARE(rowsSelected(), QList<int>({0, 2, 3, 4}));
  // Below the last row the click selects nothing new.
  QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, QPoint(5, pane.viewport()->height() - 1));

  pane.setCurrentIndex(model.index(0));
  QTest::keyClick(&pane, Qt::Key_Down);
  QCOMPARE(pane.currentIndex(), model.index(1));
  const int page = pane.viewport()->height() / pane.RowHeight();
  // PageDown moves by page rows, from 1 to 1 + page.
  QTest::keyClick(&pane, Qt::Key_PageDown);
  QCOMPARE(pane.currentIndex(), model.index(1 + page));
  QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(pane.currentIndex(), model.index(999));
  QVERIFY(pane.viewport()->rect().contains(pane.visualRect(model.index(999))));
  // Shift+Up from row 999 selects rows 998 and 999.
  QTest::keyClick(&pane, Qt::Key_Up, Qt::ShiftModifier);
  QCOMPARE(rowsSelected(), QList<int>({998, 999}));
  QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(pane.currentIndex(), model.index(0));
  QCOMPARE(pane.verticalScrollBar()->value(), 0);

  // Control+A selects all 1000 rows as a single range.
  QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(pane.selectionModel()->selection().size(), 1);  // one range, not a row each
  QCOMPARE(rowsSelected().size(), 1000);
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
  QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith("row 0\nrow 1\n"));
  QVERIFY(QGuiApplication::clipboard()->text().endsWith("row 999\n"));
}

// The scroll bar across reaches the end of the longest line in view, and no further: a long
// line read whole with Right, a short page without one not scrollable at all.
void ResultsPaneTest::scrollsAcrossToTheLongestLineInView() {
  // Row 50 holds a 309-character line, and every other row is short.
  constexpr int kLongRow = 50;
  const QString longLine = "LONG," + QString(300, 'W') + ",END";
  ResultsList results;
  for (int i = 0; i < 100; ++i) {
    results.Append(i == kLongRow ? longLine.toStdString() : "row " + std::to_string(i));
  }
  ResultsModel model(results);
  ResultsPane pane;
  pane.setModel(&model);
  pane.resize(377, 209);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  pane.setFocus();
  QScrollBar* across = pane.horizontalScrollBar();
  // At first, rows from 0 to about page are in view and none is long, so there is nothing to
  // scroll across.
  QCOMPARE(across->maximum(), 0);

  pane.scrollTo(model.index(kLongRow), QAbstractItemView::PositionAtTop);
  const int viewportWidth = pane.viewport()->width();
  // The maximum plus the viewport width reaches the long line's advance, with less than 40 pixels
  // to spare.
  QVERIFY(across->maximum() + viewportWidth >= pane.fontMetrics().horizontalAdvance(longLine));
  QVERIFY(across->maximum() + viewportWidth < pane.fontMetrics().horizontalAdvance(longLine) + 40);
  QCoreApplication::processEvents();  // the bar is shown on a queued call
  QVERIFY(across->isVisible());
  QTest::keyClick(&pane, Qt::Key_Right);
  // Right scrolls across by one singleStep.
  QCOMPARE(across->value(), across->singleStep());
  QTest::keyClick(&pane, Qt::Key_Left);
  QCOMPARE(across->value(), 0);
  const QModelIndex current = pane.currentIndex();
  // The loop is capped at 1000 presses so it always ends.
  for (int i = 0; i < 1000 && across->value() < across->maximum(); ++i) {
    QTest::keyClick(&pane, Qt::Key_Right);
  }
  QCOMPARE(across->value(), across->maximum());
  QCOMPARE(pane.currentIndex(), current);  // Left and Right move along, not to another row

  // At the end the long row shows its last characters; a short row below it, nothing.
  const QImage shown = pane.viewport()->grab().toImage();
  // inks checks a 40-pixel strip at the right edge of a row's visible part. Its top-left pixel is
  // taken as background, and any other colour there counts as ink.
  const auto inks = [&](int row) {
    const QRect strip = pane.visualRect(model.index(row)).intersected(pane.viewport()->rect());
    const QRect end(strip.right() - 40, strip.top(), 40, strip.height());
    const QRgb background = shown.pixel(end.topLeft());
    for (int y = end.top(); y <= end.bottom(); ++y) {
      for (int x = end.left(); x <= end.right(); ++x) {
        if (shown.pixel(x, y) != background) return true;
      }
    }
    return false;
  };
  QVERIFY(inks(kLongRow));
  // Row 51 is short, so its right end stays blank at full scroll.
  QVERIFY(!inks(kLongRow + 1));

  QTest::keyClick(&pane, Qt::Key_Home);
  QCOMPARE(across->value(), 0);
  QCOMPARE(pane.currentIndex(), current);
  // With row 70 at the top, row 50 is out of view, and the maximum drops back to 0.
  pane.scrollTo(model.index(kLongRow + 20), QAbstractItemView::PositionAtTop);
  QCOMPARE(across->maximum(), 0);  // the long line out of view
}

}  // namespace brisolt

QTEST_MAIN(brisolt::ResultsPaneTest)
#include "results_pane_test.moc"
