#pragma once
// The Private Folder window's pictures, drawn at run time: the eight toolbar buttons, the
// read-only versions of New folder and Close folder, and the five frames of the book that closes
// (frames 0 to 4) or opens (4 to 0) at the end of a close or an open.

#include <QPixmap>

namespace dorvane {

enum class FolderPicture {
    Back = 1,
    NewFolder = 2,
    DeleteFolder = 3,
    FileList = 4,
    OpenFolder = 5,
    CloseFolder = 6,
    PasswordManager = 7,
    Help = 8,
};

QPixmap DrawFolderPicture(FolderPicture picture, QSize size);
// New folder or Close folder as shown while the folder is read-only: greyed, with a padlock.
QPixmap DrawReadOnlyFolderPicture(FolderPicture picture, QSize size);
// Frame 0 (an open book) to 4 (the book closed).
QPixmap DrawBookFrame(int frame, QSize size);

}  // namespace dorvane
