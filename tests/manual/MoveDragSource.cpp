// A drag source for trying drops on a real display: press on its window and drag onto a target.
// It offers the files named on its command line, as a move only (--move-only) or as a copy or a
// move with the move proposed, and, as a file manager does, deletes the files when the target
// answers that it moved them. It prints what the target answered and ends a few seconds after one
// drag: the target fetches the names from it after the drop.
//   move_drag_source [--move-only] <file>...
// With --grab it saves a picture of the whole screen instead, to look at what the target shows.
//   move_drag_source --grab <picture.png>

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

class DragSource : public QLabel {
  public:
    DragSource(QList<QUrl> files, Qt::DropActions offered)
        : QLabel("Drag from here"), files_(std::move(files)), offered_(offered) {
        setAlignment(Qt::AlignCenter);
        setWindowTitle("Move drag source");
        resize(200, 120);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        auto* data = new QMimeData;
        data->setUrls(files_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction result = drag->exec(offered_, Qt::MoveAction);
        const char* name = result == Qt::MoveAction   ? "move"
                           : result == Qt::CopyAction ? "copy"
                           : result == Qt::LinkAction ? "link"
                                                      : "ignore";
        std::printf("drop answered: %s\n", name);
        if (result == Qt::MoveAction) {
            for (const QUrl& url : files_) {
                const bool removed = QFile::remove(url.toLocalFile());
                std::printf("%s %s\n", removed ? "deleted" : "could not delete",
                            qPrintable(url.toLocalFile()));
            }
        }
        std::fflush(stdout);
        QTimer::singleShot(5000, qApp, &QApplication::quit);
    }

  private:
    QList<QUrl> files_;
    Qt::DropActions offered_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--grab") {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->grabWindow(0).save(QFile::decodeName(argv[2]), "PNG") ? 0 : 1;
    }
    Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QList<QUrl> files;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--move-only")
            offered = Qt::MoveAction;
        else
            files << QUrl::fromLocalFile(QFile::decodeName(argv[i]));
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: %s [--move-only] <file>...\n", argv[0]);
        return 2;
    }
    DragSource source(files, offered);
    source.move(0, 0);
    source.show();
    return app.exec();
}
