#pragma once

#include <QString>
#include <string>

class QWidget;

namespace brisolt {

// Shows a command's failure to the user; the window stays usable afterwards.
class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  // The message with its full stop (WithFullStop).
  void Show(QWidget* owner, const std::string& message);
  // The same with a button for a way on beside OK (choice, its caption); returns whether the
  // user took it.
  bool ShowWithChoice(QWidget* owner, const std::string& message, const QString& choice);

 protected:
  virtual void Display(QWidget* owner, const QString& caption, const QString& text) = 0;
  // A box without room for the choice shows the message alone.
  virtual bool Offer(QWidget* owner, const QString& caption, const QString& text,
                     const QString& choice);
};

class MessageErrorBox final : public ErrorBox {
 protected:
  void Display(QWidget* owner, const QString& caption, const QString& text) override;
  bool Offer(QWidget* owner, const QString& caption, const QString& text,
             const QString& choice) override;
};

}  // namespace brisolt
