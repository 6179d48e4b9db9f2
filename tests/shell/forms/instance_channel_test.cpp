#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>

#include "platform/FaultPlan.h"
#include "platform/RecordTrust.h"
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

sockaddr_un AddressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return address;
}

// An uid other than ours for the rows that need root; -1 when there is none to take.
uid_t OtherUser() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr && nobody->pw_uid != ::geteuid() ? nobody->pw_uid : static_cast<uid_t>(-1);
}

// A process of another user answering every request with a count of 7 on a socket in directory,
// as a planted socket would. Bound while still root (the folder is private), listening as the
// other user: that is whose credentials a caller's connection carries.
class ForeignAnswerer {
  public:
    ForeignAnswerer(const QString& path, uid_t user) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = AddressOf(path);
            if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::setgid(user) != 0 || ::setuid(user) != 0 || ::listen(fd, 8) != 0)
                ::_exit(1);
            (void)::write(ready[1], "r", 1);
            for (;;) {
                const int peer = ::accept(fd, nullptr, nullptr);
                if (peer < 0) continue;
                char request[256];
                (void)::read(peer, request, sizeof request);
                (void)::write(peer, "7\n", 2);
                ::close(peer);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ready_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignAnswerer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool Ready() const { return ready_; }

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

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

    // The folder the sockets live in is taken only when it is the user's own and can be made
    // private; anything else is refused before a socket is made in it or one of its sockets asked.
    void theFolderIsTakenOnlyWhenItIsOursAndPrivate_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("reason");  // empty: taken, and made 0700
        QTest::newRow("group-writable") << "group-writable"
                                        << "";
        QTest::newRow("chmod fails") << "chmod fails"
                                     << "CANNOT BE MADE PRIVATE (Operation not permitted)";
        QTest::newRow("symbolic link") << "symbolic link"
                                       << "IS A SYMBOLIC LINK";
        QTest::newRow("another owner") << "another owner"
                                       << "IS OWNED BY ANOTHER USER";
    }
    void theFolderIsTakenOnlyWhenItIsOursAndPrivate() {
        QFETCH(QString, way);
        QFETCH(QString, reason);
        QTemporaryDir home;
        const QString directory = home.path() + "/instances";
        const QByteArray native = QFile::encodeName(directory);
        const QString target = home.path() + "/elsewhere";
        FaultPlan plan;
        if (way == "symbolic link") {
            QVERIFY(QDir().mkdir(target));
            QVERIFY(QFile::link(target, directory));
        } else {
            QVERIFY(QDir().mkdir(directory));
            QCOMPARE(::chmod(native.constData(), 0770), 0);
        }
        if (way == "another owner") {
            const uid_t other = OtherUser();
            if (::geteuid() != 0 || other == static_cast<uid_t>(-1))
                QSKIP("needs root to give the folder to another user");
            QCOMPARE(::chown(native.constData(), other, other), 0);
        }
        if (way == "chmod fails") plan.FailCall(FaultKind::Permissions, 1, EPERM);
        InstallFaultPlan(&plan);
        InstanceChannel own(directory, &InstanceChannel::CountOwnWindows, &InstanceChannel::CloseOwnWindows);
        QString refused;
        try {
            QVERIFY(own.Listen());
        } catch (const RefusedPath& e) {
            refused = QString::fromStdString(e.Reason());
            QCOMPARE(e.Path(), native.toStdString());
        }
        InstallFaultPlan(nullptr);
        QCOMPARE(refused, reason);
        struct stat info {};
        QCOMPARE(::lstat(native.constData(), &info), 0);
        if (reason.isEmpty()) {
            QCOMPARE(info.st_mode & 07777, mode_t{0700});
            QVERIFY(QFileInfo::exists(own.SocketPath()));
        } else {
            QVERIFY(QDir(way == "symbolic link" ? target : directory)
                        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                        .isEmpty());
            if (way != "symbolic link") QCOMPARE(info.st_mode & 07777, mode_t{0770});
        }
    }

    // A socket in the folder that another user's process serves is never counted or taken for a
    // running instance, whatever it answers.
    void aPeerOfAnotherUserIsNotCounted() {
        const uid_t other = OtherUser();
        if (::geteuid() != 0 || other == static_cast<uid_t>(-1))
            QSKIP("needs root to serve a socket as another user");
        QTemporaryDir home;
        const QString directory = home.path() + "/instances";
        InstanceChannel own(directory, &InstanceChannel::CountOwnWindows, &InstanceChannel::CloseOwnWindows);
        QVERIFY(own.Listen());
        const ForeignAnswerer foreign(directory + "/1-0", other);
        QVERIFY(foreign.Ready());
        QCOMPARE(own.CountOtherWindows("Dorvane"), 0);
        QVERIFY(!own.OthersRunning());
        // The same answer from the user's own instance counts: the peer's user alone made the
        // difference.
        OtherInstance two(directory, 2);
        QVERIFY(two.Listening());
        QCOMPARE(own.CountOtherWindows("Dorvane"), 2);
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
