#pragma once
// The Password Memo window: browse, search and edit the 64 records, copy and paste through the
// program memory and the clipboard, make random passwords, and save by the close rules. From the
// menu it is modeless and edits the records; as the password dialog's picker it is modal and only
// hands one password back in MemoryTransferText. It is set up once: minimising and restoring keep
// the record shown and every edit.

#include <QDialog>
#include <QTimer>
#include <array>
#include <memory>
#include <string_view>

#include "core/Ui.h"
#include "core/forms/SecretText.h"
#include "core/forms/Wiring.h"
#include "passwords/MemoOperations.h"
#include "passwords/forms/SecretClipboard.h"
#include "platform/SecretBytes.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace dorvane {

struct State;

class HoverGroup;

class FormMemo : public QDialog {
    Q_OBJECT
  public:
    // session says who opened the window, the key it saves under and the records as read. The Help
    // item shows the memo's help set in the wiring's help viewer.
    FormMemo(State& state, Ui& ui, const Wiring& wiring, MemoHost& host, MemoWindowSession session,
             QWidget* parent = nullptr);
    ~FormMemo() override;

    // The host is deleted with the window (the menu's modeless window owns its own).
    void AdoptHost(std::unique_ptr<MemoHost> host);

    void RecordDisplay();
    void SwitchCopyButton(int index);
    void SwitchPasteButton(int index);
    // Every button back to the button face colour.
    void ClearHoverBorders();
    const MemoWindowSession& Session() const { return session_; }

    int CurrentRecord = 0;
    bool PasswordMasked = false;
    std::array<int, 3> CopyButtonOn{1, 1, 1};
    std::array<int, 3> PasteButtonOn{1, 1, 1};

    QMenuBar* MenuBar = nullptr;
    QAction* copyAllItem = nullptr;
    QAction* exitItem = nullptr;
    QAction* helpItem = nullptr;
    QWidget* Client = nullptr;
    QFrame* recordFrame = nullptr;
    QLabel* passwordLabel = nullptr;
    QLabel* accountLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* recordNumberLabel = nullptr;
    QLabel* searchLabel = nullptr;
    QLabel* passwordCountLabel = nullptr;
    QLineEdit* passwordBox = nullptr;
    QLineEdit* accountBox = nullptr;
    QLineEdit* descriptionBox = nullptr;
    QLineEdit* searchBox = nullptr;
    QScrollBar* recordScroll = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* maskButton = nullptr;          // Mask / Unmask
    std::array<QPushButton*, 3> copyButtons{};  // password, account, description
    QPushButton* okButton = nullptr;
    std::array<QPushButton*, 3> pasteButtons{};  // password, account, description
    QPushButton* focusHolder = nullptr;          // off the window; holds the focus in the picker
    QPushButton* randomizeButton = nullptr;
    HoverGroup* Hover = nullptr;
    QTimer refreshTimer;  // brings the boxes and the copy and paste buttons up to date

  public slots:
    void OnCancelClicked();
    void OnMaskClicked();
    void OnCopyClicked(int index);
    void OnOkClicked();
    void OnPasteClicked(int index);
    void OnRandomizeClicked();
    void OnCopyAllClicked();
    void OnExitClicked();
    void OnHelpClicked();
    void OnFieldChanged(int field);
    void OnSearchChanged();
    void OnRecordScrolled(int value);
    void OnRefreshTimer();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    // The controls, made and placed area by area, then connected; the hover borders last.
    void BuildControls();
    void BuildMenuAndClient();
    void BuildRecordLabels();
    void BuildBoxes();
    // The scroll bar, the command buttons and the copy and paste buttons of each field.
    void BuildButtons();
    void ConnectControls();
    void BuildHover();
    void ShowMask();
    void FocusHome();
    // Hides the window around a message of its own.
    void HideForMessage();
    void ShowAgain();
    SecretBytes* FieldOfBox(int field);
    // Texts of the boxes go without a copy left in freed memory.
    void SetBoxText(QLineEdit* box, std::string_view bytes);
    void ClearBoxes();

    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
    MemoHost& host_;
    std::unique_ptr<MemoHost> ownedHost_;
    MemoWindowSession session_;
    SecretClipboard clipboard_;
    HeldBoxTexts heldTexts_;
    bool closing_ = false;
    bool focusedHome_ = false;
};

}  // namespace dorvane
