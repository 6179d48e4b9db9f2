#pragma once
// What the file selection list and the wipe list share: the folder line, the list of the folder's
// files, the status line and the select-all, deselect-all, system-files, OK and Cancel buttons.
// Rows map to ListedFiles by their index and show the files' real names.

#include <QDialog>

#include "core/Ui.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class FileListForm : public QDialog {
    Q_OBJECT
  public:
    QListWidget* fileList = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* captionLabel = nullptr;
    QPushButton* selectAllButton = nullptr;
    QPushButton* deselectAllButton = nullptr;
    QPushButton* systemFilesButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    HoverGroup* Hover = nullptr;

    void ClearHoverBorders();
    // The caption for a count of selected rows, after select all or deselect all; each list with
    // those buttons words it its own way.
    virtual void DisplayCaption(int /*selected*/) {}
    // The selected rows, by index into ListedFiles (1-based), in list order.
    std::vector<int> SelectedRows() const;
    // Puts the names of the selected rows into SelectedFiles(1 .. SelectedFileCount).
    void TakeSelection();

  public slots:
    // Select all and deselect all.
    void OnSelectAllClicked();
    void OnDeselectAllClicked();

  protected:
    FileListForm(State& state, Ui& ui, QWidget* parent);

    // Shows ListedFiles(1 .. ListedFileCount) as rows, inserted in one batch.
    void ShowRows();
    // After a listing: the rows without a selection signal per row, scanning over, and the
    // system-files button saying what it will do.
    void ShowListing();
    void SetScanning(bool scanning);
    void UpdateFolderLine();
    void SetCommandsVisible(bool visible);

    State& state_;
    Ui& ui_;
};

}  // namespace dorvane
