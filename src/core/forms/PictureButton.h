#pragma once
// A picture box used as a button: a raised picture on the button face colour that reports a click.
// Its back colour is what the hover highlighting paints.

#include <QLabel>

namespace dorvane {

class PictureButton : public QLabel {
    Q_OBJECT
  public:
    explicit PictureButton(QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};

}  // namespace dorvane
