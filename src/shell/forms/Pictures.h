#pragma once
// The program's own pictures, drawn at run time: the six main-window buttons and the help viewer's,
// the sixteen states of the memory indicator and the program's picture on the splash window.

#include <QIcon>
#include <QPixmap>

namespace dorvane {

enum class ButtonPicture {
    Quit = 1,
    Memo = 2,
    FileEncryption = 3,
    PrivateFolder = 4,
    Memory = 5,
    Help = 6,
    Copy = 7,  // two sheets, one over the other
    Back = 8,  // an arrow turning back
};

// A button picture of the given size in logical pixels.
QPixmap DrawButtonPicture(ButtonPicture picture, QSize size);
// The memory indicator for picture index 0..15: a chip with four cells, one for each remembered
// password (memo, file, folder, manager), lit when that password is held.
QPixmap DrawMemoryPicture(int index, QSize size);
// The program's picture: a shield with a keyhole.
QPixmap DrawProgramPicture(int side);
// The program's picture at the sizes window decorations and task bars ask for.
QIcon ProgramIcon();

}  // namespace dorvane
