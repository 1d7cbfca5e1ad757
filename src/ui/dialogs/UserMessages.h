#pragma once

// Every message box of the program goes through this interface, so that
// tests can answer them without a person at the screen.

#include <QString>
#include <exception>

#include "rules/TextDecoding.h"

class QWidget;

namespace tonaro::ui {

class UserMessages {
 public:
  virtual ~UserMessages() = default;
  // Modal box with an error icon and an OK button, titled "Tonaro".
  virtual void ShowError(const QString& message) = 0;
  // Plain modal box with an OK button.
  virtual void ShowMessage(const QString& message) = 0;
};

// The real boxes, owned by `parent` for centring.
class MessageBoxes : public UserMessages {
 public:
  explicit MessageBoxes(QWidget* parent) : parent_(parent) {}
  void ShowError(const QString& message) override;
  void ShowMessage(const QString& message) override;

 private:
  QWidget* parent_;
};

// The text of the general error report: a full stop is appended when the
// last character sorts after "." by character code.
QString ErrorReportText(const QString& message);

// Runs a user-event handler; an error it lets escape ends only that handler
// and is shown through `messages`. The program carries on.
template <typename Handler>
void RunHandler(UserMessages& messages, Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    messages.ShowError(ErrorReportText(DecodeText(error.what())));
  } catch (...) {
    messages.ShowError(ErrorReportText(QStringLiteral("Nepoznata greška")));
  }
}

}  // namespace tonaro::ui
