#pragma once
// The about box: who the program is, the system it runs on, and two links to its documentation.

#include <QDialog>
#include <QTimer>
#include <QUrl>
#include <array>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace dorvane {

struct State;

class HoverGroup;

class FormAbout : public QDialog {
    Q_OBJECT
  public:
    // systemName names the running system; readmePath is the program's README ("" when none).
    FormAbout(const State& state, std::string systemName, std::string readmePath, QWidget* parent = nullptr);

    // Opens a link target; the desktop's default handler unless a test sets its own.
    std::function<bool(const QUrl&)> OpenUrl;
    // Called after a link was followed, to leave the main window minimised.
    std::function<void()> MinimizeMain;

    QLabel* programImage = nullptr;
    QLabel* subtitleLabel = nullptr;
    std::array<QLabel*, 2> noticeLabels{};  // distribution notice
    QLabel* platformLabel = nullptr;        // the platform line
    std::array<QLabel*, 2> linkCaptions{};
    std::array<QLabel*, 2> linkLabels{};
    QPushButton* okButton = nullptr;
    HoverGroup* Hover = nullptr;

  public slots:
    void OnLinkClicked(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    std::string readmePath_;
    bool watchingExposure_ = false;
};

// The main window's and the tray's About: the box modally, topmost while it is up.
void ShowAboutBox(const State& state, std::function<void()> minimizeMain);

}  // namespace dorvane
