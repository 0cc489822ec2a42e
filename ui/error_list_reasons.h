#pragma once

#include <QObject>
#include <QStringList>

#include "conversion/views.h"

class QPlainTextEdit;

namespace brisolt {

// The error list with why each file failed the check: a tooltip on the line under the
// pointer, and the pane's screen-reader description listing every reason.
class ErrorListReasons : public QObject {
  Q_OBJECT
 public:
  explicit ErrorListReasons(QPlainTextEdit* pane);

  // The pane's description when it lists no file.
  static QString Description();
  // `first record "ZZ", name "XY"`
  static QString Reason(const CheckFailure& failure);

  void Show(const MainViews& views);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* pane_;
  QStringList tips_;  // one for each line of the pane
};

}  // namespace brisolt
