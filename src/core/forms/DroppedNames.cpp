#include "core/forms/DroppedNames.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace dorvane {

namespace {

// The path's bytes as the address spells them. A file manager percent-encodes each byte of a name
// that is not UTF-8 (a "%FF"); read as text, such a byte would become U+FFFD and name another file.
std::string LocalPathBytes(const QUrl& url) {
    if (!url.host().isEmpty()) return QFile::encodeName(url.toLocalFile()).toStdString();
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace

std::vector<std::string> LocalFileNames(const QMimeData* data) {
    std::vector<std::string> names;
    if (!data) return names;
    for (const QUrl& url : data->urls()) {
        // Any other entry is kept as it is: it names no readable file, so the whole drop is refused
        // instead of being handled as a smaller one.
        if (url.isLocalFile())
            names.push_back(LocalPathBytes(url));
        else
            names.push_back(url.toEncoded().toStdString());
    }
    return names;
}

bool AcceptAsCopy(QDropEvent* event) {
    if (!event->possibleActions().testFlag(Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

}  // namespace dorvane
