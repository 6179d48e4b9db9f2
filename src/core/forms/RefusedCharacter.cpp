/*
 * Turns a text box's refusal of a character into a beep and a tooltip note.
 */
#include "core/forms/RefusedCharacter.h"

#include <QLineEdit>
#include <QToolTip>

#include "core/forms/WindowFramework.h"

namespace dorvane {

const char* const RefusedCharacterNote = "CHARACTER NOT ALLOWED:  IT CANNOT BE STORED !";

void TellWhenACharacterIsRefused(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] {
        FormBeep();
        // Placed from the box's own bottom-left corner, so the note appears just under it.
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), RefusedCharacterNote, box);
    });
}

}  // namespace dorvane
