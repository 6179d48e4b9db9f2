#pragma once
// The background colour chooser: three scroll bars, the named presets and Default, and a grid of
// random swatches. The settings' colour components follow the preview at once; the colour every
// window paints with changes only on OK. Cancel, Escape and the close box keep the old colour.

#include <QDialog>
#include <QTimer>
#include <array>

#include "core/state/Color.h"
#include "shell/BackgroundPresets.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace dorvane {

struct State;

class HoverGroup;

class FormBackground : public QDialog {
    Q_OBJECT
  public:
    explicit FormBackground(State& state, QWidget* parent = nullptr);

    // Shows PreviewColor everywhere in the window and brings the components, bars, value labels
    // and text colour into line with it.
    void ChangeColors();
    void ClearHoverBorders();
    // Draws the 162 swatch colours.
    void RandomizeColors();

    Color PreviewColor = 0;
    Color PreviewTextColor = 0;
    std::array<Color, SwatchCount> Swatches{};

    std::array<QPushButton*, BackgroundButtonCount> commandButtons{};
    QPushButton* focusHolder = nullptr;  // holds the focus, off screen
    std::array<QScrollBar*, 3> componentBars{};
    std::array<QLabel*, 3> componentLabels{};
    QLabel* titleLabel = nullptr;
    QLabel* presetStrip = nullptr;    // the strip behind the preset buttons
    QGroupBox* presetsBox = nullptr;  // "Random presets"
    std::array<QFrame*, 9> swatchRows{};
    std::array<QFrame*, SwatchCount> swatchFrames{};
    HoverGroup* Hover = nullptr;

  public slots:
    void OnCommandClicked(int index);
    void OnComponentBarChanged(int index);
    void OnSwatchClicked(int index);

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
