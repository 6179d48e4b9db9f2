#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>

#include "shell/forms/InstanceChannel.h"

using namespace dorvane;

namespace {

// Another instance, answering from its own thread as another process would from its event loop.
class OtherInstance {
  public:
    OtherInstance(const QString& directory, int windows) {
        channel_ = new InstanceChannel(
            directory, [windows](const QString& text) { return text == "Dorvane" ? windows : 0; },
            [this](const QString& text) {
                closedText_ = text;
                closeRequests_++;
            });
        channel_->moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            channel_, [this] { listening_ = channel_->Listen(); }, Qt::BlockingQueuedConnection);
    }
    ~OtherInstance() {
        QMetaObject::invokeMethod(
            channel_, [this] { delete channel_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    bool Listening() const { return listening_; }
    int CloseRequests() const { return closeRequests_; }
    QString ClosedText() const { return closedText_; }

  private:
    QThread thread_;
    InstanceChannel* channel_ = nullptr;
    bool listening_ = false;
    std::atomic<int> closeRequests_{0};
    QString closedText_;
};

// A socket file whose process has gone: nobody accepts on it.
void LeaveDeadSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
}

}  // namespace

class InstanceChannelTest : public QObject {
    Q_OBJECT

  private slots:
    void countsAndClosesOnlyTheProgramsOwnInstances() {
        QTemporaryDir home;
        const QString directory = home.path() + "/instances";
        InstanceChannel own(directory, &InstanceChannel::CountOwnWindows, &InstanceChannel::CloseOwnWindows);
        QVERIFY(own.Listen());
        QCOMPARE(QFileInfo(directory).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        QVERIFY(!own.OthersRunning());
        QCOMPARE(own.CountOtherWindows("Dorvane"), 0);

        OtherInstance two(directory, 2);
        OtherInstance three(directory, 3);
        QVERIFY(two.Listening() && three.Listening());
        QVERIFY(own.OthersRunning());
        QCOMPARE(own.CountOtherWindows("Dorvane"), 5);
        QCOMPARE(own.CountOtherWindows("Other"), 0);

        own.CloseOtherWindows("Dorvane");
        QTRY_COMPARE(two.CloseRequests() + three.CloseRequests(), 2);
        QCOMPARE(two.ClosedText(), QString("Dorvane"));
    }

    // An instance in the middle of a long job (a start with files wiping a large file) answers
    // late; it runs all the same.
    void aBusyInstanceCountsAsRunning() {
        QTemporaryDir home;
        const QString directory = home.path() + "/instances";
        InstanceChannel own(directory, &InstanceChannel::CountOwnWindows, &InstanceChannel::CloseOwnWindows);
        QVERIFY(own.Listen());
        // Same thread: it cannot answer while this one waits.
        InstanceChannel busy(directory, &InstanceChannel::CountOwnWindows, &InstanceChannel::CloseOwnWindows);
        QVERIFY(busy.Listen());
        QVERIFY(own.OthersRunning());
    }

    void socketsOfEndedInstancesAreRemoved() {
        QTemporaryDir home;
        const QString directory = home.path() + "/instances";
        InstanceChannel own(directory, &InstanceChannel::CountOwnWindows, &InstanceChannel::CloseOwnWindows);
        QVERIFY(own.Listen());
        const QString dead = directory + "/999999-0";
        LeaveDeadSocket(dead);
        QVERIFY(QFileInfo::exists(dead));
        QFile stray(directory + "/notes");
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();

        QCOMPARE(own.CountOtherWindows("Dorvane"), 0);
        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY2(QFileInfo::exists(directory + "/notes"), "only sockets are taken away");
        QVERIFY(QFileInfo::exists(own.SocketPath()));
    }

    void ownWindowsAreCountedHiddenOrNot() {
        const int before = InstanceChannel::CountOwnWindows("dorvane");
        QMainWindow shown;
        shown.setWindowTitle("Dorvane");
        shown.show();
        QMainWindow hidden;
        hidden.setWindowTitle("About DORVANE");
        QMainWindow other;
        other.setWindowTitle("Editor");
        QCOMPARE(InstanceChannel::CountOwnWindows("dorvane"), before + 2);

        InstanceChannel::CloseOwnWindows("Dorvane");
        QVERIFY(!shown.isVisible());
    }
};

QTEST_MAIN(InstanceChannelTest)
#include "instance_channel_test.moc"
