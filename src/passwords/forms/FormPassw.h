#pragma once
// The modal password dialog every feature uses. The caller fills DialogCaption, PasswordPrompt,
// EncryptionAction, PasswordKind, PasswordIsNew and MemoPickAllowed, shows it through
// ShowPasswordDialog and reads the key set: an empty EnteredPassword (and StrongKey) means Cancel.
// Closing the window by any road but a successful OK is Cancel.

#include <QDialog>
#include <string>
#include <string_view>

#include "core/State.h"
#include "core/Ui.h"
#include "core/forms/Wiring.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dorvane {

class HoverGroup;

class FormPassw : public QDialog {
    Q_OBJECT
  public:
    // The memo button runs the wiring's PickFromMemo, which may put a picked password into the
    // boxes (SetBothBoxes); without one the button is never shown.
    FormPassw(State& state, Ui& ui, const Wiring& wiring, QWidget* parent = nullptr);

    void EnableFormPassw();
    void DeEnableFormPassw();
    void CapsUnlock();
    // Every button back to the button face colour.
    void CommandsOff();
    // Puts a password into both boxes.
    void SetBothBoxes(std::string_view password);

    int PasswordMasked = 0;
    // Shown on the window after the hidden entry, empty otherwise.
    QString HiddenText;

    QLabel* Label1 = nullptr;  // prompt
    QLineEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;  // "Confirm"
    QLineEdit* Text2 = nullptr;
    QLabel* Label3 = nullptr;  // character counters
    QLabel* Label4 = nullptr;
    QPushButton* Command1 = nullptr;  // OK
    QPushButton* Command2 = nullptr;  // Cancel
    QPushButton* Command3 = nullptr;  // memory
    QPushButton* Command4 = nullptr;  // Password Memo
    QPushButton* Command5 = nullptr;  // mask switch
    HoverGroup* Hover = nullptr;

  public slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Text1_Change();
    void Text2_Change();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

  private:
    void FitRightButtons();
    void FitPrompt();
    void Activate();
    void ShowMask();
    void CountAndWarn(QLabel* counter, const QLineEdit* changed, const QLineEdit* other);

    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
    QString prompt_;
};

// Shows FormPassw modally and answers whether a password was accepted. After a refusal the
// dialog stays open; after Cancel, Escape or the close box the key set's password cells, keys and
// verifiers are empty and nothing else has changed.
bool ShowPasswordDialog(State& state, Ui& ui, const Wiring& wiring);

}  // namespace dorvane
