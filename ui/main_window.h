#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <memory>
#include <string>

#include "conversion/views.h"
#include "ui/screen_fit.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace brisolt {

class ClickableLabel;
class ConvertJob;
class ErrorBox;
class ErrorListReasons;
class FolderChooser;
class InputHold;
class ProgressDialog;
class ResultsModel;
class ResultsPane;
class Shell;

// The main window: shows the views of a conversion and runs its commands.
class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  TForm1(Shell& shell, ErrorBox& errorBox, QWidget* parent = nullptr);
  ~TForm1() override;

  const MainViews& views() const { return views_; }

  QMenuBar* MainMenu1;
  QAction* About1;
  QPushButton* Button3;
  QPushButton* Button1;
  QLineEdit* Edit1;
  QPlainTextEdit* Memo1;
  QCheckBox* CheckBox1;
  QLabel* Label1;
  QListWidget* ListBox1;
  QPlainTextEdit* Memo3;
  QPushButton* Button2;
  ResultsPane* Memo2;
  ClickableLabel* Image1;

  // Not on the designed window: Ctrl+O and the context menus of the file list and the
  // results pane.
  QAction* chooseFolderAction;
  QAction* openOutputAction;
  QAction* showOutputAction;

  void FormCreate();
  void Button3Click();
  void Button1Click();
  void Button2Click();
  void Image1Click();
  void About1Click();

  // Makes folder (or the folder of a file) the working directory and lists it, as a drop
  // and the folder chooser do.
  void OpenFolder(const QString& path);
  void OpenFolder(const QByteArray& path);
  void ChooseFolder();
  void OpenOutput();
  void ShowOutputInFolder();

  // SIGTERM, SIGINT or SIGHUP came: ends the program by that signal, once a run going has
  // been cancelled.
  void EndBySignal(int signal);

  // The chooser that ChooseFolder asks; the desktop's unless a test hands in its own.
  void SetFolderChooser(FolderChooser& chooser) { folderChooser_ = &chooser; }

  // How long a Convert runs before its progress dialog shows; half a second by default.
  void SetProgressDialogDelay(int milliseconds) { progressDialogDelayMs_ = milliseconds; }

  // Whether a Convert is running, and its progress dialog once shown.
  bool Converting() const { return job_ != nullptr; }
  ProgressDialog* progressDialog() const { return progressDialog_; }

 signals:
  // Sent from the run's thread as its last act; the window finishes the run on its own.
  void convertEnded();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateFolderAndOutputActions();
  void ConnectCommands();
  void PlaceWindow();
  void NameControls();
  void SetUpKeyboard();

  template <class Command>
  bool RunCommand(Command command, const QString& choice = {});
  void ShowViews();
  void ShowFolder();
  void StartFresh();
  void StartConvert();
  void ShowProgress();
  void FinishConvert();

  Shell& shell_;
  ErrorBox& errorBox_;
  std::unique_ptr<FolderChooser> desktopChooser_;
  FolderChooser* folderChooser_;
  MainViews views_;
  ScreenFit screenFit_;
  ResultsModel* resultsModel_;
  ErrorListReasons* errorReasons_;
  std::string listedDirectory_;  // where the file list was made; Convert runs there
  const bool placedByCompositor_;  // Wayland: no position is set or reported
  bool placed_ = false;            // there: the first frame has been shown
  QByteArray output_;            // the output of the last successful Convert, as bytes

  std::unique_ptr<ConvertJob> job_;  // works on views_, which nothing else reads meanwhile
  QTimer* progressTimer_;
  QElapsedTimer runClock_;
  ProgressDialog* progressDialog_ = nullptr;
  std::unique_ptr<InputHold> inputHold_;  // during a run
  int progressDialogDelayMs_ = 500;
  bool closeAfterRun_ = false;
  int endSignal_ = 0;
};

}  // namespace brisolt
