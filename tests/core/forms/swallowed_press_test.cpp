#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <functional>
#include <iterator>

#include "BeepCounting.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/forms/FormMessage.h"
#include "core/forms/QtUi.h"
#include "core/forms/QuestionBox.h"
#include "core/forms/WindowFramework.h"
#include "core/state/DialogExchange.h"
#include "core/state/FolderState.h"
#include "core/state/Lists.h"
#include "core/state/Memory.h"
#include "fileenc/forms/ArchiveKindChoice.h"
#include "fileenc/forms/DroppedFilesChoice.h"
#include "fileenc/forms/InputFileChoice.h"
#include "folder/forms/FormRecover.h"
#include "folder/forms/PasswordUseChoice.h"
#include "passwords/Clipboard.h"
#include "passwords/MemoryTransfer.h"
#include "passwords/forms/TransferChoice.h"

using namespace dorvane;

namespace {

// Names a button by its caption (the box is gone when the test compares).
QString Caption(QWidget* widget) {
    auto* button = qobject_cast<QPushButton*>(widget);
    return button ? button->text().remove('&') : QString(widget ? "(no button)" : "(nothing)");
}

QString DefaultCaption(QWidget* box) {
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->isDefault()) return Caption(button);
    return "(none)";
}

// The focus and the default of a box, whether it is up, and whether it is still the box on top
// (an answer that counted may have opened the next question).
struct BoxLook {
    bool up = false;
    QString focus;
    QString defaultButton;
    bool onTop = false;
};

BoxLook LookAt(QWidget* box) {
    return {box->isVisible(), Caption(box->focusWidget()), DefaultCaption(box),
            QApplication::activeModalWidget() == box};
}

// Once the next modal box is up: a click (press and release) on the button pressed(box) names, at
// once, inside the guard time; then, past it, Enter. A box still up at the end is closed.
void ClickEarlyThenEnter(std::function<QWidget*(QWidget*)> pressed, BoxLook& before, BoxLook& after) {
    QTimer::singleShot(0, [=, &before, &after] {
        QPointer<QWidget> box = QApplication::activeModalWidget();
        if (!box) return;
        before = LookAt(box);
        // Set before the click: a click that counts may open a question and wait in it.
        QTimer::singleShot(ActivationGuardMilliseconds + 100, [box] {
            if (!box) return;
            // A question the early click opened is closed unanswered first.
            if (QWidget* next = QApplication::activeModalWidget(); next && next != box) next->close();
            if (!box || !box->isVisible()) return;
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            if (box && box->isVisible()) box->close();
        });
        QTest::mouseClick(pressed(box), Qt::LeftButton);
        if (box) after = LookAt(box);
    });
}

class NoClipboard : public ClipboardAccess {
  public:
    bool HasText() const override { return false; }
    std::optional<SecretBytes> Text() const override { return std::nullopt; }
    void SetSecretText(std::string_view) override {}
};

class NoMemoryDisplay : public MemoryDisplay {
  public:
    void SetIconMemory() override {}
    void StartMemoryTimer() override {}
    void StopMemoryTimer() override {}
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// A press on a button that the half-second guard swallows changes neither the focus nor the default
// of the box (Qt gives a pressed button both before any filter sees the press): Enter afterwards
// gives the box's safe answer, never the answer that was clicked too early.
class SwallowedPressTest : public testing::BeepCountingTest {
    Q_OBJECT

  private slots:
    void enterAfterASwallowedClickGivesTheSafeAnswer_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("answer");
        // The message form: the button that is not the default is the one that loses something.
        QTest::newRow("message form, Yes deletes, Yes clicked")
            << "message form" << int(MessageKind::YesDestroys) << "Yes" << int(Answer::No);
        QTest::newRow("message form, Yes acts, Yes clicked")
            << "message form" << int(MessageKind::YesActs) << "Yes" << int(Answer::No);
        QTest::newRow("message form, No discards work, No clicked")
            << "message form" << int(MessageKind::NoDiscardsWork) << "No" << int(Answer::Yes);
        // The platform's Yes/No/Cancel box asks before replacing a file: No keeps it.
        QTest::newRow("Yes/No/Cancel box, Yes clicked")
            << "Yes/No/Cancel box" << 0 << "Yes" << int(Answer::No);
        QTest::newRow("Yes/No/Cancel box, Cancel clicked")
            << "Yes/No/Cancel box" << 0 << "Cancel" << int(Answer::No);
    }
    void enterAfterASwallowedClickGivesTheSafeAnswer() {
        QFETCH(QString, box);
        QFETCH(int, kind);
        QFETCH(QString, clicked);
        QFETCH(int, answer);
        QtUi ui(state);
        BoxLook before, after;
        const auto pressed = [clicked](QWidget* shown) -> QWidget* {
            if (auto* form = qobject_cast<FormMessage*>(shown))
                return clicked == "Yes" ? form->okYesButton : form->noButton;
            auto* platformBox = qobject_cast<QMessageBox*>(shown);
            if (!platformBox) return nullptr;
            return qobject_cast<QPushButton*>(
                platformBox->button(clicked == "Yes" ? QMessageBox::Yes : QMessageBox::Cancel));
        };
        ClickEarlyThenEnter(pressed, before, after);
        Answer got = Answer::None;
        if (box == "message form") {
            got = ShowMessage(state, ui, "\n\nDO YOU WANT TO DELETE INPUT FILES ?",
                              static_cast<MessageKind>(kind));
        } else {
            const QuestionAnswer reply =
                AskYesNoCancelBox("Confirm File Overwrite", "Replace file:\nnotes.txt");
            got = reply == QuestionAnswer::Yes  ? Answer::Yes
                  : reply == QuestionAnswer::No ? Answer::No
                                                : Answer::None;
        }
        QVERIFY(before.up);
        QVERIFY(after.up);
        QCOMPARE(static_cast<int>(got), answer);
        QCOMPARE(after.focus, before.focus);
        QCOMPARE(after.defaultButton, before.defaultButton);
    }

    // Every dialog whose buttons destroy or replace something: an early click on that button
    // counts for nothing, and what the dialog would have changed is as it was.
    void aSwallowedClickOnADialogChangesNothing_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("kept");
        QTest::newRow("input-file choice, DELETE INPUT FILE") << "input-file choice"
                                                              << "choiceButton_1"
                                                              << "program and archive";
        QTest::newRow("input-file choice, CLEAN UP INPUT FILE") << "input-file choice"
                                                                << "choiceButton_0"
                                                                << "program and archive";
        QTest::newRow("archive-kind choice, HIDE ENCRYPTED DATA INSIDE ANOTHER FILE") << "archive-kind choice"
                                                                                      << "choiceButton_1"
                                                                                      << "0";
        QTest::newRow("archive-kind choice, CREATE REGULAR .DRX FILE") << "archive-kind choice"
                                                                       << "choiceButton_2"
                                                                       << "0";
        QTest::newRow("password-use choice, CLOSING A PRE-EXISTENT NORMAL FOLDER") << "password-use choice"
                                                                                   << "answerButton2"
                                                                                   << "0";
        QTest::newRow("password-use choice, CHANGING PRIVATE FOLDER PASSWORD") << "password-use choice"
                                                                               << "answerButton1"
                                                                               << "0";
        QTest::newRow("dropped-files choice, Erase") << "dropped-files choice"
                                                     << "toolButton_4"
                                                     << "0";
        QTest::newRow("transfer choice, COPY TO FILE ENCRYPTION PASSWORD") << "transfer choice"
                                                                           << "transferButton0"
                                                                           << "old";
        QTest::newRow("session picker, Delete") << "session picker"
                                                << "deleteButton"
                                                << "kept";
    }
    void aSwallowedClickOnADialogChangesNothing() {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        QFETCH(QString, kept);
        QtUi ui(state);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/";
        BoxLook before, after;
        const auto pressed = [button](QWidget* shown) { return shown->findChild<QWidget*>(button); };
        ClickEarlyThenEnter(pressed, before, after);
        QString got;
        if (dialog == "input-file choice") {
            WriteWhole(folder + "carrier.exe", "program and archive");
            DialogOf(state).WorkFolder = folder;
            DialogOf(state).ArchiveKind = ArchiveType::Carrier;
            ListsOf(state).DecodedFileName = "carrier.exe";
            ShowInputFileDialog(state, ui);
            got = QString::fromStdString(ReadWhole(folder + "carrier.exe"));
        } else if (dialog == "archive-kind choice") {
            ShowArchiveKindDialog(state);
            got = QString::number(static_cast<int>(DialogOf(state).ArchiveKind));
        } else if (dialog == "password-use choice") {
            ShowPasswordUseChoice(state, ui);
            got = QString::number(static_cast<int>(FolderOf(state).FolderPasswordChoice));
        } else if (dialog == "dropped-files choice") {
            ShowDropChoiceDialog(state);
            got = QString::number(static_cast<int>(DialogOf(state).DropActionChoice));
        } else if (dialog == "transfer choice") {
            NoClipboard clipboard;
            NoMemoryDisplay display;
            MemoryOf(state).RememberedFilePassword = SecretBytes("old");
            DialogOf(state).MemoryTransferMode = TransferMode::Copy;
            DialogOf(state).MemoryTransferText = SecretBytes("new");
            ShowMemoryTransfer(state, ui, clipboard, display);
            got = QString::fromStdString(std::string(MemoryOf(state).RememberedFilePassword.view()));
        } else if (dialog == "session picker") {
            // With no session chosen a click that counts beeps; nothing else is at stake here, the
            // picker asks before it deletes or swaps in a session.
            ShowRecoverDialog(state, ui);
            got = beeps == 0 ? "kept" : "a click counted";
        }
        QVERIFY(before.up);
        QVERIFY(after.up);
        QVERIFY(after.onTop);
        QCOMPARE(got, kept);
        QCOMPARE(after.focus, before.focus);
        QCOMPARE(after.defaultButton, before.defaultButton);
    }

    // Past the guard time a click takes the focus as usual again: the guard hands it back.
    void aClickAfterTheGuardTimeAnswers() {
        QtUi ui(state);
        QTimer::singleShot(ActivationGuardMilliseconds + 100, [] {
            auto* form = qobject_cast<FormMessage*>(QApplication::activeModalWidget());
            if (!form) return;
            QCOMPARE(form->okYesButton->focusPolicy(), Qt::StrongFocus);
            QTest::mouseClick(form->okYesButton, Qt::LeftButton);
            if (form->isVisible()) form->close();
        });
        QCOMPARE(ShowMessage(state, ui, "\n\nDO YOU WANT TO DELETE INPUT FILES ?", MessageKind::YesDestroys),
                 Answer::Yes);
    }
};

QTEST_MAIN(SwallowedPressTest)
#include "swallowed_press_test.moc"
