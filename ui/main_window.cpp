#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "conversion/convert.h"
#include "conversion/show_files.h"
#include "ui/about_dialog.h"
#include "ui/accessible_names.h"
#include "ui/artwork.h"
#include "ui/clickable_label.h"
#include "ui/design_font.h"
#include "ui/error_box.h"
#include "ui/keyboard.h"
#include "ui/local_text.h"
#include "ui/outer_size.h"
#include "ui/product.h"
#include "ui/results_model.h"
#include "ui/results_pane.h"
#include "ui/shell.h"

namespace brisolt {
namespace {

constexpr QSize kNarrowOuterSize(320, 325);
constexpr QSize kWideOuterSize(695, 325);  // also the designed size
constexpr int kExitStatusOfExit = 1;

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
  return memo;
}

// The working directory as the file system names it, bytes unchanged.
std::string WorkingDirectory() { return std::filesystem::current_path().string(); }

}  // namespace

TForm1::TForm1(Shell& shell, ErrorBox& errorBox, QWidget* parent)
    : QMainWindow(parent), shell_(shell), errorBox_(errorBox) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(product::kMainCaption));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(DesignFont("MS Sans Serif", 11));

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
  ListBox1 = Place(new QListWidget(client), "ListBox1", 8, 72, 105, 201);
  ListBox1->setItemDelegate(new FixedRowHeight(13, ListBox1));
  ListBox1->setUniformItemSizes(true);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo3 = Place(ReadOnlyMemo(client, Qt::ScrollBarAlwaysOn), "Memo3", 120, 88, 121, 153);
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

  connect(About1, &QAction::triggered, this, &TForm1::About1Click);
  connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::FormCreate);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Image1, &ClickableLabel::clicked, this, &TForm1::Image1Click);

  // Centred for the design size; the narrow layout then keeps the left edge.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    move(desktop.center() - QPoint(kWideOuterSize.width() / 2, kWideOuterSize.height() / 2));
  }
  FormCreate();
  NameControls(*this);
  EnableKeyboardUse(*this);
}

TForm1::~TForm1() = default;

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormCreate();
}

void TForm1::FormCreate() {
  const bool showResults = CheckBox1->isChecked();
  Memo2->setVisible(showResults);
  Image1->setVisible(showResults);
  SetOuterSize(*this, showResults ? kWideOuterSize : kNarrowOuterSize, true);
}

void TForm1::Button3Click() {
  RunCommand([this] { ShowFiles(views_, WorkingDirectory()); });
}

void TForm1::Button1Click() {
  RunCommand([this] {
    views_.outputName = ToLocalBytes(Edit1->text());
    ResultsModel::Change change(*resultsModel_);
    Convert(views_, WorkingDirectory());
  });
}

void TForm1::Button2Click() { std::_Exit(kExitStatusOfExit); }

void TForm1::Image1Click() {
  shell_.Execute(QStringLiteral("open"), QString::fromUtf8(product::kHomePage), this, true);
}

void TForm1::About1Click() { ShowAboutBox(this, shell_); }

// A failure ends the command where it arose; what it changed before stays and is shown.
template <class Command>
void TForm1::RunCommand(Command command) {
  std::optional<std::string> failure;
  try {
    command();
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "Unknown error";
  }
  ShowViews();
  if (failure) errorBox_.Show(this, *failure);
}

void TForm1::ShowViews() {
  ListBox1->clear();
  for (const FileListEntry& entry : views_.fileList) {
    ListBox1->addItem(FromLocalBytes(entry.shownName));
  }
  Memo1->setPlainText(FromLocalBytes(views_.countDisplay));
  QStringList errors;
  for (const std::string& name : views_.errorList) errors << FromLocalBytes(name);
  Memo3->setPlainText(errors.join(QLatin1Char('\n')));
  Label1->setText(FromLocalBytes(views_.statusText));
  Label1->adjustSize();
  Button1->setEnabled(views_.conversionEnabled);
  Edit1->setEnabled(views_.conversionEnabled);
}

}  // namespace brisolt
