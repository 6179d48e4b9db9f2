// Draws the program's picture into the desktop's icon theme layout, at build time:
//   render_program_icon <folder> <side>...  writes <folder>/<side>x<side>/apps/dorvane.png
// It needs no display: the pictures are painted on the offscreen platform.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <cstdio>

#include "shell/forms/Pictures.h"

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // An icon has the pixels its size names, whatever scaling the build machine's session asks for.
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <side>...\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool isNumber = false;
        const int side = QString::fromLatin1(argv[i]).toInt(&isNumber);
        if (!isNumber || side < 1) {
            std::fprintf(stderr, "not a size: %s\n", argv[i]);
            return 2;
        }
        const QImage picture = dorvane::DrawProgramPicture(side).toImage();
        const QString size = QString("%1x%1").arg(side);
        const QString path = folder + "/" + size + "/apps/dorvane.png";
        if (picture.size() != QSize(side, side) || !QDir().mkpath(folder + "/" + size + "/apps") ||
            !picture.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", QFile::encodeName(path).constData());
            return 1;
        }
    }
    return 0;
}
