#pragma once
// The program-wide modal message window: the text in the background colour's frame, and OK or Yes
// and No. It reads MessageText, MessageButtons and MessageDefault and answers in MessageAnswer.

#include <QDialog>

#include "core/State.h"

class QFrame;
class QLabel;
class QPushButton;

namespace dorvane {

class HoverGroup;

class FormMessage : public QDialog {
    Q_OBJECT
  public:
    FormMessage(const Look& look, DialogExchange& cells, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;       // OK or Yes
    QPushButton* Command2 = nullptr;       // No
    QPushButton* DefaultButton = nullptr;  // Command1 or Command2, as MessageDefault says; with the focus
    QPushButton* Command3 = nullptr;       // off the window; never takes the focus
    QFrame* Shape1 = nullptr;
    QFrame* Shape2 = nullptr;
    HoverGroup* Hover = nullptr;

  public slots:
    void Command1_Click();
    void Command2_Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    DialogExchange& cells_;
};

}  // namespace dorvane
