/*
 * Picks a folder with a QFileDialog that shows only folders, and adds a BrowseForFolder overload
 * that hands a local QtFolderPicker to the general one.
 */
#include "core/forms/FolderBrowser.h"

#include <QFile>
#include <QFileDialog>

#include "core/forms/StandAbove.h"
#include "core/forms/TextBytes.h"

namespace dorvane {

std::string QtFolderPicker::PickFolder(const std::string& title, const std::string& preselect) {
    // The preselect is turned from file-system bytes into a QString with decodeName, and the
    // chosen path is turned back with encodeName.
    QFileDialog dialog(nullptr, WindowTitleText(title),
                       QFile::decodeName(QByteArray::fromStdString(preselect)));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // The windows that asked stay on top of others: the browser must stand above them.
    StandAboveProgramWindows(&dialog);
    // Cancelling, or ending with no chosen entry, returns the empty string.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return {};
    return QFile::encodeName(chosen.front()).toStdString();
}

std::string BrowseForFolder(State& st, Ui& ui, const std::string& title) {
    QtFolderPicker picker;
    return BrowseForFolder(st, ui, picker, title);
}

}  // namespace dorvane
