/*
 * Implements ManagerHost over Qt. Screen size comes from the primary screen, the manager window
 * opens over the stored parent, and the memory display is the wiring's own.
 */
#include "folder/forms/ManagerWindows.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/StateParts.h"
#include "folder/forms/FormAdministrator.h"

namespace dorvane {

ManagerWindows::ManagerWindows(State& state, Ui& ui, const Wiring& wiring, QWidget* parent)
    : state_(state), ui_(ui), wiring_(wiring), parent_(parent) {}

// Answers 0 when Qt has no primary screen, so OpenPasswordManager treats the screen as narrower
// than ManagerScreenWidth and refuses.
int ManagerWindows::ScreenWidthPixels() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size().width() : 0;
}

int ManagerWindows::ScreenHeightPixels() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size().height() : 0;
}

void ManagerWindows::ShowAdministrator() {
    ShowFormAdministrator(state_, ui_, wiring_, parent_);
}

MemoryDisplay& ManagerWindows::Display() {
    return wiring_.Memory;
}

}  // namespace dorvane
