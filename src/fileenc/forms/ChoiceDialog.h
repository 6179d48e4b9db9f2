#pragma once
// The layout both small choice dialogs of file encryption share: a framed rectangle with three
// buttons, from top to bottom index 1, 2 and 0, and their hover highlighting.

#include <array>
#include "core/forms/GuardedDialog.h"

class QFrame;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class ChoiceDialog : public GuardedDialog {
    Q_OBJECT
  public:
    std::array<QPushButton*, 3> choiceButtons{};
    QFrame* choiceFrame = nullptr;
    HoverGroup* Hover = nullptr;

    void ClearHoverBorders();

  protected:
    struct Layout {
        long FormWidth;
        long ShapeWidth;
        long ButtonWidth;
    };
    ChoiceDialog(const State& state, int formCode, const Layout& layout,
                 const std::array<const char*, 3>& captions, QWidget* parent);
    void done(int result) override;

    // The button's action; the dialog closes afterwards.
    virtual void OnChoiceClicked(int index) = 0;

  private:
    int formCode_;
};

}  // namespace dorvane
