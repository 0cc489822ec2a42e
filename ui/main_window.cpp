#include "ui/main_window.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "conversion/convert_job.h"
#include "conversion/file_system.h"
#include "conversion/io_error.h"
#include "conversion/output_warning.h"
#include "conversion/shell_errors.h"
#include "conversion/show_files.h"
#include "ui/about_dialog.h"
#include "ui/artwork.h"
#include "ui/clickable_label.h"
#include "ui/client_size.h"
#include "ui/design_font.h"
#include "ui/end_by_signal.h"
#include "ui/error_box.h"
#include "ui/error_list_reasons.h"
#include "ui/file_list_box.h"
#include "ui/folder_chooser.h"
#include "ui/input_hold.h"
#include "ui/keyboard.h"
#include "ui/local_text.h"
#include "ui/product.h"
#include "ui/progress_dialog.h"
#include "ui/results_model.h"
#include "ui/results_pane.h"
#include "ui/shell.h"
#include "ui/shown_name.h"

namespace brisolt {
namespace {

constexpr QSize kNarrowClient(312, 283);
constexpr QSize kWideClient(687, 283);
constexpr QSize kDesignedOuterSize(695, 325);  // what the window is centred for
constexpr int kExitStatusOfExit = 1;
constexpr int kProgressEveryMs = 50;

template <class Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

QPlainTextEdit* ReadOnlyMemo(QWidget* parent, Qt::ScrollBarPolicy vertical) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(vertical);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A folder dropped here goes on to the window.
  memo->setAcceptDrops(false);
  memo->viewport()->setAcceptDrops(false);
  return memo;
}

// Whether two paths name the same folder, however they are spelt or long.
bool SameFolder(const char* a, const std::string& b) {
  FileInfo first;
  FileInfo second;
  return !LookAt(a, first) && !LookAt(b, second) && first.identity == second.identity;
}

// The working directory as the file system names it, bytes unchanged.
std::string WorkingDirectory() { return std::filesystem::current_path().string(); }

// The same for a tooltip, where a working directory that is gone shows as nothing.
QString ShownWorkingDirectory() {
  std::error_code error;
  return PlainToolTip(ShownNameText(std::filesystem::current_path(error).string()));
}

// The path a drop names, its bytes as the URL encodes them: the first local file or folder.
std::optional<QByteArray> DroppedPath(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) {
      return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    }
  }
  return std::nullopt;
}

}  // namespace

TForm1::TForm1(Shell& shell, ErrorBox& errorBox, QWidget* parent)
    : QMainWindow(parent),
      shell_(shell),
      errorBox_(errorBox),
      desktopChooser_(std::make_unique<DesktopFolderChooser>()),
      folderChooser_(desktopChooser_.get()),
      listedDirectory_(WorkingDirectory()),
      placedByCompositor_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
  CreateControls();
  CreateFolderAndOutputActions();
  ConnectCommands();
  PlaceWindow();
  ShowFolder();
  if (!placedByCompositor_) FormCreate();
  NameControls();
  SetUpKeyboard();
}

// A run or a copy still going is stopped and waited for while the views it reads still exist.
TForm1::~TForm1() {
  Memo2->StopCopying();
  if (!job_) return;
  job_.reset();
  QApplication::restoreOverrideCursor();
}

void TForm1::CreateControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(product::kMainCaption));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(DesignFont("MS Sans Serif", 11));
  setAcceptDrops(true);

  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  About1 = MainMenu1->addAction(tr("About"));
  About1->setObjectName(QStringLiteral("About1"));

  auto* client = new QWidget(this);
  setCentralWidget(client);

  Button3 = Place(new QPushButton(tr("Show files"), client), "Button3", 8, 8, 105, 25);
  Button1 = Place(new QPushButton(tr("Convert --->"), client), "Button1", 120, 8, 97, 25);
  Edit1 = Place(new QLineEdit(FromLocalBytes(views_.outputName), client), "Edit1", 224, 8, 65, 24);
  Edit1->setFont(DesignFont("MS Sans Serif", 13));
  Memo1 = Place(ReadOnlyMemo(client, Qt::ScrollBarAlwaysOff), "Memo1", 8, 40, 105, 25);
  Memo1->setFont(DesignFont("MS Sans Serif", 13));
  Memo1->document()->setDocumentMargin(2);  // one 13-pixel line fits the 25-pixel box
  CheckBox1 = Place(new QCheckBox(tr("Show results"), client), "CheckBox1", 120, 40, 97, 25);
  Label1 = new QLabel(client);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->move(123, 69);
  Label1->adjustSize();
  ListBox1 = Place(new FileListBox(QString::fromUtf8(product::kEmptyListHint), client), "ListBox1",
                   8, 72, 105, 201);
  ListBox1->setItemDelegate(new FixedRowHeight(13, ListBox1));
  ListBox1->setUniformItemSizes(true);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo3 = Place(ReadOnlyMemo(client, Qt::ScrollBarAlwaysOn), "Memo3", 120, 88, 121, 153);
  errorReasons_ = new ErrorListReasons(Memo3);
  Button2 = Place(new QPushButton(tr("Exit"), client), "Button2", 152, 248, 89, 25);
  Memo2 = Place(new ResultsPane(client), "Memo2", 304, 64, 377, 209);
  resultsModel_ = new ResultsModel(views_.results, this);
  Memo2->setModel(resultsModel_);
  Memo2->hide();
  Image1 = Place(new ClickableLabel(client), "Image1", 520, 0, 160, 50);
  Image1->setPixmap(LogoPixmap(devicePixelRatioF()));
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->hide();

  Button1->setEnabled(false);
  Edit1->setEnabled(false);

  // Tab order as designed: Convert first, Show files last.
  QWidget* tabOrder[] = {Button1,   Memo1, Memo2,   ListBox1, Memo3,
                         CheckBox1, Edit1, Button2, Button3};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
    setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }

  // A folder dropped on the output-name field changes the folder instead of the name.
  Edit1->installEventFilter(this);
  Button3->installEventFilter(this);
  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(kProgressEveryMs);
}

void TForm1::CreateFolderAndOutputActions() {
  chooseFolderAction = new QAction(tr("Choose Folder\u2026"), this);
  chooseFolderAction->setObjectName(QStringLiteral("chooseFolderAction"));
  chooseFolderAction->setShortcut(QKeySequence::Open);
  addAction(chooseFolderAction);  // Ctrl+O anywhere in the window
  openOutputAction = new QAction(tr("Open Output"), this);
  openOutputAction->setObjectName(QStringLiteral("openOutputAction"));
  showOutputAction = new QAction(tr("Show Output in Folder"), this);
  showOutputAction->setObjectName(QStringLiteral("showOutputAction"));
  openOutputAction->setEnabled(false);
  showOutputAction->setEnabled(false);

  auto* separator = new QAction(this);
  separator->setSeparator(true);
  ListBox1->addActions({chooseFolderAction, separator, openOutputAction, showOutputAction});
  ListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* paneSeparator = new QAction(this);
  paneSeparator->setSeparator(true);
  Memo2->addActions({paneSeparator, openOutputAction, showOutputAction});
}

void TForm1::ConnectCommands() {
  connect(About1, &QAction::triggered, this, &TForm1::About1Click);
  connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::FormCreate);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Image1, &ClickableLabel::clicked, this, &TForm1::Image1Click);
  connect(chooseFolderAction, &QAction::triggered, this, &TForm1::ChooseFolder);
  connect(openOutputAction, &QAction::triggered, this, &TForm1::OpenOutput);
  connect(showOutputAction, &QAction::triggered, this, &TForm1::ShowOutputInFolder);
  connect(progressTimer_, &QTimer::timeout, this, &TForm1::ShowProgress);
  connect(this, &TForm1::convertEnded, this, &TForm1::FinishConvert, Qt::QueuedConnection);
}

// Centred for the design size; the narrow layout then keeps the left edge. A Wayland
// compositor places a window itself, where the size it is first shown at fits and never
// says where: there it is shown at the design size and narrowed at its first activation.
void TForm1::PlaceWindow() {
  if (placedByCompositor_) {
    SetClientSize(*this, kWideClient);
    return;
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    move(desktop.center() -
         QPoint(kDesignedOuterSize.width() / 2, kDesignedOuterSize.height() / 2));
  }
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (placedByCompositor_ && !placed_) return;
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormCreate();
}

// The first frame has gone to the compositor, which has placed the window for the design
// size: from now on the layout rule runs, at once if the window is already active.
void TForm1::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (!placedByCompositor_ || placed_) return;
  QTimer::singleShot(0, this, [this] {
    if (placed_) return;
    placed_ = true;
    if (isActiveWindow()) FormCreate();
  });
}

// Widened to the right, the window stays wholly on its screen; narrowed, it goes back.
void TForm1::FormCreate() {
  const bool showResults = CheckBox1->isChecked();
  const bool changes = showResults == Memo2->isHidden();
  Memo2->setVisible(showResults);
  Image1->setVisible(showResults);
  SetClientSize(*this, showResults ? kWideClient : kNarrowClient);
  if (placedByCompositor_) return;
  if (changes && showResults) screenFit_.Widened(*this);
  if (changes && !showResults) screenFit_.Narrowed(*this);
}

// A failed listing offers the folder chooser beside OK; the chooser opens once the box has
// closed.
void TForm1::Button3Click() {
  if (job_) return;
  const bool choose = RunCommand(
      [this] {
        listedDirectory_ = WorkingDirectory();
        ShowFiles(views_, listedDirectory_);
      },
      chooseFolderAction->text());
  ShowFolder();
  if (choose) QTimer::singleShot(0, this, &TForm1::ChooseFolder);
}

void TForm1::Button1Click() {
  if (job_) return;
  StartConvert();
}

// Not while a run puts its output in place: that would leave the output half written.
void TForm1::Button2Click() {
  if (job_) return;
  std::_Exit(kExitStatusOfExit);
}

void TForm1::Image1Click() {
  if (job_) return;
  shell_.Execute(QStringLiteral("open"), QString::fromUtf8(product::kHomePage), this, true);
}

void TForm1::About1Click() {
  if (job_) return;
  ShowAboutBox(this, shell_);
}

void TForm1::OpenFolder(const QString& path) { OpenFolder(QFile::encodeName(path)); }

void TForm1::OpenFolder(const QByteArray& path) {
  if (job_) return;
  FileInfo info;
  QByteArray folder = path;
  if (LookAt(path.toStdString(), info) || info.type != FileType::Directory) {
    folder = QByteArray::fromStdString(FolderOfPath(path.toStdString()));
  }
  if (const OsError error = EnterFolder(folder.toStdString())) {
    errorBox_.Show(this, ShownMessage(IoError("open the directory", folder.toStdString(), error)));
    return;
  }
  if (!SameFolder(".", listedDirectory_)) StartFresh();
  Button3Click();
  // On to Convert, as when a folder is given at start.
  if (views_.conversionEnabled) Button1->setFocus(Qt::OtherFocusReason);
}

// Another folder's listing owes nothing to the last one: no results, errors, status or
// output of it stay, and Convert waits for a listing that succeeds.
void TForm1::StartFresh() {
  {
    ResultsModel::Change change(*resultsModel_);
    brisolt::StartFresh(views_);
  }
  output_.clear();
  Label1->setToolTip(QString());
  openOutputAction->setEnabled(false);
  showOutputAction->setEnabled(false);
  ShowViews();
}

void TForm1::ChooseFolder() {
  if (job_) return;
  const QString chosen = folderChooser_->Choose(this, QDir::currentPath());
  if (!chosen.isEmpty()) OpenFolder(chosen);
}

// The desktop answers later; by then the window may be gone.
void TForm1::OpenOutput() {
  if (job_ || output_.isEmpty()) return;
  shell_.OpenFile(FileUrl(output_), this, [window = QPointer<TForm1>(this), output = output_] {
    if (!window) return;
    window->errorBox_.Show(window, ShownMessage(NoProgramToOpen(output.toStdString())));
  });
}

void TForm1::ShowOutputInFolder() {
  if (job_ || output_.isEmpty()) return;
  shell_.ShowItem(FileUrl(output_), this, [window = QPointer<TForm1>(this), output = output_] {
    if (!window) return;
    window->errorBox_.Show(window, ShownMessage(NoProgramToShowInFolder(output.toStdString())));
  });
}

// A run going is cancelled first, so that it leaves nothing behind.
void TForm1::EndBySignal(int signal) {
  endSignal_ = signal;
  if (job_) {
    job_->Cancel();
    return;
  }
  EndNowBySignal(signal);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!job_ && DroppedPath(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const std::optional<QByteArray> path = DroppedPath(event->mimeData());
  if (job_ || !path) return;
  event->acceptProposedAction();
  OpenFolder(*path);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Button3 && event->type() == QEvent::ToolTip) {
    Button3->setToolTip(ShownWorkingDirectory());  // the folder Show files will list
  }
  if (watched == Edit1 && (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (DroppedPath(drop->mimeData())) {
      if (event->type() == QEvent::DragEnter) {
        static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
      } else {
        dropEvent(drop);
      }
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Closing during a run cancels it; the window closes once the run has stopped.
void TForm1::closeEvent(QCloseEvent* event) {
  if (job_) {
    closeAfterRun_ = true;
    job_->Cancel();
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// A listing is converted in the folder it was made in, whatever the working directory is
// now. The run works on the window's own views; until it ends the pane shows no results.
void TForm1::StartConvert() {
  views_.outputName = ToLocalBytes(Edit1->text());
  {
    ResultsModel::Change change(*resultsModel_);
    resultsModel_->SetDetached(true);
  }
  output_.clear();
  Memo2->SetOutputFile({});
  Label1->setToolTip(QString());
  openOutputAction->setEnabled(false);
  showOutputAction->setEnabled(false);

  job_ = std::make_unique<ConvertJob>(views_, listedDirectory_, [this] { emit convertEnded(); });
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // During a run the window takes no input; the progress dialog is a window of its own.
  inputHold_ = std::make_unique<InputHold>(*this);
  runClock_.start();
  progressTimer_->start();
  job_->Start();
}

// After half a second the run gets its dialog; until then the busy cursor says enough.
void TForm1::ShowProgress() {
  if (!job_) return;
  if (!progressDialog_ && runClock_.elapsed() >= progressDialogDelayMs_) {
    progressDialog_ = new ProgressDialog(this);
    connect(progressDialog_, &ProgressDialog::cancelled, this, [this] {
      if (job_) job_->Cancel();
    });
    QApplication::changeOverrideCursor(Qt::BusyCursor);  // Cancel can still be clicked
    progressDialog_->Show(job_->Progress(), static_cast<double>(runClock_.elapsed()) / 1000.0);
    progressDialog_->show();
  } else if (progressDialog_) {
    progressDialog_->Show(job_->Progress(), static_cast<double>(runClock_.elapsed()) / 1000.0);
  }
}

void TForm1::FinishConvert() {
  if (!job_) return;
  job_->Wait();
  const std::unique_ptr<ConvertJob> job = std::move(job_);
  progressTimer_->stop();
  inputHold_.reset();
  QApplication::restoreOverrideCursor();
  if (progressDialog_) {
    progressDialog_->hide();
    progressDialog_->deleteLater();
    progressDialog_ = nullptr;
  }

  {
    ResultsModel::Change change(*resultsModel_);
    resultsModel_->SetDetached(false);
  }
  ShowViews();
  std::optional<std::string> failure;
  if (job->failure()) failure = ShownMessage(*job->failure());
  // One multi-argument arg: a name may hold "%1" itself.
  const WrittenOutput& written = views_.writtenOutput;
  const QString shownOutput = ShownNameText(written.path);
  if (!failure) {
    output_ = QByteArray::fromStdString(written.path);
    Memo2->SetOutputFile(output_);
    QString tip = tr("%1\n%2 lines, %3 bytes")
                      .arg(shownOutput, QString::number(written.lines),
                           QString::number(written.bytes));
    if (const auto warning = OutputJoinsListing(listedDirectory_, views_.outputName)) {
      tip += tr("\nWarning: %1").arg(FromLocalBytes(ShownMessage(*warning)));
    }
    Label1->setToolTip(PlainToolTip(tip));
    openOutputAction->setEnabled(true);
    showOutputAction->setEnabled(true);
  } else {
    // The status text stays as the run left it, though the output holds what it held before.
    const QString why = FromLocalBytes(*failure);
    Label1->setToolTip(PlainToolTip(
        views_.outputName.empty() ? tr("The output was not saved: %1").arg(why)
                                  : tr("%1\nThe output was not saved: %2").arg(shownOutput, why)));
  }

  if (endSignal_ != 0) EndNowBySignal(endSignal_);
  if (closeAfterRun_) {
    close();
    return;
  }
  // A cancel the user asked for is no error: the status text says what became of the output.
  if (failure && !job->cancelled()) errorBox_.Show(this, *failure);
}

// A failure ends the command where it arose; what it changed before stays and is shown, with
// choice beside OK where one is given. Returns whether the user took it.
template <class Command>
bool TForm1::RunCommand(Command command, const QString& choice) {
  std::optional<std::string> failure;
  try {
    command();
  } catch (const std::exception& error) {
    failure = ShownMessage(error);
  } catch (...) {
    failure = "Unknown error";
  }
  ShowViews();
  if (!failure) return false;
  if (choice.isEmpty()) {
    errorBox_.Show(this, *failure);
    return false;
  }
  return errorBox_.ShowWithChoice(this, *failure, choice);
}

// The folder the window works in: Show files lists the working directory, the file list
// holds the folder it was made in.
void TForm1::ShowFolder() {
  Button3->setToolTip(ShownWorkingDirectory());
  ListBox1->setToolTip(PlainToolTip(ShownNameText(listedDirectory_)));
}

void TForm1::ShowViews() {
  ListBox1->clear();
  for (const FileListEntry& entry : views_.fileList) {
    auto* item = new QListWidgetItem(ShownNameText(entry.shownName), ListBox1);
    item->setToolTip(PlainToolTip(NameOnDiskLine(entry.shownName, entry.nameOnDisk)));
  }
  Memo1->setPlainText(FromLocalBytes(views_.countDisplay));
  errorReasons_->Show(views_);
  Label1->setText(FromLocalBytes(views_.statusText));
  Label1->adjustSize();
  Button1->setEnabled(views_.conversionEnabled);
  Edit1->setEnabled(views_.conversionEnabled);
}

}  // namespace brisolt
