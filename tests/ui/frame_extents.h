#pragma once

#include <QMargins>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

// The frame the window manager put around window, in device pixels (left, top, right,
// bottom), as it announces it on the window; null until it has.
inline QMargins FrameExtents(const QWidget& window) {
  QProcess xprop;
  xprop.start("xprop", {"-id", QString::number(window.winId()), "_NET_FRAME_EXTENTS"});
  xprop.waitForFinished();
  const QRegularExpressionMatch found =
      QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)")
          .match(QString::fromUtf8(xprop.readAllStandardOutput()));
  if (!found.hasMatch()) return {};
  return QMargins(found.captured(1).toInt(), found.captured(3).toInt(), found.captured(2).toInt(),
                  found.captured(4).toInt());
}
