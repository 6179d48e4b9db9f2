#include "core/forms/QuestionBox.h"

#include <QMessageBox>

#include "core/forms/TextBytes.h"
#include "core/forms/WindowFramework.h"

namespace dorvane {

QuestionAnswer AskYesNoCancelBox(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Question, BytesToQString(title), BytesToQString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::Cancel);
    // Every use asks before replacing a file: Enter keeps it.
    box.setDefaultButton(QMessageBox::No);
    GuardActivation(&box);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes) return QuestionAnswer::Yes;
    if (answer == QMessageBox::No) return QuestionAnswer::No;
    return QuestionAnswer::Cancel;
}

}  // namespace dorvane
