#pragma once
// The file list window: the members of a listed data file, sorted by a column header, selected and
// extracted into a folder the user picks. However it closes (Extract, Cancel, an error, the close
// box, Escape) it wipes every member file first.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/BrowseForFolder.h"
#include "core/Ui.h"
#include "fileenc/ArchiveUi.h"

class QListWidget;
class QPushButton;

namespace dorvane {

struct State;

class FileListColumns;
class HoverGroup;
class PictureButton;

// The extraction locks and unlocks this window on its own (DisableFormList, EnableFormList): the
// archive host calls change nothing here.
class FormList : public QDialog, public ArchiveUiWithoutHost {
    Q_OBJECT
  public:
    FormList(State& state, Ui& ui, FolderPicker& picker, QWidget* parent = nullptr);

    QListWidget* memberList = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* extractButton = nullptr;
    PictureButton* selectAllButton = nullptr;   // select every row
    PictureButton* selectNoneButton = nullptr;  // clear the selection
    QPushButton* columnHeaders[3] = {};         // name, size, date
    PictureButton* minimiseButton = nullptr;
    HoverGroup* Hover = nullptr;
    FileListColumns* Columns = nullptr;  // draws each row's cells under their headers

    // The overwrite question; the platform's box unless replaced.
    std::function<OverwriteAnswer(const std::string& title, const std::string& text)> Ask;

    void SubSort(int column, int rowCount);
    void ClearHoverBorders();
    void WiperFormList();
    void EnableFormList();
    void DisableFormList();
    // The caption as it stands.
    std::string Caption() const { return listSummary_ + selectionStatus_; }
    // The names of the selected rows' member numbers, in row order.
    std::vector<int> SelectedMembers() const;

    OverwriteAnswer AskYesNoCancel(const std::string& title, const std::string& text) override;
    void ShowScanning(long) override {}

  public slots:
    void OnCancelClicked();
    void OnExtractClicked();
    void OnSelectAllClicked();
    void OnSelectNoneClicked();
    void OnColumnHeaderClicked(int index);
    void OnMinimiseClicked();
    void OnSelectionChanged();
    // The close box and Escape: the same as Cancel.
    void reject() override;

  private:
    void LayOut();
    void UpdateCaption();
    void Leave();
    long MeasureTwips(const std::string& text) const;

    State& state_;
    Ui& ui_;
    FolderPicker& picker_;
    std::string listSummary_;
    std::string selectionStatus_;
    long listFormWidth_ = 10440;
    long listBoxWidth_ = 9855;
    bool left_ = false;
};

// Shows the file list of the state's file list cells modally, with the Qt folder browser.
void ShowFormList(State& state, Ui& ui, QWidget* parent = nullptr);

}  // namespace dorvane
