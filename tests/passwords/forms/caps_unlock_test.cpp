#include <QProcess>
#include <QtTest>

#include "passwords/forms/CapsUnlock.h"

#if __has_include(<X11/XKBlib.h>)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#define DORVANE_TEST_X11 1
#endif

using namespace dorvane;

class CapsUnlockTest : public QObject {
    Q_OBJECT

  private slots:
    void releasesALockedCapsLockOnAnX11Display() {
        if (qEnvironmentVariable("DORVANE_CAPS_CHILD") == "1") QSKIP("the child runs one test");
#ifndef DORVANE_TEST_X11
        QSKIP("no X11 headers");
#else
        // A private X server, so the test never touches the keyboard of a real session.
        QProcess server;
        server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp"});
        if (!server.waitForStarted(5000)) QSKIP("Xvfb cannot be started here");
        QVERIFY(server.waitForReadyRead(10000));
        const QByteArray number = server.readLine().trimmed();
        QVERIFY(!number.isEmpty());
        Display* display = XOpenDisplay((":" + number).constData());
        QVERIFY(display != nullptr);

        auto locked = [display] {
            XkbStateRec state{};
            XkbGetState(display, XkbUseCoreKbd, &state);
            return (state.locked_mods & LockMask) != 0;
        };
        XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
        XSync(display, False);
        QVERIFY(locked());

        QVERIFY(CapsUnlockOnDisplay(display));
        XSync(display, False);
        QVERIFY(!locked());
        QVERIFY(!CapsUnlockOnDisplay(display));  // nothing left to release

        // The whole road as the dialog takes it: a program on the xcb platform of that display.
        XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
        XSync(display, False);
        QVERIFY(locked());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", ":" + QString::fromLatin1(number));
        env.insert("DORVANE_CAPS_CHILD", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"unlockOnThisDisplay"});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!locked());

        XCloseDisplay(display);
        server.terminate();
        server.waitForFinished(5000);
#endif
    }

    // Run by the test above in a child process on the xcb platform.
    void unlockOnThisDisplay() {
        if (qEnvironmentVariable("DORVANE_CAPS_CHILD") != "1") QSKIP("only as the child of the X11 test");
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        CapsUnlock();
    }

    void doesNothingWithoutAnX11Display() {
        if (qEnvironmentVariable("DORVANE_CAPS_CHILD") == "1") QSKIP("the child runs one test");
        QVERIFY(!CapsUnlockOnDisplay(nullptr));
        // The offscreen platform has no keyboard lock to release; the call must simply return.
        QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));
        CapsUnlock();
    }
};

QTEST_MAIN(CapsUnlockTest)
#include "caps_unlock_test.moc"
