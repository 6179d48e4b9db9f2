#pragma once
// The memory status window: the four remembered passwords (the memo's only as "ON"), the time left
// before the memory is cleared, a reset of that time, and masking. Edits and the reset are written
// back by OK only, and only what the user changed.

#include <QDialog>
#include <array>

#include "core/State.h"
#include "core/Ui.h"
#include "passwords/MemoryStatus.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dorvane {

class HoverGroup;

class FormMemoryStatus : public QDialog {
    Q_OBJECT
  public:
    FormMemoryStatus(State& state, Ui& ui, QWidget* parent = nullptr);

    void CommandsOff();
    // Fills and lays out the four boxes from the copies; true when slot F, P or G holds a password.
    bool SetMask();

    const MemoryCopies& Copies() const { return copies_; }
    int MaskState = 0;
    long WidestBox = 0;

    std::array<QLineEdit*, 4> Text1{};
    std::array<QLabel*, 4> Label1{};
    QLabel* Label2 = nullptr;         // "Timer:"
    QLabel* Label3 = nullptr;         // title
    QLabel* Label4 = nullptr;         // time bar background
    QLabel* Label5 = nullptr;         // time bar
    QPushButton* Command1 = nullptr;  // Cancel
    QPushButton* Command2 = nullptr;  // off the window; holds the focus
    QPushButton* Command3 = nullptr;  // mask switch
    QPushButton* Command4 = nullptr;  // OK
    QPushButton* Command5 = nullptr;  // "R"
    HoverGroup* Hover = nullptr;

  public slots:
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Text1_Change(int slot);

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
