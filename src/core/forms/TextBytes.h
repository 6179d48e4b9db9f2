#pragma once
// QString <-> the program's byte strings (Windows-1252), for the windows only.

#include <QString>
#include <QValidator>
#include <string>

namespace dorvane {

QString BytesToQString(const std::string& bytes);
// The bytes of a text; false (and out untouched) when a character has no Windows-1252 byte.
bool QStringToBytes(const QString& text, std::string& out);

// Lets a text box take only characters that have a Windows-1252 byte, so what the user typed is
// exactly what the program keeps.
class Windows1252Validator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace dorvane
