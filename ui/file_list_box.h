#pragma once

#include <QListWidget>
#include <QString>

namespace brisolt {

// The file list. While it holds no real entry (none yet, or the one blank entry that a failed
// listing leaves) it shows a hint of how to bring a folder in, drawn, not an entry.
class FileListBox final : public QListWidget {
 public:
  FileListBox(const QString& hint, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool ShowsHint() const;

  QString hint_;
};

}  // namespace brisolt
