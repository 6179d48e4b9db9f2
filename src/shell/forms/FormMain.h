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

// The picture buttons of the bar, numbered from the left.
enum class MainToolButton { Quit = 1, Memo, FileEncryption, PrivateFolder, Memory, Help };

class FormMain : public QMainWindow {
    Q_OBJECT
  public:
    FormMain(State& state, Ui& ui, MemoryClock& memory, const Wiring& wiring, QWidget* parent = nullptr);

    // After the start-up: the hover highlighting, the fixed size and layout, the start position and
    // the colours.
    void LoadWindow();
    void OnResized();
    void OnPaint();
    // Menu checks and the memory picture, on every activation.
    void OnActivated();
    // Outside tray mode the program ends; in tray mode the window only goes away.
    void OnCloseRequested();

    void ClearHoverBorders();
    void SetIconMemory();
    // The memory picture the Memory button shows (0..15).
    int MemoryPicture() const { return memoryPicture_; }
    PictureButton* ToolButton(MainToolButton button) const {
        return toolButtons[static_cast<std::size_t>(button)];
    }

    // Top-level menu entries 1..8 (index 0 unused).
    std::array<QAction*, 9> menuBarItems{};
    QMenu* fileMenu = nullptr;
    QAction* exitItem = nullptr;
    QMenu* memoMenu = nullptr;
    QAction* OpenMemo = nullptr;
    QAction* ChangePasswordMemo = nullptr;
    QAction* EraseMemo = nullptr;
    QAction* fileEncryptionItem = nullptr;
    QAction* privateFolderItem = nullptr;
    QMenu* memoryMenu = nullptr;
    QAction* MemoryClear = nullptr;
    QAction* MemoryStatus = nullptr;
    QMenu* setupMenu = nullptr;
    SetupMenu* Setup = nullptr;  // the items under "&Setup"
    QAction* aboutItem = nullptr;
    QAction* helpItem = nullptr;

    QFrame* toolBar = nullptr;
    std::array<PictureButton*, 7> toolButtons{};  // 1..6, MainToolButton's numbers
    std::array<QPixmap, 16> memoryPictures{};
    QPlainTextEdit* textPanel = nullptr;
    QWidget* Client = nullptr;
    HoverGroup* Hover = nullptr;
    QTimer positionTimer;

  signals:
    // Every activation, after the window's own checks: the setup menu sets its checks here.
    void Activated();

  public slots:
    void OnToolButtonClicked(MainToolButton button);
    void OnOpenMemoClicked();
    void OnClearMemoryClicked();
    void OnExitClicked();
    void OnAboutClicked();
    void OnFileEncryptionClicked();
    void OnPrivateFolderClicked();
    void OnHelpClicked();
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
