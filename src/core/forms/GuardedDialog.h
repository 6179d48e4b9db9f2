#pragma once
// The guard of every dialog whose buttons can destroy or replace something (a file, a data file, a
// remembered password): no press and no activation key counts while the dialog is young, a
// swallowed press moves neither the focus nor the default, and the dialog stands above the
// program's windows with the keyboard. A dialog of the program's own derives from GuardedDialog; a
// stock dialog, which cannot (the message boxes), is handed to GuardDialog as it is made. Both
// ways put on the same guard, and no other way puts it on.

#include <QDialog>

namespace dorvane {

// Puts the guard on a dialog before it is first shown.
void GuardDialog(QDialog* dialog);

class GuardedDialog : public QDialog {
    Q_OBJECT
  protected:
    explicit GuardedDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};

}  // namespace dorvane
