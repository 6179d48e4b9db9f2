#include "core/forms/TextBytes.h"

#include <algorithm>

#include "core/VisibleName.h"
#include "platform/Utf8.h"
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

namespace {

// A byte outside UTF-8 as its Windows-1252 character; the five bytes that code page leaves
// undefined would be unseen controls, so they show as the replacement sign.
QChar ShownByte(unsigned char byte) {
    const char32_t c = Windows1252ToUnicode(byte);
    return c >= 0x80 && c <= 0x9F ? QChar(0xFFFD) : QChar(static_cast<char16_t>(c));
}

}  // namespace

namespace {

// Whether the "<" at chars[at] opens what reads as written by the program.
bool OpensWrittenOutText(const QList<uint>& chars, qsizetype at) {
    std::string ahead;
    for (qsizetype k = at; k < chars.size() && k < at + 16; ++k)
        ahead.push_back(chars[k] < 0x80 ? static_cast<char>(chars[k]) : '\0');
    return dorvane::OpensWrittenOutText(ahead);
}

// The text with every character that would hide or disguise a name written out; the line breaks
// and tabs the program's own texts are laid out with stay. In a name alone, a "<" that would open
// a written-out character is written out too: in a text or a title, the names the engine put
// there were written out by it already.
QString WithConcealingWrittenOut(const QString& text, bool keepLayout, bool nameAlone) {
    QString shown;
    shown.reserve(text.size());
    const QList<uint> chars = text.toUcs4();
    for (qsizetype k = 0; k < chars.size(); ++k) {
        const char32_t c = chars[k];
        const bool layout = c == U'\n' || c == U'\r' || c == U'\t';
        const bool opening = nameAlone && c == U'<' && OpensWrittenOutText(chars, k);
        if ((IsConcealingCharacter(c) && !(keepLayout && layout)) || opening)
            shown.append(QString::fromStdString(VisibleCodePoint(c)));
        else
            shown.append(QString::fromUcs4(&c, 1));
    }
    return shown;
}

QString BytesAsShown(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t start = 0;  // of the run of well-formed UTF-8 not yet appended
    std::size_t k = 0;
    const auto appendRun = [&] {
        text.append(QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(k - start)));
    };
    while (k < bytes.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(bytes.substr(k), c);
        if (length > 0) {
            k += length;
            continue;
        }
        appendRun();
        text.append(ShownByte(static_cast<unsigned char>(bytes[k])));
        start = ++k;
    }
    appendRun();
    return text;
}

}  // namespace

QString ShownTextToQString(std::string_view bytes) {
    return WithConcealingWrittenOut(BytesAsShown(bytes), true, false);
}

QString ShownNameToQString(std::string_view name) {
    return WithConcealingWrittenOut(BytesAsShown(name), false, true);
}

QString ShownFileNameToQString(std::string_view name) {
    // Blanks at the end look like nothing; npos + 1 is 0 for a name of blanks only.
    const std::size_t end = name.find_last_not_of(' ') + 1;
    QString shown = ShownNameToQString(name.substr(0, end));
    for (std::size_t k = end; k < name.size(); ++k)
        shown.append(QString::fromStdString(VisibleCodePoint(U' ')));
    if (!IsWellFormedUtf8(name)) shown.append(QString::fromLatin1(NotUtf8Mark.data(), NotUtf8Mark.size()));
    return shown;
}

QString WindowTitleText(std::string_view bytes) {
    // A title is a text of one line: the names in it were written out by the engine, and the
    // program's own "<" before a name stays as it is.
    const QString title = WithConcealingWrittenOut(BytesAsShown(bytes), false, false);
    return title.trimmed().isEmpty() ? QStringLiteral("Dorvane") : title;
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
