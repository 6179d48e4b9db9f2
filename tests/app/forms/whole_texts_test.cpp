// Every caption and label of the program's windows and dialogs shows its whole text in its own
// font: wide enough for each line, tall enough for a wrapped or multi-line text, inside its window,
// and no two buttons touching. Run offscreen and under a real X server with the default font.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QtTest>
#include <memory>

#include "core/State.h"
#include "core/forms/FormEnter.h"
#include "core/forms/FormMessage.h"
#include "core/forms/FormWait.h"
#include "core/forms/PBarControl.h"
#include "core/forms/Wiring.h"
#include "crypto/CryptoState.h"
#include "fileenc/forms/ArchiveKindChoice.h"
#include "fileenc/forms/DroppedFileList.h"
#include "fileenc/forms/DroppedFilesChoice.h"
#include "fileenc/forms/FormWipe.h"
#include "fileenc/forms/InputFileChoice.h"
#include "folder/forms/FormAdministrator.h"
#include "folder/forms/FormRecover.h"
#include "passwords/KeyMaterial.h"
#include "passwords/forms/FormMemoryStatus.h"
#include "passwords/forms/FormPassword.h"
#include "shell/MemoryIndicator.h"
#include "shell/forms/FormAbout.h"
#include "shell/forms/FormBackground.h"
#include "shell/forms/FormMain.h"
#include "shell/forms/MemoryClock.h"
#include "support/QuietWiring.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"

using namespace dorvane;

namespace {

// Maps the widget's top-left corner into the window's coordinates and keeps its size, so the
// result can be compared with window->rect(), whose origin is (0, 0).
QRect InWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// Falls back to the class name when no object name is set, so each fault line names something the
// reader can find.
QString Name(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString(widget->metaObject()->className()) : widget->objectName();
}

// Where a button draws its caption.
QRect CaptionArea(const QAbstractButton* button) {
    // Builds the same style option the button paints with (state, rect, font direction and text),
    // so the style measures the caption area with the button's real settings.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Check boxes and radio buttons have their own contents sub-element, which leaves out the
    // indicator box, so their caption room is narrower than the whole button.
    QStyle::SubElement area = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button)) area = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(button)) area = QStyle::SE_RadioButtonContents;
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        // Default and auto-default buttons can get room for an extra frame from the style, which
        // shrinks the contents rect; leaving these flags out would overstate the room.
        if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    return button->style()->subElementRect(area, &option, button);
}

// One line per text of the window that its control does not show whole; empty when all fit.
QStringList ClippedTexts(QWidget* window) {
    QStringList faults;
    const QRect frame = window->rect();
    QList<QRect> buttons;
    // findChildren is recursive, so widgets inside nested layouts and group boxes are checked too,
    // not only direct children.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Visibility is judged relative to the window, so a control hidden by its form is skipped
        // and never reported.
        if (!widget->isVisibleTo(window)) continue;
        const QString name = Name(widget);
        // A progress bar carries no text: only it and each of its visible child cells must lie
        // inside the window frame.
        if (auto* bar = qobject_cast<PBarControl*>(widget)) {
            if (!frame.contains(InWindow(bar, window)))
                faults << QString("%1: runs out of its window").arg(name);
            for (QWidget* cell : bar->findChildren<QWidget*>())
                if (cell->isVisibleTo(window) && !frame.contains(InWindow(cell, window)))
                    faults << QString("%1: a cell at x %2 runs out of its window, %3 px wide")
                                  .arg(name)
                                  .arg(InWindow(cell, window).x())
                                  .arg(frame.width());
            continue;
        }
        QString text;
        QRect area;
        bool wrapped = false;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // An ampersand marks a keyboard shortcut and is not drawn, so it must not count toward
            // the caption's width.
            text = button->text().remove('&');
            area = CaptionArea(button);
            // Only buttons with a caption enter the touching check below.
            if (!text.isEmpty()) buttons << InWindow(button, window);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            // contentsRect already leaves out the frame, and the margin is taken off each side as
            // well: a 100x30 contents rect with margin 4 leaves 92x22.
            area = label->contentsRect();
            const int margin = label->margin();
            area.adjust(margin, margin, -margin, -margin);
            // A word-wrapped label breaks long lines itself, so its lines are not checked one by
            // one for width; only the wrapped block as a whole is checked below.
            wrapped = label->wordWrap();
        } else {
            continue;
        }
        if (text.isEmpty()) continue;
        // The widget's own font is used, since a form may set a larger or bolder font than the
        // application's.
        const QFontMetrics metrics(widget->font());
        // "\n\nPASSWORD ERROR !" splits into three lines, two of them empty and 0 px wide, so only
        // the third can fail the width check.
        const QStringList lines = text.split('\n');
        for (const QString& line : lines) {
            if (!wrapped && metrics.horizontalAdvance(line) > area.width())
                faults << QString("%1 \"%2\": %3 px wide, room for %4")
                              .arg(name, line)
                              .arg(metrics.horizontalAdvance(line))
                              .arg(area.width());
        }
        if (wrapped || lines.size() > 1) {
            // The 100000 px height leaves the height open so the full need is measured;
            // Qt::TextWordWrap * wrapped is the wrap flag when wrapped is true and 0 otherwise, so
            // an unwrapped text breaks only at its own newlines.
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap * wrapped, text);
            // Either dimension over the room is a fault: a wrapped label can still be too short
            // for its lines, and a word longer than the width can overflow it.
            if (needed.height() > area.height() || needed.width() > area.width())
                faults << QString("%1 \"%2\": needs %3x%4 px, has %5x%6")
                              .arg(name, text.simplified())
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(area.width())
                              .arg(area.height());
        }
        // Besides its text, the whole control must lie inside its window; a caption can fit its
        // control while the control itself sticks out of the window.
        if (!frame.contains(InWindow(widget, window)))
            faults << QString("%1 \"%2\": out of its window").arg(name, text.simplified());
    }
    // Each pair is tested once. The first rect grows by one pixel on every side, so buttons that
    // only share an edge also count: one at x 0 to 99 grows to -1 to 100 and meets one starting at
    // x 100.
    for (int i = 0; i < buttons.size(); ++i)
        for (int j = i + 1; j < buttons.size(); ++j)
            if (buttons[i].adjusted(-1, -1, 1, 1).intersects(buttons[j])) faults << "two buttons touch";
    return faults;
}

// Checks a window as the user first sees it.
void CheckWindow(QWidget* window, const QString& what) {
    // Showing the window and running the event loop lets its layouts set the final geometry before
    // anything is measured.
    window->show();
    QApplication::processEvents();
    // WHOLE_TEXTS_SHOTS=<folder> keeps a picture of every window checked, to look at.
    if (const QString shots = qEnvironmentVariable("WHOLE_TEXTS_SHOTS"); !shots.isEmpty())
        window->grab().save(shots + "/" + QString(what).replace(QRegularExpression("[^A-Za-z0-9]+"), "_") +
                            ".png");
    // Every fault of the window is joined into one failure message, so a single run reports all
    // clipped texts at once.
    const QStringList faults = ClippedTexts(window);
    QVERIFY2(faults.isEmpty(), qPrintable(what + ": " + faults.join("; ")));
    // Hiding the window lets a second CheckWindow call on the same form show it again and settle a
    // fresh layout, as the mask toggle check does.
    window->hide();
}

}  // namespace

class WholeTextsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home;
    State state;
    testing::ScriptedUi ui;
    testing::StillDisplay display;
    std::unique_ptr<Wiring> wiring;

  private slots:
    // Runs before each test function: a new home, state, scripted ui and wiring keep one test's
    // windows and settings out of the next.
    void init() {
        home = std::make_unique<testing::TempHome>();
        state = State();
        state.Cipher = testing::FreshCipherCells();
        ui = {};
        wiring = std::make_unique<Wiring>(display);
        testing::QuietRemainingEntries(*wiring);
    }

    // Each row gives a message text and a button count; the texts keep the leading newlines and
    // padding spaces that real messages have, since these count toward the measured height and
    // width.
    void messages_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("buttons");
        QTest::newRow("password error") << QString("\n\nPASSWORD ERROR !") << 1;
        QTest::newRow("already exists")
            << "\n\narch1.drx ALREADY EXISTS.\n\nDO YOU WANT TO REPLACE IT ?" << 2;
        // The padding spaces are part of the measured line, so this row checks that the padded
        // width still fits.
        QTest::newRow("short question") << "\n\n      ARE YOU SURE ?      " << 2;
        // With no newline and no wrapping, this row gets only the width check and the in-window
        // check, not the height check.
        QTest::newRow("one word") << "OK" << 1;
        QTest::newRow("delete inputs")
            << "\nFILES ENCRYPTION: OK !\n\nDO YOU WANT TO DELETE INPUT FILES ?" << 2;
    }
    void messages() {
        QFETCH(QString, text);
        QFETCH(int, buttons);
        state.Dialog.MessageText = text.toStdString();
        state.Dialog.MessageButtons = static_cast<MessageButtonSet>(buttons);
        FormMessage form(state.Look, state.Dialog);
        // The simplified text names the row in failure messages and in screenshot file names.
        CheckWindow(&form, text.simplified());
    }

    // Three prompts of different lengths, each with a different password kind and new-or-existing
    // choice.
    void passwordDialogs_data() {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("newPassword");
        QTest::addColumn<int>("kind");
        QTest::newRow("encode, memory offered") << "Enter a password" << true << int(PasswordKindFile);
        QTest::newRow("manager's add prompt")
            << "Enter password of Private Folder to add" << false << int(PasswordKindFolder);
        QTest::newRow("global password") << "Global password" << false << int(PasswordKindManager);
    }
    void passwordDialogs() {
        QFETCH(QString, prompt);
        QFETCH(bool, newPassword);
        QFETCH(int, kind);
        state.Memory.RememberedFilePassword = "remembered";
        state.Memory.RememberedFolderPassword = "remembered";
        state.Memory.RememberedManagerPassword = "remembered";
        state.Dialog.DialogCaption = "Folder n\xB0 1";
        state.Dialog.PasswordPrompt = prompt.toStdString();
        state.Dialog.PasswordAsked = newPassword ? PasswordAsk::New : PasswordAsk::Existing;
        state.Dialog.PasswordKind = static_cast<PasswordKindCode>(kind);
        state.Dialog.PasswordIsNew = false;
        FormPassword form(state, ui, *wiring);
        form.show();
        QVERIFY(form.memoryButton->isVisibleTo(&form));
        CheckWindow(&form, prompt);
        // Both mask captions fit.
        form.OnMaskClicked();
        CheckWindow(&form, prompt + " (mask toggled)");
    }

    // Each dialog's prompt or style is set in state just before its constructor, and each is
    // checked on its own.
    void smallDialogs() {
        state.Dialog.EnterPrompt = "Enter new Private Folder name";
        FormEnter enter(state, state.Dialog, nullptr);
        CheckWindow(&enter, "entry");
        state.Dialog.WaitText = "Reading Password Manager file. Wait.....";
        state.Dialog.WaitStyle = WaitWindowStyle::Box;
        FormWait wait(state, state.Dialog);
        CheckWindow(&wait, "wait");
        ArchiveKindChoice kind(state);
        CheckWindow(&kind, "archive kind");
        state.Dialog.ArchiveKind = ArchiveType::Carrier;
        InputFileChoice input(state, ui);
        CheckWindow(&input, "input file");
        DroppedFilesChoice choose(state);
        CheckWindow(&choose, "encode or decode");
        FormWipe wipe(state, ui);
        CheckWindow(&wipe, "wipe");
        FormMemoryStatus status(state, ui);
        CheckWindow(&status, "memory status");
        FormBackground background(state);
        CheckWindow(&background, "background");
        // The about form gets a path inside the temporary home, so nothing outside it is read.
        FormAbout about(state, "Linux", home->Path("README"));
        CheckWindow(&about, "about");
        FormRecover recover(state, ui);
        CheckWindow(&recover, "recover");
    }

    void listWindowWithItsProgressBar() {
        // Both callbacks do nothing; only the layout and the progress bar are measured.
        DroppedFileList list(
            state, ui, [] {}, [] {});
        list.ShowProgress();
        CheckWindow(&list, "decode list");
        // Both rows lit to the end, as a long job leaves them.
        list.ShowProgress();
        list.progressBar->PaintBar(0, Rgb(0, 0, 128), 1, 1);
        list.progressBar->PaintBar(1, Rgb(220, 0, 0), 1, 1);
        CheckWindow(&list, "decode list, bar full");
    }

    // The main window is built on its own memory clock and wiring and loaded before the check,
    // since its texts are laid out by LoadWindow.
    void mainAndManagerWindows() {
        MemoryClock memory(state);
        Wiring mainWiring(memory);
        FormMain main(state, ui, memory, mainWiring);
        main.LoadWindow();
        CheckWindow(&main, "main");
        FormAdministrator manager(state, ui, *wiring);
        CheckWindow(&manager, "password manager");
    }
};

// QTEST_MAIN builds the QApplication the widgets need; the moc include compiles the Q_OBJECT class
// declared in this .cpp.
QTEST_MAIN(WholeTextsTest)
#include "whole_texts_test.moc"
