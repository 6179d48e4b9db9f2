#pragma once
// The modal one-line entry window: a number or text (mode 1), a secret with a mask switch and a
// character count (mode 0), or a folder name (mode 2). It reads EnterMode, EnterPrompt and
// EnterInitialText and answers in EnterText; the empty text means Cancel.

#include <QDialog>
#include <functional>
#include <string>

#include "core/State.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dorvane {

class HoverGroup;

class FormEnter : public QDialog {
    Q_OBJECT
  public:
    // The platform's information box (title, text), shown when a folder name is refused.
    using InfoBox = std::function<void(const std::string& title, const std::string& text)>;

    FormEnter(const State& state, DialogExchange& cells, InfoBox infoBox, QWidget* parent = nullptr);

    // The name, or the empty text after telling the user why it is refused.
    std::string CheckFolderName(const std::string& name);
    // Every button back to the button face colour.
    void CommandsOff();

    int PasswordMasked = 0;

    QLabel* Label1 = nullptr;  // prompt
    QLineEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;         // character count
    QPushButton* Command1 = nullptr;  // Cancel
    QPushButton* Command2 = nullptr;  // OK
    QPushButton* Command3 = nullptr;  // mask switch
    HoverGroup* Hover = nullptr;

  public slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Text1_Change();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void ShowMask();

    const State& state_;
    DialogExchange& cells_;
    InfoBox infoBox_;
};

}  // namespace dorvane
