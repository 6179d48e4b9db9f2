/*
 * Lets running instances find and query each other over local sockets kept in one directory.
 * Listen first makes the directory private and removes a leftover socket of the same name. It then
 * gives each channel a socket named from the process id and a per-process counter. AskOthers walks
 * every other socket file there, drops those that refuse connections, skips peers of another user,
 * and trades one request line for one reply line; the count, ping and close calls rest on it.
 * Answer serves the same line protocol, handing COUNT and CLOSE texts to the counter and closer
 * callbacks.
 */
#include "shell/forms/InstanceChannel.h"
#include "platform/DataDirs.h"
#include "platform/SystemCalls.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>

namespace dorvane {

namespace {

constexpr int ConnectMilliseconds = 500;
constexpr int ReplyMilliseconds = 2000;
// Longest request line read; a peer that sends more than this without a newline is cut off.
constexpr qsizetype MaxRequestLength = 4096;

// Several channels may live in one process (tests); each gets its own name.
std::atomic<int> channelNumber{0};

bool IsSocketFile(const QString& path) {
    struct stat info;
    // True only when the call succeeds and reports a socket; plain files and missing paths give
    // false.
    return SysLstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool SameUserPeer(const QLocalSocket& socket) {
    struct ucred peer {};
    socklen_t length = sizeof peer;
    // SO_PEERCRED gives the connected process's credentials; a failed query counts as another
    // user.
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                        &length) == 0 &&
           peer.uid == ::geteuid();
}

QString TextOf(const QByteArray& line, const char* verb) {
    // Skips the verb and the space after it: for "COUNT Dorvane" and verb COUNT, mid(6) leaves
    // "Dorvane".
    return QString::fromUtf8(line.mid(static_cast<qsizetype>(qstrlen(verb)) + 1).trimmed());
}

}  // namespace

InstanceChannel::InstanceChannel(QString directory, WindowCounter counter, WindowCloser closer,
                                 QObject* parent)
    : QObject(parent),
      directory_(std::move(directory)),
      counter_(std::move(counter)),
      closer_(std::move(closer)) {
    // Restricts the socket's access to this user.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::Answer);
}

InstanceChannel::~InstanceChannel() {
    server_.close();
}

bool InstanceChannel::Listen() {
    if (server_.isListening()) return true;
    if (!QDir().mkpath(directory_)) return false;
    // A folder another user owns or may write would let that user answer for this program's
    // instances, or take its socket: refused, never used.
    MakeFolderPrivate(QFile::encodeName(directory_).toStdString());
    // The first channel of process 4711 gets "4711-0", the next "4711-1".
    ownPath_ = directory_ + "/" + QString::number(::getpid()) + "-" + QString::number(channelNumber++);
    // A socket of this name can only be a leftover of an ended process that had this number.
    if (IsSocketFile(ownPath_)) QLocalServer::removeServer(ownPath_);
    return server_.listen(ownPath_);
}

void InstanceChannel::Answer() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // Each accepted socket deletes itself once the peer disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line waits for more data, unless it has already grown past the limit.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxRequestLength) socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(MaxRequestLength).trimmed();
            if (line.startsWith("COUNT ")) {
                // Without a counter the answer is 0.
                socket->write(QByteArray::number(counter_ ? counter_(TextOf(line, "COUNT")) : 0) + "\n");
            } else if (line.startsWith("CLOSE ")) {
                socket->write("OK\n");
                // Closing may end this process: answer first.
                const QString text = TextOf(line, "CLOSE");
                QTimer::singleShot(0, this, [this, text] {
                    if (closer_) closer_(text);
                });
            } else {
                // Any other line, such as PING, just gets OK.
                socket->write("OK\n");
            }
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

QList<QByteArray> InstanceChannel::AskOthers(const QByteArray& request, int* reached) {
    QList<QByteArray> replies;
    if (reached) *reached = 0;
    // QDir::System lets socket files be listed; name order fixes the visiting order.
    const QStringList names =
        QDir(directory_).entryList(QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString path = directory_ + "/" + name;
        if (path == ownPath_ || !IsSocketFile(path)) continue;
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(ConnectMilliseconds)) {
            // Refused means nobody listens there any more, so the file is removed; a timeout
            // leaves it in place.
            if (socket.error() == QLocalSocket::ConnectionRefusedError) QFile::remove(path);
            continue;
        }
        // Only an instance of this user's counts: a socket another user put there answers nothing.
        if (!SameUserPeer(socket)) continue;
        // Counted before any reply, so a slow instance still counts as reached.
        if (reached) ++*reached;
        socket.write(request + "\n");
        socket.waitForBytesWritten(ReplyMilliseconds);
        // Waits, up to ReplyMilliseconds per wait, until a whole line arrives; an instance that
        // never replies adds nothing to replies.
        while (!socket.canReadLine() && socket.waitForReadyRead(ReplyMilliseconds)) {
        }
        if (socket.canReadLine()) replies.append(socket.readLine(MaxRequestLength).trimmed());
        socket.disconnectFromServer();
    }
    return replies;
}

int InstanceChannel::CountOtherWindows(const QString& text) {
    int count = 0;
    for (const QByteArray& reply : AskOthers("COUNT " + text.toUtf8())) {
        bool ok = false;
        const int windows = reply.toInt(&ok);
        // Replies that are not numbers, or not above zero, add nothing: replies 2, OK and 0 give
        // 2.
        if (ok && windows > 0) count += windows;
    }
    return count;
}

bool InstanceChannel::OthersRunning() {
    // An instance busy with a long job may answer late; that it accepts the connection is enough.
    int reached = 0;
    AskOthers("PING", &reached);
    return reached > 0;
}

void InstanceChannel::CloseOtherWindows(const QString& text) {
    // Each instance replies OK before it closes anything, so this call does not wait on the
    // closing.
    AskOthers("CLOSE " + text.toUtf8());
}

int InstanceChannel::CountOwnWindows(const QString& text) {
    int count = 0;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        // topLevelWidgets also returns hidden windows, so they are counted too.
        if (window->windowTitle().contains(text, Qt::CaseInsensitive)) ++count;
    }
    return count;
}

void InstanceChannel::CloseOwnWindows(const QString& text) {
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    // QPointer guards each window: one destroyed while an earlier one closes becomes null and is
    // skipped.
    QList<QPointer<QWidget>> guarded(windows.begin(), windows.end());
    for (const QPointer<QWidget>& window : guarded) {
        if (window && window->windowTitle().contains(text, Qt::CaseInsensitive)) window->close();
    }
}

}  // namespace dorvane
