#pragma once
// The splash window that stands on top of everything while the program starts.

#include <QWidget>

#include "core/State.h"

class QFrame;
class QLabel;

namespace dorvane {

class FormLoad : public QWidget {
    Q_OBJECT
  public:
    // The caller has made sure the data directory can be written (the splash's write probe).
    explicit FormLoad(QWidget* parent = nullptr);

    void ChangingColors();

    QLabel* Label1 = nullptr;  // maker's lines
    QLabel* Label2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;  // status
    QLabel* Label4 = nullptr;  // program name
    QLabel* Image1 = nullptr;
    QFrame* Shape1 = nullptr;
};

}  // namespace dorvane
