#pragma once

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <vector>

#include "ui/error_box.h"
#include "ui/folder_chooser.h"
#include "ui/main_window.h"
#include "ui/shell.h"

// A tooltip's text as the tooltip shows it: Qt takes text that looks like markup as rich text.
inline QString AsShown(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument document;
  document.setHtml(tip);
  return document.toPlainText();
}

struct ShellRequest {
  QString operation;
  QString address;
  QWidget* owner;
  bool showMaximized;
};

class RecordingShell : public brisolt::Shell {
 public:
  std::vector<ShellRequest> requests;
  std::vector<ShellRequest> shownItems;  // operation "show item", the file's URL as address
  void Execute(const QString& operation, const QString& address, QWidget* owner,
               bool showMaximized) override {
    requests.push_back({operation, address, owner, showMaximized});
  }
  void ShowItem(const QUrl& file, QWidget* owner, std::function<void()> failed) override {
    Q_UNUSED(failed);
    shownItems.push_back(
        {QStringLiteral("show item"), file.toString(QUrl::FullyEncoded), owner, false});
  }
};

// Answers the folder chooser with the folder set in answer, and records where it started.
class RecordingFolderChooser : public brisolt::FolderChooser {
 public:
  QString answer;
  QStringList startedAt;
  QString Choose(QWidget* owner, const QString& start) override {
    Q_UNUSED(owner);
    startedAt << start;
    return answer;
  }
};

struct ErrorBoxShowing {
  QWidget* owner;
  QString caption;
  QString text;
  QString choice;  // the button beside OK, if any
};

// Records each box; a box with a choice is answered with takeChoice.
class RecordingErrorBox : public brisolt::ErrorBox {
 public:
  std::vector<ErrorBoxShowing> shown;
  bool takeChoice = false;

 protected:
  void Display(QWidget* owner, const QString& caption, const QString& text) override {
    shown.push_back({owner, caption, text, QString()});
  }
  bool Offer(QWidget* owner, const QString& caption, const QString& text,
             const QString& choice) override {
    shown.push_back({owner, caption, text, choice});
    return takeChoice;
  }
};

// Runs act on the modal window as soon as one is shown, from inside its modal loop.
inline void WhenModalShown(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      poll->stop();
      poll->deleteLater();
      act(modal);
    }
  });
  poll->start();
}

// Clicks Convert and waits for the run, which goes on a thread of its own, to end.
inline void ClickConvert(brisolt::TForm1& form) {
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  for (int wait = 0; form.Converting() && wait < 30000; wait += 5) QTest::qWait(5);
  if (form.Converting()) qFatal("Convert did not end");
}

// The main window with recorders in place of the shell and the error box, shown and active.
struct ShownForm {
  RecordingShell shell;
  RecordingErrorBox errorBox;
  brisolt::TForm1 form{shell, errorBox};

  ShownForm() {
    form.show();
    if (!QTest::qWaitForWindowActive(&form)) qFatal("the main window did not become active");
  }
};
