#pragma once
// A drag of files onto a control of a shown window, as the events a real drag brings to that window:
// the window hands them to the control under the pointer that takes drops, or to none.
// Window tests only: uses Qt.

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace dorvane::testing {

struct DragStep {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;  // as answered; meaningful when accepted
};

struct DragAnswer {
    DragStep enter, move, drop;
    Qt::DropAction proposed = Qt::IgnoreAction;  // what the source proposed
};

// Shift is held, as in a file manager's move: where a move is offered, it is the proposed action.
// As with a real drag, a drop follows only when the window took the drag.
inline DragAnswer DragFilesOnto(QWidget* target, const QList<QUrl>& urls, Qt::DropActions offered) {
    QWindow* window = target->window()->windowHandle();
    DragAnswer answer;
    if (!window) return answer;  // never shown: nothing to drop on
    QMimeData data;
    data.setUrls(urls);
    // File managers offer the addresses as text too: what a text box would take.
    QStringList addresses;
    for (const QUrl& url : urls) addresses << url.toString();
    data.setText(addresses.join('\n'));
    const QPoint at = target->mapTo(target->window(), target->rect().center());
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &enter);
    answer.enter = {enter.isAccepted(), enter.dropAction()};
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &move);
    answer.move = {move.isAccepted(), move.dropAction()};
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return answer;
    }
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &drop);
    answer.drop = {drop.isAccepted(), drop.dropAction()};
    answer.proposed = drop.proposedAction();
    return answer;
}

}  // namespace dorvane::testing
