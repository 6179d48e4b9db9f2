#pragma once
// How the running instances of Dorvane find each other: each listens on a local socket in a
// private folder of the data directory, answers how many of its top-level windows hold a title
// text, and closes them on request. Only the user's own Dorvane processes can reach the folder,
// so no other program's windows are ever counted or closed.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

namespace dorvane {

class InstanceChannel : public QObject {
    Q_OBJECT
  public:
    using WindowCounter = std::function<int(const QString& text)>;
    using WindowCloser = std::function<void(const QString& text)>;

    // directory holds one socket per running instance; counter and closer act on this instance's
    // windows when another instance asks.
    InstanceChannel(QString directory, WindowCounter counter, WindowCloser closer, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Registers this instance; false when its socket cannot be made (it is then not counted).
    // Throws RefusedPath when the folder is not the user's own or cannot be made private.
    bool Listen();
    QString SocketPath() const { return ownPath_; }

    // Windows whose title holds text in the other running instances.
    int CountOtherWindows(const QString& text);
    bool OthersRunning();
    // Asks every other instance to close its windows whose title holds text.
    void CloseOtherWindows(const QString& text);

    // This instance's top-level windows (hidden ones too) whose title holds text, ignoring case.
    static int CountOwnWindows(const QString& text);
    static void CloseOwnWindows(const QString& text);

  private:
    void Answer();
    // Sends one request line to each other instance and collects the reply lines; sockets left
    // by instances that ended are removed. reached, when given, counts the instances that took the
    // connection, whether they replied in time or not.
    QList<QByteArray> AskOthers(const QByteArray& request, int* reached = nullptr);

    QString directory_;
    WindowCounter counter_;
    WindowCloser closer_;
    QString ownPath_;
    QLocalServer server_{this};  // a child, so it moves with the channel to another thread
};

}  // namespace dorvane
