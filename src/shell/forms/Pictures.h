#pragma once
// The program's own pictures, drawn at run time: the six main-window buttons, the sixteen states of
// the memory indicator and the program's picture on the splash window.

#include <QPixmap>

namespace dorvane {

enum class ButtonPicture { Quit = 1, Memo = 2, FileEncryption = 3, PrivateFolder = 4, Memory = 5, Help = 6 };

// A button picture of the given size in logical pixels.
QPixmap DrawButtonPicture(ButtonPicture picture, QSize size);
// The memory indicator for picture index 0..15: a chip with four cells, one for each remembered
// password (memo, file, folder, manager), lit when that password is held.
QPixmap DrawMemoryPicture(int index, QSize size);
// The program's picture: a shield with a keyhole.
QPixmap DrawProgramPicture(int side);

}  // namespace dorvane
