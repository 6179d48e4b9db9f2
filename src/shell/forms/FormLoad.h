#pragma once
// The splash window that stands on top of everything while the program starts.

#include <QWidget>

class QFrame;
class QLabel;

namespace dorvane {

class FormLoad : public QWidget {
    Q_OBJECT
  public:
    // The caller has made sure the data directory can be written (the splash's write probe).
    explicit FormLoad(QWidget* parent = nullptr);

    void ChangingColors();

    QLabel* tagLine = nullptr;  // maker's lines
    QLabel* contentsLine = nullptr;
    QLabel* licenceLine = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* programImage = nullptr;
    QFrame* border = nullptr;
};

}  // namespace dorvane
