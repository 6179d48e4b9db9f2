#pragma once
// The main window: the menu bar, the bar of six picture buttons with the memory indicator, and the
// empty area that takes dropped files. Outside tray mode, closing it ends the program.

#include <QMainWindow>
#include <QTimer>
#include <array>

#include "core/Ui.h"
#include "core/forms/Wiring.h"

class QAction;
class QFrame;
class QMenu;
class QPlainTextEdit;

namespace dorvane {

struct State;

class HoverGroup;
class MemoryClock;
class PictureButton;
class SetupMenu;

class FormMain : public QMainWindow {
    Q_OBJECT
  public:
    FormMain(State& state, Ui& ui, MemoryClock& memory, const Wiring& wiring, QWidget* parent = nullptr);

    // After the start-up: the hover highlighting, the fixed size and layout, the start position and
    // the colours.
    void Form_Load();
    void Form_Resize();
    void Form_Paint();
    // Menu checks and the memory picture, on every activation.
    void Form_Activate();
    // Outside tray mode the program ends; in tray mode the window only goes away.
    void Form_QueryUnload();

    void ResetBordersFormMain();
    void SetIconMemory();
    // The memory picture button 5 shows (0..15).
    int MemoryPicture() const { return memoryPicture_; }

    // Top-level menu entries 1..8 (index 0 unused).
    std::array<QAction*, 9> MnuGen{};
    QMenu* MnuFile = nullptr;
    QAction* ProgrExit = nullptr;
    QMenu* MnuMemo = nullptr;
    QAction* OpenMemo = nullptr;
    QAction* ChangePasswordMemo = nullptr;
    QAction* EraseMemo = nullptr;
    QAction* MnuEncryption = nullptr;
    QAction* MnuFolders = nullptr;
    QMenu* MnuMemory = nullptr;
    QAction* MemoryClear = nullptr;
    QAction* MemoryStatus = nullptr;
    QMenu* MnuSetup = nullptr;
    SetupMenu* Setup = nullptr;  // the items under "&Setup"
    QAction* MnuAbout = nullptr;
    QAction* MnuHelp = nullptr;

    QFrame* toolBar = nullptr;
    std::array<PictureButton*, 7> toolButtons{};  // 1..6
    std::array<QPixmap, 16> memoryPictures{};
    QPlainTextEdit* textPanel = nullptr;
    QWidget* Client = nullptr;
    HoverGroup* Hover = nullptr;
    QTimer positionTimer;

  signals:
    // Every activation, after the window's own checks: the setup menu sets its checks here.
    void Activated();

  public slots:
    void OnToolButtonClicked(int index);
    void OpenMemo_Click();
    void MemoryClear_Click();
    void ProgrExit_Click();
    void MnuAbout_Click();
    void MnuEncryption_Click();
    void MnuFolders_Click();
    void MnuHelp_Click();
    void OnPositionTimer();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void BuildMenus();
    void BuildControls();
    void SavePosition();

    State& state_;
    Ui& ui_;
    MemoryClock& memory_;
    const Wiring& wiring_;
    int memoryPicture_ = 0;
};

}  // namespace dorvane
