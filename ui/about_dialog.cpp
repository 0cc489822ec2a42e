/*
 * Builds the About dialog at its designed layout: the constructor places the logo, the coloured
 * notice labels, the home page and mail links and the OK button at fixed design coordinates,
 * connects their clicks to handlers that open the home page or a mail message through Shell, then
 * sizes the client area. Naming and keyboard setup run only after every control exists, since both
 * refer to them. ShowAboutBox runs the dialog modally, schedules its deletion and reactivates the
 * owner's window.
 */
#include "ui/about_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/artwork.h"
#include "ui/clickable_label.h"
#include "ui/design_font.h"
#include "ui/product.h"
#include "ui/shell.h"
#include "ui/text_colours.h"

namespace brisolt {
namespace {

// The designed 307 x 128 less the design platform's frame: 4-pixel borders and a 19-pixel
// title bar. The window manager adds its own frame around this.
constexpr QSize kClientSize(299, 101);
// These are design colours, passed through ReadableTextColour against the label's window colour
// rather than used as they are.
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kBlue(0x00, 0x00, 0xFF);

// The template returns the type it is given, so Label3 and Label4 stay ClickableLabel for their
// clicked connections. Plain text keeps product strings from being read as rich text.
template <class Label>
Label* PlaceLabel(Label* label, const char* name, QRect geometry, const QString& text,
                  const QFont& font, const QColor* colour) {
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  if (colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     ReadableTextColour(*colour, palette.color(QPalette::Window)));
    label->setPalette(palette);
  }
  // Labels take their text's size, as designed, never less than the designed size.
  geometry.setSize(geometry.size().expandedTo(label->sizeHint()));
  label->setGeometry(geometry);
  return label;
}

// Gives mailto:ADDRESS?subject=SUBJECT, with both product strings appended as they are.
QString MailLink() {
  return QStringLiteral("mailto:") + QString::fromUtf8(product::kEmailAddress) +
         QStringLiteral("?subject=") + QString::fromUtf8(product::kMailSubject);
}

}  // namespace

TForm2::TForm2(Shell& shell, QWidget* owner) : QDialog(owner), shell_(shell) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QString::fromUtf8(product::kAboutCaption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // This is the dialog's base font, which the OK button keeps; every label sets its own.
  setFont(DesignFont("MS Sans Serif", 11));

  Image1 = new ClickableLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(8, 8, 160, 50);
  Image1->setPixmap(LogoPixmap(devicePixelRatioF()));
  Image1->setCursor(Qt::PointingHandCursor);

  Label1 = PlaceLabel(new QLabel(this), "Label1", QRect(8, 64, 128, 16),
                      QString::fromUtf8(product::kMakerNotice),
                      DesignFont("Tahoma", 13, true, false), &kRed);
  Label2 = PlaceLabel(new QLabel(this), "Label2", QRect(8, 80, 122, 16),
                      QString::fromUtf8(product::kMakerNames),
                      DesignFont("Tahoma", 13, true, false), &kNavy);
  Label8 = PlaceLabel(new QLabel(this), "Label8", QRect(176, 8, 65, 15),
                      QStringLiteral("Homepage:"), DesignFont("Arial", 12, false, false), nullptr);
  Label3 = PlaceLabel(new ClickableLabel(this), "Label3", QRect(176, 24, 105, 15),
                      QString::fromUtf8(product::kHomePage), DesignFont("Arial", 12, false, true),
                      &kBlue);
  Label3->setCursor(Qt::PointingHandCursor);
  Label4 = PlaceLabel(new ClickableLabel(this), "Label4", QRect(176, 40, 108, 16),
                      QString::fromUtf8(product::kEmailAddress),
                      DesignFont("Arial", 13, false, true), &kBlue);
  Label4->setCursor(Qt::PointingHandCursor);

  Button1 = new QPushButton(tr("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(216, 64, 75, 25);
  // As the default button, OK is pressed by Enter.
  Button1->setDefault(true);
  Button1->setFocus();

  connect(Image1, &ClickableLabel::clicked, this, &TForm2::Image1Click);
  connect(Label3, &ClickableLabel::clicked, this, &TForm2::Label3Click);
  connect(Label4, &ClickableLabel::clicked, this, &TForm2::Label4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);

  resize(kClientSize);
  // SetUpKeyboard sets the tab order OK, home page, e-mail and then moves focus to OK.
  NameControls();
  SetUpKeyboard();
}

void TForm2::Image1Click() {
  shell_.Execute(QStringLiteral("open"), QString::fromUtf8(product::kHomePage), this, true);
}

void TForm2::Label3Click() { Image1Click(); }

void TForm2::Label4Click() { shell_.Execute(QStringLiteral("open"), MailLink(), this, true); }

// Closing ends the exec in ShowAboutBox.
void TForm2::Button1Click() { close(); }

void ShowAboutBox(QWidget* owner, Shell& shell) {
  auto* form = new TForm2(shell, owner);
  form->exec();
  // The dialog is a child of owner, so without this each showing would stay alive until owner is
  // destroyed; the deletion waits for the event loop.
  form->deleteLater();
  // Back in the main window, as the window system returns there from a modal dialog; the
  // activation runs its layout rule.
  if (owner) owner->window()->activateWindow();
}

}  // namespace brisolt
