#pragma once
// The modal one-line entry window: a number or text (Plain), a secret with a mask switch and a
// character count (Masked), or a folder name (FolderName). It reads EnterMode, EnterPrompt and
// EnterInitialText and answers in EnterText; the empty text means Cancel.

#include <QDialog>
#include <functional>
#include <string>

#include "core/state/DialogExchange.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class FormEnter : public QDialog {
    Q_OBJECT
  public:
    // The platform's information box (title, text), shown when a folder name is refused.
    using InfoBox = std::function<void(const std::string& title, const std::string& text)>;

    FormEnter(const State& state, DialogExchange& cells, InfoBox infoBox, QWidget* parent = nullptr);

    // The name, or the empty text after telling the user why it is refused.
    std::string CheckFolderName(const std::string& name);
    // Every button back to the button face colour.
    void ClearHoverBorders();

    bool PasswordMasked = false;

    QLabel* promptLabel = nullptr;
    QLineEdit* entryBox = nullptr;
    QLabel* countLabel = nullptr;  // characters typed, for a secret
    QPushButton* cancelButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* maskButton = nullptr;  // Mask / Unmask
    HoverGroup* Hover = nullptr;

  public slots:
    void OnCancelClicked();
    void OnOkClicked();
    void OnMaskClicked();
    void OnEntryChanged();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void ShowMask();

    const State& state_;
    DialogExchange& cells_;
    InfoBox infoBox_;
};

}  // namespace dorvane
