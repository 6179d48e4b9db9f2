#pragma once
// QString <-> the program's byte strings (Windows-1252), for the windows only.

#include <QString>
#include <QValidator>
#include <string>
#include <string_view>

#include "platform/SecretBytes.h"

namespace dorvane {

QString BytesToQString(std::string_view bytes);
// A text only shown (a message, a prompt): its file and folder names are the file system's bytes,
// UTF-8, so a text that is valid UTF-8 is read as such; any other is the program's Windows-1252.
// Never for a text box whose contents go back into bytes.
QString ShownTextToQString(std::string_view bytes);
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
