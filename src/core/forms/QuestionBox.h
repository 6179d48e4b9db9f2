#pragma once
// The platform's boxes, as every window shows them: the Yes/No/Cancel question and the box with one
// OK button. Both are guarded against the gesture that opened them, stand above every window of
// the program with the keyboard, and show the names in their title and text as on disk.

#include <QMessageBox>
#include <string>

namespace dorvane {

enum class QuestionAnswer { Yes, No, Cancel };

// The question icon, the text as plain text, Yes, No and Cancel. Yes is the one answer that replaces
// or changes a file: No is the default button. A box closed in any other way (Escape, the window
// manager) answers Cancel.
QuestionAnswer AskYesNoCancelBox(const std::string& title, const std::string& text);

// The icon (information, warning or critical stop), the text as plain text and OK.
void ShowOkBox(QMessageBox::Icon icon, const std::string& title, const std::string& text);

}  // namespace dorvane
