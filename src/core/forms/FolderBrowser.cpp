#include "core/forms/FolderBrowser.h"

#include <QFile>
#include <QFileDialog>

#include "core/forms/TextBytes.h"

namespace dorvane {

std::string QtFolderPicker::PickFolder(const std::string& title, const std::string& preselect) {
    const QString folder = QFileDialog::getExistingDirectory(
        nullptr, BytesToQString(title), QFile::decodeName(QByteArray::fromStdString(preselect)),
        QFileDialog::ShowDirsOnly);
    return folder.isEmpty() ? std::string() : QFile::encodeName(folder).toStdString();
}

std::string BrowseForFolder(State& st, Ui& ui, const std::string& title) {
    QtFolderPicker picker;
    return BrowseForFolder(st, ui, picker, title);
}

}  // namespace dorvane
