#pragma once
// The log viewer: one row per line of a Private Folder's log, in file order, and a button that
// copies them all to the clipboard. Its caption names the log of FolderFileBase.

#include <QDialog>
#include <string>
#include <vector>

#include "core/Ui.h"

class QListWidget;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class FormShowLog : public QDialog {
    Q_OBJECT
  public:
    FormShowLog(State& state, Ui& ui, std::vector<std::string> rows, QWidget* parent = nullptr);

    QListWidget* logList = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* closeButton = nullptr;
    HoverGroup* Hover = nullptr;

  public slots:
    void OnCopyClicked();
    void OnCloseClicked();

  protected:
    void done(int result) override;

  private:
    State& state_;
    Ui& ui_;
    std::vector<std::string> rows_;
    std::string base_;
};

// Shows the viewer modally with rows.
void ShowLogForm(State& state, Ui& ui, const std::vector<std::string>& rows);

}  // namespace dorvane
