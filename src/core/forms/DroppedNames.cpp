#include "core/forms/DroppedNames.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace dorvane {

std::vector<std::string> LocalFileNames(const QMimeData* data) {
    std::vector<std::string> names;
    if (!data) return names;
    for (const QUrl& url : data->urls()) {
        // Any other entry is kept as it is: it names no readable file, so the whole drop is refused
        // instead of being handled as a smaller one.
        if (url.isLocalFile())
            names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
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
