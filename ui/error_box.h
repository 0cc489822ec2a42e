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

 protected:
  virtual void Display(QWidget* owner, const QString& caption, const QString& text) = 0;
};

class MessageErrorBox final : public ErrorBox {
 protected:
  void Display(QWidget* owner, const QString& caption, const QString& text) override;
};

}  // namespace brisolt
