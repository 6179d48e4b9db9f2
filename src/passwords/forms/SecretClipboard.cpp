#include "passwords/forms/SecretClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QMimeData>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include "core/forms/TextBytes.h"

namespace dorvane {

namespace {

// The hint clipboard managers read to leave an entry out of their history.
constexpr const char* PasswordManagerHint = "x-kde-passwordManagerHint";

QByteArray& ProgramTextDigest() {
    static QByteArray digest;
    return digest;
}

QByteArray DigestOf(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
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
    const QString shown = BytesToQString(text);
    auto* data = new QMimeData;
    data->setText(shown);
    data->setData(PasswordManagerHint, "secret");
    clipboard->setMimeData(data);
    ProgramTextDigest() = DigestOf(shown);
}

void ClearProgramClipboardText() {
    QByteArray& digest = ProgramTextDigest();
    if (digest.isEmpty() || !QApplication::instance()) return;
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    if (data && data->hasText() && DigestOf(data->text()) == digest) clipboard->clear();
    digest.clear();
}

void ClearProgramClipboardTextAtQuit(QGuiApplication& app) {
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, &ClearProgramClipboardText);
#if QT_CONFIG(sessionmanager)
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager&) { ClearProgramClipboardText(); });
#endif
}

}  // namespace dorvane
