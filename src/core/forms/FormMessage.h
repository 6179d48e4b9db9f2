#pragma once
// The program-wide modal message window: the text in the background colour's frame, and OK or Yes
// and No. It reads MessageText, MessageButtons and MessageDefault and answers in MessageAnswer.

#include "core/forms/GuardedDialog.h"
#include "core/state/DialogExchange.h"
#include "core/state/Look.h"

class QFrame;
class QLabel;
class QPushButton;

namespace dorvane {

class HoverGroup;

class FormMessage : public GuardedDialog {
    Q_OBJECT
  public:
    FormMessage(const Look& look, DialogExchange& cells, QWidget* parent = nullptr);

    QLabel* messageLabel = nullptr;
    QPushButton* okYesButton = nullptr;  // OK or Yes
    QPushButton* noButton = nullptr;
    QPushButton* DefaultButton = nullptr;  // okYesButton or noButton, as MessageDefault says; with the focus
    QPushButton* offWindowButton = nullptr;  // off the window; never takes the focus
    QFrame* outerFrame = nullptr;
    QFrame* innerFrame = nullptr;
    HoverGroup* Hover = nullptr;

  public slots:
    void OnOkYesClicked();
    void OnNoClicked();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    DialogExchange& cells_;
};

}  // namespace dorvane
