#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif
#include <QTimer>
#include <QtTest>

#include "passwords/forms/SecretClipboard.h"

namespace dorvane {
namespace {

QString ClipboardText() {
    return QApplication::clipboard()->text();
}

// Runs the application's event loop until it is told to quit, as the program's end does.
void QuitTheApplication() {
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

}  // namespace

class SecretClipboardTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { ClearProgramClipboardTextAtQuit(*qGuiApp); }

    void theProgramsTextIsMarkedForClipboardManagers() {
        SecretClipboard().SetSecretText("a password");
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QString("a password"));
        QCOMPARE(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
    }

    // Qt hands what it still owns at its end to a clipboard manager: by then the text is gone,
    // while the application object still exists.
    void thePasswordLeavesTheClipboardBeforeTheApplicationEnds() {
        SecretClipboard().SetSecretText("copied password");
        QCOMPARE(ClipboardText(), QString("copied password"));
        QuitTheApplication();
        QVERIFY(QCoreApplication::instance());
        QCOMPARE(ClipboardText(), QString());
    }

    // The desktop's session ends before the program is told to quit: the text goes then too.
    void thePasswordLeavesTheClipboardWhenTheSessionEnds() {
#if QT_CONFIG(sessionmanager)
        // The application's own session manager, which the platform hands to the signal.
        auto* session = qGuiApp->findChild<QSessionManager*>();
        QVERIFY(session);
        SecretClipboard().SetSecretText("copied password");
        emit qGuiApp->commitDataRequest(*session);
        QCOMPARE(ClipboardText(), QString());
#else
        QSKIP("Qt built without session management");
#endif
    }

    void whatTheUserCopiedSinceStays() {
        SecretClipboard().SetSecretText("copied password");
        QApplication::clipboard()->setText("the user's own");
        QuitTheApplication();
        QCOMPARE(ClipboardText(), QString("the user's own"));
    }
};

}  // namespace dorvane

QTEST_MAIN(dorvane::SecretClipboardTest)
#include "secret_clipboard_test.moc"
