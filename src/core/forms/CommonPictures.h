#pragma once
// Button pictures more than one feature's windows show, drawn at run time.

#include <QPixmap>

namespace dorvane {

// Two sheets, one over the other: copy to the clipboard.
QPixmap DrawCopyPicture(QSize size);
// An arrow turning back: close and go back.
QPixmap DrawBackPicture(QSize size);
// A transparent canvas of size logical pixels at the screen's pixel ratio.
QPixmap PictureCanvas(QSize size);

}  // namespace dorvane
