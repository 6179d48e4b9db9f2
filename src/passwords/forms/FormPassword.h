#pragma once
// The modal password dialog every feature uses. The caller fills DialogCaption, PasswordPrompt,
// PasswordAsked, PasswordKind, PasswordIsNew and MemoPickAllowed, shows it through
// ShowPasswordDialog and reads the key set: an empty EnteredPassword (and StrongKey) means Cancel.
// Closing the window by any road but a successful OK is Cancel.

#include <QDialog>
#include <string>
#include <string_view>

#include "core/Ui.h"
#include "core/forms/Wiring.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class FormPassword : public QDialog {
    Q_OBJECT
  public:
    // The memo button runs the wiring's PickFromMemo, which may put a picked password into the
    // boxes (SetBothBoxes).
    FormPassword(State& state, Ui& ui, const Wiring& wiring, QWidget* parent = nullptr);

    void EnableFormPassword();
    void DisableFormPassword();
    void CapsUnlock();
    // Every button back to the button face colour.
    void ClearHoverBorders();
    // Puts a password into both boxes.
    void SetBothBoxes(std::string_view password);

    bool PasswordMasked = false;
    // Shown on the window after the hidden entry, empty otherwise.
    QString HiddenText;

    QLabel* promptLabel = nullptr;
    QLineEdit* passwordBox = nullptr;
    QLabel* confirmLabel = nullptr;  // "Confirm"
    QLineEdit* confirmBox = nullptr;
    QLabel* passwordCountLabel = nullptr;  // characters typed in the box above
    QLabel* confirmCountLabel = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* memoryButton = nullptr;  // fills both boxes from the remembered password
    QPushButton* memoButton = nullptr;    // picks a password from the Password Memo
    QPushButton* maskButton = nullptr;    // Mask / Unmask
    HoverGroup* Hover = nullptr;

  public slots:
    void OnOkClicked();
    void OnCancelClicked();
    void OnMemoryClicked();
    void OnMemoClicked();
    void OnMaskClicked();
    void OnPasswordChanged();
    void OnConfirmChanged();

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

// Shows FormPassword modally and answers whether a password was accepted. After a refusal the
// dialog stays open; after Cancel, Escape or the close box the key set's password cells, keys and
// verifiers are empty and nothing else has changed.
bool ShowPasswordDialog(State& state, Ui& ui, const Wiring& wiring);

}  // namespace dorvane
