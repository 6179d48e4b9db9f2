#include "core/forms/TextBytes.h"

#include <QStringDecoder>
#include <algorithm>

#include "platform/Windows1252.h"

namespace dorvane {

QString BytesToQString(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char byte : bytes) {
        text.append(QChar(static_cast<char16_t>(Windows1252ToUnicode(byte))));
    }
    return text;
}

QString ShownTextToQString(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return utf8.hasError() ? BytesToQString(bytes) : text;
}

namespace {

template <class Bytes>
bool ToBytes(const QString& text, Bytes& out) {
    Bytes bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        // A surrogate half has no byte, so a character outside the basic plane is refused too.
        const auto byte = ch.isSurrogate() ? std::nullopt : UnicodeToWindows1252(ch.unicode());
        if (!byte) return false;
        bytes.push_back(static_cast<char>(*byte));
    }
    out = std::move(bytes);
    return true;
}

}  // namespace

bool QStringToBytes(const QString& text, std::string& out) {
    return ToBytes(text, out);
}

bool QStringToBytes(const QString& text, SecretBytes& out) {
    return ToBytes(text, out);
}

QValidator::State Windows1252Validator::validate(QString& input, int&) const {
    // Checked in place: a box may hold a secret, and a byte copy would outlive it in freed memory.
    const bool allHaveBytes = std::all_of(input.cbegin(), input.cend(), [](QChar ch) {
        return !ch.isSurrogate() && UnicodeToWindows1252(ch.unicode()).has_value();
    });
    return allHaveBytes ? Acceptable : Invalid;
}

}  // namespace dorvane
