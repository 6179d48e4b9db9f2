#pragma once
// The file encryption window, "File Encryption and Wiping": a bar of six picture buttons and a
// "&File" menu for encoding, decoding, erasing, wiping the recycle bin and going back, its help,
// and files dropped onto it. Every request but the recycle-bin wipe closes it; the controller
// shows it again when a request that a list took over ends.

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>

#include "core/Ui.h"
#include "core/forms/Wiring.h"
#include "fileenc/EncryptionDriver.h"

class QAction;
class QFrame;
class QMenu;
class QPlainTextEdit;

namespace dorvane {

struct State;

class PictureButton;

// The picture buttons of the bar, numbered from the left: Back, then the File menu's items but
// Exit in the menu's order, then Help.
enum class EncryptionToolButton { Back = 1, Encode, Decode, Erase, WipeRecycleBin, Help };

class FormEncryption : public QMainWindow {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<void(EncryptionCommand command)> MakeEncryption;
        // The window closed: the controller decides whether the request goes on in a list.
        std::function<void()> Closed;
    };

    FormEncryption(State& state, Ui& ui, const Wiring& wiring, Hooks hooks, QWidget* parent = nullptr);

    QMenu* fileMenu = nullptr;
    std::array<QAction*, 6> fileMenuItems{};  // 1..5, EncryptionCommand's order
    QAction* helpItem = nullptr;
    QFrame* toolBar = nullptr;
    std::array<PictureButton*, 7> toolButtons{};  // 1..6, EncryptionToolButton's numbers
    std::array<QPixmap, 4> binPictures;           // recycle-bin images
    QPlainTextEdit* textPanel = nullptr;
    QTimer positionTimer;

    void ClearHoverBorders();
    void VerifyRecycledBin();
    // Size and places of everything, and the window at the main window's start position.
    void LayOut();
    int RecyclePicture() const { return recyclePicture_; }
    QAction* FileMenuItem(EncryptionCommand command) const {
        return fileMenuItems[static_cast<std::size_t>(command) + 1];
    }
    PictureButton* ToolButton(EncryptionToolButton button) const {
        return toolButtons[static_cast<std::size_t>(button)];
    }

  public slots:
    void OnToolButtonClicked(EncryptionToolButton button);
    void OnFileMenuItemClicked(EncryptionCommand command);
    void OnHelpClicked();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowRecyclePicture(int picture);
    void OnPositionTimer();
    void SavePosition();

    State& state_;
    Ui& ui_;
    const Wiring& wiring_;
    Hooks hooks_;
    int recyclePicture_ = -1;
    bool working_ = false;
};

}  // namespace dorvane
