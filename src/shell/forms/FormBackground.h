#pragma once
// The background colour chooser: three scroll bars, the named presets and Default, and a grid of
// random swatches. The settings' colour components follow the preview at once; the colour every
// window paints with changes only on OK. Cancel, Escape and the close box keep the old colour.

#include <QDialog>
#include <QTimer>
#include <array>

#include "core/State.h"
#include "shell/BackgroundPresets.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace dorvane {

class HoverGroup;

class FormBackground : public QDialog {
    Q_OBJECT
  public:
    explicit FormBackground(State& state, QWidget* parent = nullptr);

    // Shows PreviewColor everywhere in the window and brings the components, bars, value labels
    // and text colour into line with it.
    void ChangeColors();
    void CommandsOff();
    // Draws the 162 swatch colours.
    void RandomizeColors();

    Color PreviewColor = 0;
    Color PreviewTextColor = 0;
    std::array<Color, SwatchCount> Swatches{};

    std::array<QPushButton*, BackgroundButtonCount> Command1{};
    QPushButton* Command2 = nullptr;  // holds the focus, off screen
    std::array<QScrollBar*, 3> HScroll1{};
    std::array<QLabel*, 3> Label1{};
    QLabel* Label2 = nullptr;     // title
    QLabel* Label3 = nullptr;     // the strip behind the preset buttons
    QGroupBox* Frame2 = nullptr;  // "Random presets"
    std::array<QFrame*, 9> Frame1{};
    std::array<QFrame*, SwatchCount> Picture1{};
    HoverGroup* Hover = nullptr;

  public slots:
    void Command1_Click(int index);
    void HScroll1_Change(int index);
    void Picture1_Click(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Every way of closing other than OK is Cancel.
    void reject() override;
    void done(int result) override;

  private:
    void Cancel();

    State& state_;
};

}  // namespace dorvane
