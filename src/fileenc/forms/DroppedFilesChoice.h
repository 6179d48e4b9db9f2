#pragma once
// What to do with dropped files: Back, Encode, Decode or Erase, answered in DropActionChoice;
// closed without a choice it answers Closed. The dropped names are listed for reading.

#include <array>
#include "core/forms/GuardedDialog.h"
#include "core/state/DialogKinds.h"

class QAction;
class QFrame;
class QListWidget;
class QMenu;
class QMenuBar;

namespace dorvane {

struct State;

class HoverGroup;
class PictureButton;

class DroppedFilesChoice : public GuardedDialog {
    Q_OBJECT
  public:
    explicit DroppedFilesChoice(State& state, QWidget* parent = nullptr);

    QMenuBar* MenuBar = nullptr;
    QMenu* fileMenu = nullptr;
    std::array<QAction*, 6> fileMenuItems{};  // 1 Encode, 2 Decode, 3 Erase, 4 Wipe Recycled Bin, 5 Exit
    QFrame* toolBar = nullptr;
    std::array<PictureButton*, 5> toolButtons{};  // 1 to 4
    QListWidget* fileList = nullptr;
    HoverGroup* Hover = nullptr;

    void ClearHoverBorders();
    void OnToolButtonClicked(DropAction action);

  protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    State& state_;
};

// Shows the dialog modally over the dropped names in SelectedFiles.
void ShowDropChoiceDialog(State& state);

}  // namespace dorvane
