#include <QMimeData>
#include <QUrl>
#include <QtTest>
#include <string>
#include <vector>

#include "core/forms/DroppedNames.h"

using namespace dorvane;

// The names a file manager drops, as the text/uri-list it sends: local files come out as the file
// system's bytes, whatever they are, so that the file dropped is the file handled.
class DroppedNamesTest : public QObject {
    Q_OBJECT

  private slots:
    void localFilesKeepTheirBytes_data() {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("ASCII") << QByteArray("file:///home/u/notes.txt\r\n")
                               << QByteArray("/home/u/notes.txt");
        QTest::newRow("UTF-8") << QByteArray("file:///home/u/Gr%C3%BC%C3%9Fe.txt\r\n")
                               << QByteArray(
                                      "/home/u/Gr\xC3\xBC\xC3\x9F"
                                      "e.txt");
        QTest::newRow("not UTF-8") << QByteArray("file:///home/u/bad%FF.txt\r\n")
                                   << QByteArray("/home/u/bad\xFF.txt");
        QTest::newRow("Latin-1 byte in a folder")
            << QByteArray("file:///home/u/caf%E9/a%20b.txt\r\n") << QByteArray("/home/u/caf\xE9/a b.txt");
        QTest::newRow("an encoded percent sign")
            << QByteArray("file:///home/u/100%25.txt\r\n") << QByteArray("/home/u/100%.txt");
    }
    void localFilesKeepTheirBytes() {
        QFETCH(QByteArray, uriList);
        QFETCH(QByteArray, name);
        QMimeData data;
        data.setData("text/uri-list", uriList);
        const std::vector<std::string> names = LocalFileNames(&data);
        QCOMPARE(names.size(), std::size_t{1});
        QCOMPARE(QByteArray::fromStdString(names[0]).toHex(' '), name.toHex(' '));
    }

    // Any other entry keeps its address, which names no file: the whole drop is refused.
    void otherEntriesKeepTheirAddress() {
        QMimeData data;
        data.setData("text/uri-list", "https://example.org/a%FF.txt\r\n");
        const std::vector<std::string> names = LocalFileNames(&data);
        QCOMPARE(names, std::vector<std::string>{"https://example.org/a%FF.txt"});
    }
};

QTEST_MAIN(DroppedNamesTest)
#include "dropped_names_test.moc"
