#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace brisolt {

class ClickableLabel;
class Shell;

// The About dialog: the logo, the maker's notice and names, the home page and mail links.
class TForm2 : public QDialog {
  Q_OBJECT
 public:
  TForm2(Shell& shell, QWidget* owner);

  ClickableLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label8;
  ClickableLabel* Label3;
  ClickableLabel* Label4;
  QPushButton* Button1;

  void Image1Click();
  void Label3Click();
  void Label4Click();
  void Button1Click();

 private:
  void NameControls();
  void SetUpKeyboard();

  Shell& shell_;
};

// Shows a fresh About dialog modally over owner and releases it afterwards.
void ShowAboutBox(QWidget* owner, Shell& shell);

}  // namespace brisolt
