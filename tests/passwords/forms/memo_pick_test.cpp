#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "crypto/CryptoState.h"
#include "crypto/FileHeader.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoFile.h"
#include "passwords/forms/FormMemo.h"
#include "passwords/forms/FormPassw.h"
#include "passwords/forms/MemoCommands.h"
#include "support/ScriptedUi.h"
#include "support/TempHome.h"

using namespace dorvane;

namespace {

class CountingDisplay : public MemoryDisplay {
  public:
    int pictures = 0;
    void SetIconMemory() override { ++pictures; }
    void StartMemoryTimer() override {}
    void StopMemoryTimer() override {}
};

}  // namespace

// The password dialog's memo button, through the memo's entry question and its picker.
class MemoPickTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TempHome> home;
    State state;
    testing::ScriptedUi ui;
    CountingDisplay display;

  private slots:
    void init() {
        home = std::make_unique<testing::TempHome>();
        state = State();
        state.Cipher = testing::FreshCipherCells();
        InitFileHeaders(state.Headers);
        state.Paths.WinDir = home->Dir();
        state.Paths.PasswordMemoFile = home->Path("Dorvane.mem");
        state.Paths.PasswordMemoBackup = home->Path("Dorvane.mbk");
        MemoRecords records;
        records.MemoPasswords[4] = "picked folder pw";
        testing::TempHome::WriteFile(state.Paths.PasswordMemoFile,
                                     MemoSavedBytes(state, MemoKeyPrefix("memo pw"), records));
        ui = {};
        InstallMemoPick(display);
    }
    void cleanup() {
        FormPassw::SetMemoPick(nullptr);
        home.reset();
    }

    void pickedPasswordFillsBothBoxesAndTheFolderSlot() {
        state.Dialog.DialogCaption = "Open folder";
        state.Dialog.PasswordPrompt = "Password";
        state.Dialog.EncryptionAction = 1;
        state.Dialog.PasswordKind = PasswordKindFolder;
        state.Dialog.MemoPickAllowed = -1;
        ui.enterAnswers = {"memo pw"};

        QString boxes;
        bool pickerSeen = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<FormPassw*>(QApplication::activeModalWidget());
            QVERIFY(form);
            QVERIFY(!form->Command4->isHidden());
            QTimer::singleShot(0, [&] {
                auto* picker = qobject_cast<FormMemo*>(QApplication::activeModalWidget());
                QVERIFY(picker);
                pickerSeen = true;
                QVERIFY(form->isEnabled());  // unlocked before the picker shows
                picker->VScroll1->setValue(4);
                QTest::mouseClick(picker->Command3[0], Qt::LeftButton);
            });
            QTest::mouseClick(form->Command4, Qt::LeftButton);
            boxes = form->Text1->text() + "|" + form->Text2->text();
            form->reject();
        });
        ShowPasswordDialog(state, ui);

        QVERIFY(pickerSeen);
        QCOMPARE(ui.enterPrompts, std::vector<std::string>{"Password memo password"});
        QCOMPARE(boxes, QString("picked folder pw|picked folder pw"));
        QCOMPARE(state.Memory.RememberedFolderPassword, std::string("picked folder pw"));
        QCOMPARE(state.Memory.RememberedMemoPassword, MemoKeyPrefix("memo pw"));
        QCOMPARE(state.Memo.MemoOpen, -1);
        QCOMPARE(state.Dialog.MemoryTransferText, std::string());
    }
};

QTEST_MAIN(MemoPickTest)
#include "memo_pick_test.moc"
