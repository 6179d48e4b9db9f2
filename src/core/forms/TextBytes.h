#pragma once
// QString <-> the program's byte strings (Windows-1252), for the windows only.

#include <QString>
#include <QValidator>
#include <string>
#include <string_view>

#include "platform/SecretBytes.h"

namespace dorvane {

QString BytesToQString(std::string_view bytes);
// A text only shown (a message, a title, a label, a list row): the file and folder names in it are
// the file system's bytes, UTF-8, while the program's own words are Windows-1252 and ASCII but for
// a few signs. So every well-formed UTF-8 sequence reads as UTF-8, and any other byte (a sign of the
// program's, or a name that is not UTF-8) as its Windows-1252 character: a name shows as on disk,
// and a broken one still shows a character for each byte. Never for a text box whose contents go
// back into bytes. Characters that would hide or disguise a name (controls, bidirectional overrides,
// zero-width characters) are written out as "<U+202E>", all but the line breaks and tabs the
// program's own texts are laid out with.
QString ShownTextToQString(std::string_view bytes);
// A name alone, or a row of one line, shown as above with its line breaks and tabs written out
// too, and a "<" that would open a written-out character written out: a row is one name.
QString ShownNameToQString(std::string_view name);
// A file's name alone, as a list row shows it: as above, and also blanks at its end written out,
// and a name that is not UTF-8 (some of its bytes shown through Windows-1252) marked " <not UTF-8>".
QString ShownFileNameToQString(std::string_view name);
// A window's title, a text of one line: shown as a text with its line breaks and tabs written out
// (the engine wrote out the names in it, so the program's own "<" before a name stays); the
// program's name where the window has none to show, which the window system would otherwise make
// up from the program file's name.
QString WindowTitleText(std::string_view bytes);
// The bytes of a text; false (and out untouched) when a character has no Windows-1252 byte.
bool QStringToBytes(const QString& text, std::string& out);
// The same for a secret typed or pasted into a window.
bool QStringToBytes(const QString& text, SecretBytes& out);

// Lets a text box take only characters that have a Windows-1252 byte, so what the user typed is
// exactly what the program keeps.
class Windows1252Validator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace dorvane
