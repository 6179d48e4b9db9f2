#include "core/forms/DroppedNames.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace dorvane {

std::vector<std::string> LocalFileNames(const QMimeData* data) {
    std::vector<std::string> names;
    if (!data) return names;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return names;
}

}  // namespace dorvane
