// The results pane with lines far longer than it can show.
#include "ui/results_pane.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QtTest>
#include <string>

#include "conversion/results_list.h"
#include "ui/results_model.h"

namespace brisolt {

class ResultsPaneTest : public QObject {
  Q_OBJECT

 private slots:
  void showsABoundedPrefixAndCopiesTheWholeLine();
};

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
  QCOMPARE(shown.size(), qsizetype(ResultsModel::kShownBytes + 1));
  QVERIFY(shown.startsWith("AB,D,XXX"));
  QCOMPARE(shown.back(), QChar(0x2026));
  QVERIFY(!pane.grab().isNull());  // drawing the long row

  pane.selectionModel()->select(model.index(0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  pane.selectionModel()->select(model.index(2),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QGuiApplication::clipboard()->clear();
  pane.CopySelectedLines();  // over a megabyte: built on another thread
  QTRY_COMPARE(QGuiApplication::clipboard()->text(),
               "AB,D,1\n" + QString::fromStdString(longLine) + "\n");
}

}  // namespace brisolt

QTEST_MAIN(brisolt::ResultsPaneTest)
#include "results_pane_test.moc"
