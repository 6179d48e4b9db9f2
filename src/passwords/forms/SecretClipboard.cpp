#include "passwords/forms/SecretClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include "core/forms/SecretText.h"
#include "core/forms/TextBytes.h"
#include "crypto/Sha256.h"

namespace dorvane {

namespace {

// The hint clipboard managers read to leave an entry out of their history.
constexpr const char* PasswordManagerHint = "x-kde-passwordManagerHint";

// Never destroyed, as ProgramTexts below: the clean-up that runs when the process exits reads
// them, and a static made after it was registered would be gone by then.
QByteArray& ProgramTextDigest() {
    static auto* digest = new QByteArray;
    return *digest;
}

// Of the characters themselves: a converted copy would go back to the heap as it is.
QByteArray DigestOf(const QString& text) {
    const std::string_view characters(reinterpret_cast<const char*>(text.constData()),
                                      sizeof(QChar) * static_cast<std::size_t>(text.size()));
    return QByteArray::fromStdString(Sha256(characters));
}

// The texts the program put on the clipboard. The clipboard's data shares their characters and
// frees them as they are when it lets go of them; held here, they are overwritten once this is
// their last holder.
HeldBoxTexts& ProgramTexts() {
    static auto* texts = new HeldBoxTexts;
    return *texts;
}

}  // namespace

bool SecretClipboard::HasText() const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

std::optional<SecretBytes> SecretClipboard::Text() const {
    if (!HasText()) return std::nullopt;
    SecretBytes bytes;
    if (!QStringToBytes(QApplication::clipboard()->text(), bytes)) return std::nullopt;
    return bytes;
}

void SecretClipboard::SetSecretText(std::string_view text) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    ProgramTexts().Sweep();
    QString shown = BytesToQString(text);
    auto* data = new QMimeData;
    data->setText(shown);
    data->setData(PasswordManagerHint, "secret");
    clipboard->setMimeData(data);
    ProgramTextDigest() = DigestOf(shown);
    ProgramTexts().Hold(std::move(shown));
}

void ClearProgramClipboardText() {
    QByteArray& digest = ProgramTextDigest();
    if (digest.isEmpty() || !QApplication::instance()) return;
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    if (data && data->hasText() && DigestOf(data->text()) == digest) clipboard->clear();
    digest.clear();
    ProgramTexts().Sweep();
}

void ClearProgramClipboardTextAtQuit(QGuiApplication& app) {
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, &ClearProgramClipboardText);
#if QT_CONFIG(sessionmanager)
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager&) { ClearProgramClipboardText(); });
#endif
}

}  // namespace dorvane
