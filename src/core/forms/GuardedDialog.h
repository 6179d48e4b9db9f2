#pragma once
// The base of every dialog whose buttons can destroy or replace something (a file, a data file, a
// remembered password): no press and no activation key counts while the dialog is young, a
// swallowed press moves neither the focus nor the default, and the dialog stands above the
// program's windows with the keyboard. Deriving from it is the one way such a dialog gets made, so
// no such dialog can be without the guard.

#include <QDialog>

namespace dorvane {

class GuardedDialog : public QDialog {
    Q_OBJECT
  protected:
    explicit GuardedDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};

}  // namespace dorvane
