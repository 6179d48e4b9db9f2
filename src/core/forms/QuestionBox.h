#pragma once
// The platform's Yes/No/Cancel question box, as every window asks it.

#include <string>

namespace dorvane {

enum class QuestionAnswer { Yes, No, Cancel };

// The question icon, the text as plain text, Yes, No and Cancel; guarded against the gesture that
// opened it. Yes is the one answer that replaces or changes a file: No is the default button. A box
// closed in any other way (Escape, the window manager) answers Cancel.
QuestionAnswer AskYesNoCancelBox(const std::string& title, const std::string& text);

}  // namespace dorvane
