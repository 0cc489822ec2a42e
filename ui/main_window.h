#pragma once

#include <QMainWindow>

#include "conversion/views.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace brisolt {

class ClickableLabel;
class ErrorBox;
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

  void FormCreate();
  void Button3Click();
  void Button1Click();
  void Button2Click();
  void Image1Click();
  void About1Click();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  template <class Command>
  void RunCommand(Command command);
  void ShowViews();

  Shell& shell_;
  ErrorBox& errorBox_;
  MainViews views_;
  ResultsModel* resultsModel_;
};

}  // namespace brisolt
