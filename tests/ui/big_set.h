#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Fills directory with files of record lines, 4 MiB each, whose first records fit their
// names: a set that takes Convert a while.
inline void WriteBigSet(const QString& directory, int files) {
  const QByteArray line = "\"ab\",1001,Oslo,\"Sensor A\",2026-03-01,08:00,12.5,13.1,12.9,N/A\r\n";
  QByteArray bytes;
  bytes.reserve(4 << 20);
  while (bytes.size() + line.size() <= (4 << 20)) bytes += line;
  for (int i = 0; i < files; ++i) {
    QFile file(
        QDir(directory).filePath(QStringLiteral("AB%1.AQD").arg(i, 3, 10, QLatin1Char('0'))));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("write");
  }
}
