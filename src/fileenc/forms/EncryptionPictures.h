#pragma once
// The pictures of the file encryption window, drawn at run time: its six buttons and the four
// states of the recycle-bin button.

#include <QPixmap>

namespace dorvane {

enum class EncryptionPicture { Back = 1, Encode = 2, Decode = 3, Erase = 4, Help = 6 };
enum BinPicture : int { BinEmpty = 0, BinFull = 1, BinFullHover = 2, BinUnavailable = 3 };

QPixmap DrawEncryptionPicture(EncryptionPicture picture, QSize size);
QPixmap DrawBinPicture(int state, QSize size);

}  // namespace dorvane
