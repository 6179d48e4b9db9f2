#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <string>
#include <vector>

#include "ProgramWindowsFixture.h"
#include "core/DropList.h"
#include "core/StateParts.h"
#include "core/forms/PictureButton.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "fileenc/ArchiveFormat.h"
#include "fileenc/ArchiveWriter.h"
#include "fileenc/forms/DroppedFileList.h"
#include "fileenc/forms/FileSelectionList.h"
#include "fileenc/forms/FormEncryption.h"
#include "passwords/MemoryRules.h"
#include "passwords/forms/FormMemoryStatus.h"
#include "passwords/forms/FormPassword.h"
#include "shell/MemoryIndicator.h"
#include "support/ModalWindows.h"
#include "support/TypedPassword.h"

using namespace dorvane;
using testing::WhenModalNamed;

namespace {

// Types password into the next password dialog and presses OK.
void TypeIntoNextPasswordDialog(const QString& password) {
    WhenModalNamed("FormPassword", [password](QWidget* window) {
        auto* form = static_cast<FormPassword*>(window);
        QTest::keyClicks(form->passwordBox, password);
        QTest::mouseClick(form->okButton, Qt::LeftButton);
    });
}

// Answers the next folder dialog: accepted in folder, or cancelled as Escape does when folder is "".
void AnswerNextFolderDialog(const QString& folder) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->deleteLater();
        if (folder.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll->start(10);
}

}  // namespace

// A Decode password that finds no archive of its own where archives were looked for is a wrong
// password: once the request ends it is forgotten as a refused one is, on the road the user
// takes (File Encryption > Decode, the folder, the list, Cancel, Escape) and on the dropped-files
// road. The next password dialog offers it no more, Memory Status shows the slot empty, and the
// memory picture is drawn again.
class DecodePasswordMemoryTest : public testing::ProgramWindowsTest<testing::ScriptedUi> {
    Q_OBJECT

    std::string arch, empty;

    // An archive of password in arch, made as the encoder makes it; memory and keys as before.
    void WriteArchiveOf(const std::string& password) {
        const std::string in = home->home.Path("in");
        ::mkdir(in.c_str(), 0700);
        testing::TempHome::WriteFile(in + "/one.txt", "one");
        testing::ScriptedUi quiet;
        DialogOf(state).PasswordKind = PasswordKindFile;
        DialogOf(state).PasswordAsked = PasswordAsk::Existing;
        QVERIFY(testing::AcceptTypedPassword(state, quiet, password));
        DialogOf(state).WorkFolder = in + "/";
        DialogOf(state).DialogFolder = arch + "/";
        ListsOf(state).SelectedFiles = {"", "one.txt"};
        ListsOf(state).SelectedFileCount = 1;
        std::string name = "pack";
        const ArchiveWriteResult written =
            WriteRegularStrong(state, quiet, windows->encryption, name, ArchiveHost::FileSelectionList);
        QCOMPARE(static_cast<int>(written), static_cast<int>(ArchiveWriteResult::Written));
        ListsOf(state).SelectedFileCount = 0;
        ForgetRefusedPassword(state, PasswordKindFile);
    }

    FormEncryption* Encryption() { return windows->encryption.Encryption(); }
    FileSelectionList* List() { return windows->encryption.List(); }

    void OpenEncryption() {
        ProcessOf(state).ReturnToMain = true;
        DialogOf(state).BrowseFolder = SettingsOf(state).PrivateFolderDrive;
        ProcessOf(state).EncryptionFormActive = true;
        windows->encryption.Open();
    }

    // File Encryption > Decode with typed, in folder; the list's Cancel, then Escape in the folder
    // dialog. The list's word, "" when it listed archives.
    QString DecodeThenLeave(const QString& typed, const std::string& folder) {
        OpenEncryption();
        TypeIntoNextPasswordDialog(typed);
        AnswerNextFolderDialog(QString::fromStdString(folder));
        QTest::mouseClick(Encryption()->ToolButton(EncryptionToolButton::Decode), Qt::LeftButton);
        if (!List() || !List()->isVisible()) return "no list";
        const QString word = List()->statusLabel->isVisible() ? List()->statusLabel->text() : QString();
        AnswerNextFolderDialog({});
        QTest::mouseClick(List()->cancelButton, Qt::LeftButton);
        if (!Encryption() || !Encryption()->isVisible()) return "no window after the request";
        return word;
    }

    // The next Decode's password dialog: whether its Memory button offers something, and what a
    // click on it puts into the box; cancelled then.
    QString WhatTheMemoryButtonGives() {
        QString given = "no dialog";
        WhenModalNamed("FormPassword", [&given](QWidget* window) {
            auto* form = static_cast<FormPassword*>(window);
            given = form->memoryButton->isVisible() ? "offered: " : "";
            QTest::mouseClick(form->memoryButton, Qt::LeftButton);
            given += form->passwordBox->text();
            QTest::mouseClick(form->cancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(Encryption()->ToolButton(EncryptionToolButton::Decode), Qt::LeftButton);
        return given;
    }

    QString MemoryStatusFileSlot() {
        FormMemoryStatus status(state, *ui);
        return status.slotBoxes[1]->text();
    }

  private slots:
    void init() {
        MakeWindows();
        SettingsOf(state).MaskPasswords = false;
        // As the start-up leaves them.
        InitArchiveMarkers(ListsOf(state));
        PathsOf(state).TempFileName2 = "~ah2fjkl.tmp";
        PathsOf(state).FillerText = std::string(512, 'Q');
        arch = home->home.Path("arch");
        empty = home->home.Path("empty");
        ::mkdir(arch.c_str(), 0700);
        ::mkdir(empty.c_str(), 0700);
        WriteArchiveOf("right one");
    }
    void cleanup() { DropWindows(); }

    void onTheDecodeRoad() {
        struct Case {
            const char* typed;
            std::string folder;
            const char* word;
            bool forgotten;
        };
        const std::vector<Case> cases = {
            {"wrong one", arch, "Encoded file(s) not found", true},
            {"wrong one", empty, "Encoded file(s) not found", true},
            {"right one", arch, "", false},
        };
        for (const Case& c : cases) {
            MemoryOf(state).RememberedFolderPassword = "folder password";
            QSignalSpy pictures(memory.get(), &MemoryClock::MemoryPictureChanged);
            QCOMPARE(DecodeThenLeave(c.typed, c.folder), QString(c.word));
            QCOMPARE(MemoryOf(state).RememberedFilePassword.empty(), c.forgotten);
            QCOMPARE(KeysOf(state).StrongKey.empty(), c.forgotten);
            QCOMPARE(std::string(MemoryOf(state).RememberedFolderPassword.view()),
                     std::string("folder password"));
            if (c.forgotten) {
                QVERIFY(!pictures.isEmpty());
                QCOMPARE(pictures.last().at(0).toInt(),
                         MemoryPictureIndex(MemoryIndicatorKey(MemoryOf(state))));
                QCOMPARE(WhatTheMemoryButtonGives(), QString());
                QCOMPARE(MemoryStatusFileSlot(), QString("EMPTY"));
            } else {
                QCOMPARE(WhatTheMemoryButtonGives(), QString("offered: ") + c.typed);
                QCOMPARE(MemoryStatusFileSlot(), QString(c.typed));
            }
            ForgetRefusedPassword(state, PasswordKindFile);
        }
    }

    // A password that never looked for an archive (the folder dialog cancelled at once) proved
    // nothing: it stays.
    void aPasswordThatLookedNowhereStays() {
        OpenEncryption();
        TypeIntoNextPasswordDialog("wrong one");
        AnswerNextFolderDialog({});
        QTest::mouseClick(Encryption()->ToolButton(EncryptionToolButton::Decode), Qt::LeftButton);
        QCOMPARE(std::string(MemoryOf(state).RememberedFilePassword.view()), std::string("wrong one"));
    }

    void onTheDroppedFilesRoad() {
        struct Case {
            const char* typed;
            bool forgotten;
        };
        for (const Case& c : {Case{"wrong one", true}, Case{"right one", false}}) {
            TakeDroppedFiles(ListsOf(state), LookOf(state), {arch + "/pack.drx"});
            TypeIntoNextPasswordDialog(c.typed);
            int listed = -1;
            QString word;
            WhenModalNamed("DroppedFilesChoice", [&](QWidget* choose) {
                WhenModalNamed("DroppedFileList", [&](QWidget* window) {
                    auto* list = static_cast<DroppedFileList*>(window);
                    listed = list->fileList->isVisible() ? list->fileList->count() : 0;
                    word = list->statusLabel->isVisible() ? list->statusLabel->text() : QString();
                    QTest::mouseClick(list->cancelButton, Qt::LeftButton);
                });
                QTest::mouseClick(choose->findChild<PictureButton*>("toolButton_3"), Qt::LeftButton);
            });
            windows->wiring.HandleDroppedFiles(DropOrigin::MainWindow);
            QCOMPARE(listed, c.forgotten ? 0 : 1);
            QCOMPARE(word, QString(c.forgotten ? "Encoded file(s) not found" : ""));
            QCOMPARE(MemoryOf(state).RememberedFilePassword.empty(), c.forgotten);
            QCOMPARE(MemoryStatusFileSlot(), QString(c.forgotten ? "EMPTY" : c.typed));
            ForgetRefusedPassword(state, PasswordKindFile);
        }
    }
};

QTEST_MAIN(DecodePasswordMemoryTest)
#include "decode_password_memory_test.moc"
