#pragma once
// The one help window of the program, shared by every help set: the topic titles of the set as
// underlined links, the text of one topic in a framed panel, and a copy of the whole set to the
// clipboard. The caller fills the help cells of the state and shows it modally.

#include <QDialog>
#include <QTimer>
#include <array>

#include "core/Ui.h"

class QFrame;
class QLabel;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class FormHelp : public QDialog {
    Q_OBJECT
  public:
    FormHelp(State& state, Ui& ui, QWidget* parent = nullptr);

    // Every title back to the background text colour, not bold.
    void LabelsOff();
    // Lays out the title list, the window and its two buttons.
    void RepaintAll();

    static constexpr int NoTopic = 255;
    int OpenTopic = NoTopic;

    std::array<QLabel*, 20> topicTitles{};  // title i shows topic i + 1
    QFrame* topicPanel = nullptr;           // the text panel
    QLabel* topicText = nullptr;
    QFrame* topicBorder = nullptr;                 // the frame line around the panel
    QPushButton* closeTopicButton = nullptr;       // closes the open topic
    std::array<QPushButton*, 2> commandButtons{};  // 0 closes the window, 1 copies the set
    QPushButton* focusHolder = nullptr;            // holds the focus, off screen
    QTimer hoverTimer;

  public slots:
    void OnTopicTitleClicked(int index);
    void OnCommandClicked(int index);
    void OnCloseTopicClicked();
    void OnHoverTimer();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void HoverTitle(int index, QPoint position);
    void ResetHover();

    State& state_;
    Ui& ui_;
    long pitch_ = 0;
    long windowHeight_ = 0;  // twips
    HoverGroup* commandHover_ = nullptr;
    HoverGroup* closeHover_ = nullptr;
};

// Shows the help window modally with the set the caller put into the help cells.
void ShowHelpForm(State& state, Ui& ui);
// The program help and the setup help.
void ShowMainHelp(State& state, Ui& ui);
void ShowSetupHelp(State& state, Ui& ui);

}  // namespace dorvane
