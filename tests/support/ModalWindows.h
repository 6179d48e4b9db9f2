#pragma once
// Answers to the modal windows a call brings up: the test arms one, then makes the call, and the
// answer acts on the window from within its own event loop once it is up.
// Window tests only: uses Qt.

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/forms/GuardedDialog.h"
#include "core/forms/WindowFramework.h"

namespace dorvane::testing {

// Acts on a modal window as a user would: on a guarded dialog only once it is no longer young,
// when its buttons count again.
inline void OnceItCounts(QWidget* modal, std::function<void(QWidget*)> act) {
    if (!qobject_cast<GuardedDialog*>(modal)) {
        act(modal);
        return;
    }
    QTimer::singleShot(ActivationGuardMilliseconds + 50, [window = QPointer<QWidget>(modal), act] {
        if (window) act(window);
    });
}

// Runs answer on the modal window that the next action opens, once it is up.
inline void WhenModal(std::function<void(QWidget*)> answer) {
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [answer = std::move(answer), attempt] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            OnceItCounts(modal, answer);
        } else {
            QTimer::singleShot(10, *attempt);
        }
    };
    QTimer::singleShot(0, *attempt);
}

// Acts on the modal window of that name once it is the active one.
inline void WhenModalNamed(const QString& name, std::function<void(QWidget*)> act, int triesLeft = 300) {
    QTimer::singleShot(10, [name, act, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && modal->isVisible()) {
            OnceItCounts(modal, act);
            return;
        }
        if (triesLeft > 0) WhenModalNamed(name, act, triesLeft - 1);
    });
}

}  // namespace dorvane::testing
