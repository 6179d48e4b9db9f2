#pragma once
// The memory status window: the four remembered passwords (the memo's only as "ON"), the time left
// before the memory is cleared, a reset of that time, and masking. Edits and the reset are written
// back by OK only, and only what the user changed.

#include <QDialog>
#include <array>

#include "core/Ui.h"
#include "passwords/MemoryStatus.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class FormMemoryStatus : public QDialog {
    Q_OBJECT
  public:
    FormMemoryStatus(State& state, Ui& ui, QWidget* parent = nullptr);

    void ClearHoverBorders();
    // Fills and lays out the four boxes from the copies; true when slot F, P or G holds a password.
    bool SetMask();

    const MemoryCopies& Copies() const { return copies_; }
    bool MaskState = false;
    long WidestBox = 0;

    std::array<QLineEdit*, 4> slotBoxes{};
    std::array<QLabel*, 4> slotLabels{};
    QLabel* timerLabel = nullptr;  // "Timer:"
    QLabel* titleLabel = nullptr;
    QLabel* timeBarBackground = nullptr;
    QLabel* timeBarFill = nullptr;  // the time left before the memory is cleared
    QPushButton* cancelButton = nullptr;
    QPushButton* focusHolder = nullptr;  // off the window; holds the focus
    QPushButton* maskButton = nullptr;   // Mask / Unmask
    QPushButton* okButton = nullptr;
    QPushButton* resetTimerButton = nullptr;  // "R"
    HoverGroup* Hover = nullptr;

  public slots:
    void OnCancelClicked();
    void OnMaskClicked();
    void OnOkClicked();
    void OnResetTimerClicked();
    void OnSlotEdited(int slot);

  protected:
    void done(int result) override;

  private:
    void ShowTimeBar();
    void ShowMaskButton();

    State& state_;
    Ui& ui_;
    MemoryCopies copies_;
    bool settingBoxes_ = false;
};

// Shows the window modally (the caller hides the main window around it).
void ShowMemoryStatus(State& state, Ui& ui);

}  // namespace dorvane
