#pragma once
// The password manager window: eight rows of folder passwords under the global password. A row
// can be filled ("Add"), emptied ("Remove"), or used for one action (copy its password to memory,
// delete, list, open or close its folder), which closes the window with ManagerAction set. It
// works on its own copy of the global password and the rows; Escape and the close box are Back.

#include <QDialog>
#include <array>

#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "core/state/ManagerSlots.h"
#include "folder/manager/ManagerRows.h"

class QFrame;
class QLabel;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;
class PictureButton;

// This window's code for the topmost switch.
inline constexpr int FormAdministratorCode = 18;

class FormAdministrator : public QDialog, public ManagerWindowHost {
    Q_OBJECT
  public:
    static constexpr int Rows = ManagerSlots::Count;

    FormAdministrator(State& state, Ui& ui, const Wiring& wiring, QWidget* parent = nullptr);
    ~FormAdministrator() override;

    const ManagerSession& Session() const { return session_; }

    void ClearHoverBorders();
    void SwitchIconsFormAdministrator(int index);

    // ManagerWindowHost
    bool ShowPasswordDialog() override;
    void NoPaint() override;
    void RePaint() override;
    void HideWindow() override;
    void ShowWindow() override;
    void DisableWindow() override;
    void ShowSaving(bool shown) override;
    MemoryDisplay& Display() override;

    bool MaskOn = false;

    std::array<QFrame*, Rows> rowFrames{};
    std::array<QLabel*, Rows> passwordCaptions{};  // "Password"
    std::array<QLabel*, Rows> folderCaptions{};    // "Matching folder"
    std::array<QLabel*, Rows> passwordLabels{};    // the password, plain or masked
    std::array<QLabel*, Rows> rowNumberLabels{};
    std::array<QLabel*, Rows> folderNameLabels{};
    std::array<QPushButton*, Rows> addButtons{};
    std::array<QPushButton*, Rows> removeButtons{};
    std::array<PictureButton*, Rows> CommandCopy{};
    std::array<PictureButton*, Rows> CommandDel{};
    std::array<PictureButton*, Rows> CommandList{};
    std::array<PictureButton*, Rows> CommandOpen{};
    std::array<PictureButton*, Rows> CommandClose{};
    PictureButton* backButton = nullptr;
    QPushButton* focusHolder = nullptr;  // off the window; holds the focus
    QPushButton* maskButton = nullptr;
    QLabel* savingLabel = nullptr;
    HoverGroup* Hover = nullptr;

  public slots:
    void OnBackClicked();
    void OnMaskClicked();
    void OnAddClicked(int index);
    void OnRemoveClicked(int index);
    void OnRowActionClicked(int index, ManagerFolderAction action);

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

  private:
    void BuildControls();
    void LoadWindow();
    void ShowRow(int index, bool masked);
    void SetMaskCaption();
    void Leave();

    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
    ManagerSession session_;
    bool left_ = false;
};

// Shows the manager window modally over the rows in the state (the action it leaves is in
// ManagerAction).
void ShowFormAdministrator(State& state, Ui& ui, const Wiring& wiring, QWidget* parent);

}  // namespace dorvane
