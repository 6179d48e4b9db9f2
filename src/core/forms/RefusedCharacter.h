#pragma once
// A text box that takes only characters with a byte in the program's code page tells the user, in
// words beside the box, when it refuses one: a beep alone goes unheard, and the user would save
// text other than what they meant to type.

class QLineEdit;

namespace dorvane {

extern const char* const RefusedCharacterNote;

// Beeps and shows the note under the box whenever the box refuses a character (typed, pasted or
// committed by an input method).
void TellWhenACharacterIsRefused(QLineEdit* box);

}  // namespace dorvane
