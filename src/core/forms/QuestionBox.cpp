/*
 * Builds the two modal message boxes: a Yes/No/Cancel question turned into QuestionAnswer, and a
 * box with one OK. Both go through PrepareBox, which sets the title and body from the program's
 * bytes and hands the box to GuardDialog before exec runs it.
 */
#include "core/forms/QuestionBox.h"

#include "core/forms/GuardedDialog.h"
#include "core/forms/TextBytes.h"

namespace dorvane {

namespace {

void PrepareBox(QMessageBox& box, const std::string& title, const std::string& text) {
    box.setWindowTitle(WindowTitleText(title));
    // Plain text keeps a name containing '<' or '&' from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(ShownTextToQString(text));
    GuardDialog(&box);
}

}  // namespace

QuestionAnswer AskYesNoCancelBox(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    PrepareBox(box, title, text);
    box.setEscapeButton(QMessageBox::Cancel);
    // Every use asks before replacing a file: Enter keeps it.
    box.setDefaultButton(QMessageBox::No);
    const int answer = box.exec();
    if (answer == QMessageBox::Yes) return QuestionAnswer::Yes;
    if (answer == QMessageBox::No) return QuestionAnswer::No;
    return QuestionAnswer::Cancel;
}

void ShowOkBox(QMessageBox::Icon icon, const std::string& title, const std::string& text) {
    QMessageBox box(icon, QString(), QString(), QMessageBox::Ok);
    PrepareBox(box, title, text);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

}  // namespace dorvane
