/*
 * Fills the error-list pane with one line per failed file and keeps a tooltip text for each line,
 * built from the check failure at the same index. An event filter on the pane's viewport answers
 * tooltip requests by finding the line under the pointer and showing its text, with that line as
 * the area in which the tip stays valid. The pane's accessible description lists every reason
 * after the general description.
 */
#include "ui/error_list_reasons.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>

#include "ui/shown_name.h"

namespace brisolt {

ErrorListReasons::ErrorListReasons(QPlainTextEdit* pane) : QObject(pane), pane_(pane) {
  pane_->viewport()->installEventFilter(this);
}

QString ErrorListReasons::Description() {
  return tr("Files whose first record does not match their name; they are skipped");
}

QString ErrorListReasons::Reason(const CheckFailure& failure) {
  return tr("first record \"%1\", name \"%2\"")
      .arg(ShownNameText(failure.recordKey), ShownNameText(failure.nameKey));
}

void ErrorListReasons::Show(const MainViews& views) {
  QStringList lines;
  QStringList reasons;
  tips_.clear();
  for (std::size_t i = 0; i < views.errorList.size(); ++i) {
    const QString name = ShownNameText(views.errorList[i]);
    lines << name;
    // checkFailures may be shorter than errorList; a file without a failure gets an empty tip,
    // which shows no tooltip, and no line in the description.
    if (i >= views.checkFailures.size()) {
      tips_ << QString();
      continue;
    }
    const CheckFailure& failure = views.checkFailures[i];
    const QString reason = Reason(failure);
    const QString onDisk = NameOnDiskLine(views.errorList[i], failure.nameOnDisk);
    // The name on disk goes on a second line only where NameOnDiskLine gives text.
    tips_ << (onDisk.isEmpty() ? reason : reason + QLatin1Char('\n') + onDisk);
    reasons << tr("%1: %2").arg(name, reason);
  }
  pane_->setPlainText(lines.join(QLatin1Char('\n')));
  // With two failures the description reads "Description.", then "name: reason" once for each file
  // on its own line; with none, the bare description.
  pane_->setAccessibleDescription(reasons.isEmpty() ? Description()
                                                    : Description() + QLatin1String(".\n") +
                                                          reasons.join(QLatin1Char('\n')));
}

// Only over a line of text: below the last one the pane shows no tooltip.
bool ErrorListReasons::eventFilter(QObject* watched, QEvent* event) {
  if (watched != pane_->viewport() || event->type() != QEvent::ToolTip) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  // cursorForPosition gives the nearest position even below the last line, so the pointer's height
  // is checked against that line's rectangle next.
  const QTextCursor cursor = pane_->cursorForPosition(help->pos());
  const QRect line = pane_->cursorRect(cursor);
  const int index = cursor.block().blockNumber();
  if (help->pos().y() < line.top() || help->pos().y() > line.bottom() || index >= tips_.size() ||
      tips_[index].isEmpty() || pane_->document()->isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), PlainToolTip(tips_[index]), pane_->viewport(),
                       QRect(0, line.top(), pane_->viewport()->width(), line.height()));
  }
  // True in both branches, so the pane never shows a tooltip of its own.
  return true;
}

}  // namespace brisolt
