/*
 * Runs the password dialog, either through ShowPasswordDialog or as a bare FormPassword, and
 * checks its layout, counters, masking, slot buttons and refusals, and what reaches State.Keys and
 * State.Memory. init gives each test fresh cipher cells, a Wiring over a still display, and a
 * file-password dialog that asks for a new password. It also leaves the keys of an earlier folder
 * password and a remembered file, folder and manager slot. Tests that need the modal loop go
 * through RunDialog, whose queued callback acts while the dialog is up. The other tests build the
 * form directly and call its slots.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

#include "core/State.h"
#include "core/WindowRules.h"
#include "crypto/CryptoState.h"
#include "passwords/KeyMaterial.h"
#include "passwords/forms/FormPassword.h"
#include "shell/MemoryIndicator.h"
#include "support/QuietWiring.h"
#include "support/ScriptedUi.h"
#include "support/SyntheticDrag.h"
#include "support/TempHome.h"

using namespace dorvane;

namespace {

// Runs the dialog the way callers do and lets act drive it while it is up. Answers whether it
// accepted a password, or nothing when the dialog never came up.
std::optional<bool> RunDialog(State& state, Ui& ui, const Wiring& wiring,
                              const std::function<void(FormPassword&)>& act) {
    // Set only if the queued callback finds the dialog, so nullopt tells "never shown" apart from
    // "shown and cancelled".
    bool shown = false;
    // Queued before the blocking call below, so it fires from inside the dialog's own modal event
    // loop. Capturing by reference holds because ShowPasswordDialog does not return before the
    // callback runs.
    QTimer::singleShot(0, [&] {
        // If the active modal widget is something else, or there is none, the dialog did not come
        // up and the callback leaves.
        auto* form = qobject_cast<FormPassword*>(QApplication::activeModalWidget());
        if (!form) return;
        shown = true;
        act(*form);
        if (form->isVisible()) form->reject();  // never leave the test hanging
    });
    // Blocks until the dialog closes; the result is whether a password was accepted.
    const bool accepted = ShowPasswordDialog(state, ui, wiring);
    if (!shown) return std::nullopt;
    return accepted;
}

}  // namespace

class FormPasswTest : public QObject {
    Q_OBJECT

    State state;
    testing::ScriptedUi ui;
    testing::StillDisplay display;
    std::unique_ptr<Wiring> wiring;

    // A folder password accepted earlier, and a remembered password of every kind.
    void SetEarlierUse() {
        // Fills the key cells as an earlier accepted folder password would, so the Cancel test can
        // show that cancelling empties them.
        CommitAcceptedPassword(state.Keys, *DeriveKeyMaterial(state.Cipher, "earlier", PasswordKindFolder));
        state.Memory.RememberedFilePassword = "file slot";
        state.Memory.RememberedFolderPassword = "folder slot";
        state.Memory.RememberedManagerPassword = "manager slot";
    }

  private slots:
    void init() {
        state = State();
        state.Cipher = testing::FreshCipherCells();
        ui = {};
        // Rebuilt for each test, so a PickFromMemo set by one test does not carry into the next.
        wiring = std::make_unique<Wiring>(display);
        testing::QuietRemainingEntries(*wiring);
        state.Dialog.DialogCaption = "Encode";
        state.Dialog.PasswordPrompt = "Enter a password";
        // New asks for a confirmation, so both boxes show unless a test changes this.
        state.Dialog.PasswordAsked = PasswordAsk::New;
        state.Dialog.PasswordKind = PasswordKindFile;
        SetEarlierUse();
    }

    void passwordFieldsTakeNoDrop() {
        RunDialog(state, ui, *wiring, [](FormPassword& form) {
            const QList<QUrl> file{QUrl::fromLocalFile("/tmp/dropped.txt")};
            for (QLineEdit* box : {form.passwordBox, form.confirmBox}) {
                QVERIFY(!testing::DragFilesOnto(box, file, Qt::CopyAction).enter.accepted);
                // The drop is refused at enter, and each box stays empty.
                QCOMPARE(box->text(), QString());
            }
        });
    }

    void typedPasswordIsAcceptedByOk() {
        const std::optional<bool> accepted = RunDialog(state, ui, *wiring, [](FormPassword& form) {
            // The leading space is typed into both boxes, yet the stored password below is "Tea
            // for 2" without it.
            QTest::keyClicks(form.passwordBox, " Tea for 2");
            QTest::keyClicks(form.confirmBox, " Tea for 2");
            QTest::mouseClick(form.okButton, Qt::LeftButton);
        });
        QCOMPARE(accepted, std::optional<bool>(true));
        // Derived again from the same cipher cells, so the stored key and verifier must match byte
        // for byte.
        const KeyMaterial expected = *DeriveKeyMaterial(state.Cipher, "Tea for 2", PasswordKindFile);
        QCOMPARE(state.Keys.EnteredPassword, std::string("Tea for 2"));
        QCOMPARE(state.Keys.StrongKey, expected.StrongKey);
        QCOMPARE(state.Keys.NormalVerifier, expected.NormalVerifier);
        // Accepting also remembers the password in the slot of its kind, here the file slot.
        QCOMPARE(state.Memory.RememberedFilePassword, std::string("Tea for 2"));
        QVERIFY(ui.messages.empty());
    }

    void everyOtherWayOutIsCancel_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
        QTest::newRow("close after a refusal") << "refused";
    }
    void everyOtherWayOutIsCancel() {
        QFETCH(QString, way);
        // A copy of state as it was, used to check the cells that Cancel must leave alone.
        const State before = state;
        const std::optional<bool> accepted = RunDialog(state, ui, *wiring, [&](FormPassword& form) {
            QTest::keyClicks(form.passwordBox, "typed but never accepted");
            QTest::keyClicks(form.confirmBox, "typed but never accepted");
            if (way == "cancel") QTest::mouseClick(form.cancelButton, Qt::LeftButton);
            if (way == "escape") QTest::keyClick(&form, Qt::Key_Escape);
            if (way == "close") form.close();
            if (way == "refused") {
                // A confirmation that differs is refused and the dialog stays open; closing after
                // that must still count as Cancel.
                form.confirmBox->setText("typed differently");
                QTest::mouseClick(form.okButton, Qt::LeftButton);
                QVERIFY(form.isVisible());
                form.close();
            }
        });
        // Every way out returns false rather than nullopt, because the dialog did come up.
        QCOMPARE(accepted, std::optional<bool>(false));
        // The caller reads Cancel, not the keys of the earlier use.
        for (const SecretBytes* cell :
             {&state.Keys.EnteredPassword, &state.Keys.TypedPassword, &state.Keys.StrongKey,
              &state.Keys.StrongVerifier, &state.Keys.NormalKey, &state.Keys.NormalVerifier})
            QVERIFY(cell->empty());
        // The stored lengths go to 0 along with the cells, so nothing reads a stale size.
        for (int length : {state.Keys.StrongKeyLen, state.Keys.StrongVerifierLen, state.Keys.NormalKeyLen,
                           state.Keys.NormalVerifierLen})
            QCOMPARE(length, 0);
        // What Cancel never touches.
        QCOMPARE(state.Keys.MemoPassword, before.Keys.MemoPassword);
        QCOMPARE(state.Memory.RememberedFilePassword, std::string("file slot"));
        // Only the refused case expects FolderFileBase to be emptied; the other ways leave it as
        // it was before.
        const std::string folderBase = way == "refused" ? std::string() : before.Keys.FolderFileBase;
        QCOMPARE(state.Keys.FolderFileBase, folderBase);  // a mismatch empties it
    }

    void refusalKeepsTheDialogOpenUntilAGoodPassword() {
        state.Dialog.PasswordAsked = PasswordAsk::Existing;
        const std::optional<bool> accepted = RunDialog(state, ui, *wiring, [&](FormPassword& form) {
            // One character past the 32-character limit.
            const QString tooLong(33, QChar('x'));
            QTest::keyClicks(form.passwordBox, tooLong);
            QTest::mouseClick(form.okButton, Qt::LeftButton);
            QVERIFY(form.isVisible());
            QVERIFY(form.isEnabled());
            QCOMPARE(form.passwordBox->text(), QString());  // emptied by the length refusal
            // insert puts the text in directly, including the à that the dialog refuses as a
            // character that is not allowed.
            form.passwordBox->insert(QString::fromUtf8("ab\u00E0"));
            QTest::mouseClick(form.okButton, Qt::LeftButton);
            QVERIFY(form.isVisible());
            QCOMPARE(form.passwordBox->text(), QString::fromUtf8("ab\u00E0"));  // left as typed
            form.passwordBox->setText("fine");
            // Return in the password box acts as OK, and this good password ends the modal loop.
            QTest::keyClick(form.passwordBox, Qt::Key_Return);
        });
        QCOMPARE(accepted, std::optional<bool>(true));
        const std::vector<std::string> messages{"\n\nSORRY:  MAX. 32 CHARACTERS !",
                                                "\nYOU HAVE TYPED A CHARACTER THAT IS NOT ALLOWED IN Dorvane "
                                                "PASSWORD NAME !\n\nCHANGE PASSWORD !"};
        QCOMPARE(ui.messages, messages);
        // Two refusals were shown, but only one beep was counted.
        QCOMPARE(ui.beeps, 1);
        QCOMPARE(state.Keys.EnteredPassword, std::string("fine"));
    }

    void hiddenEntryPrintsItsMessageAndAcceptsNothing() {
        // A copy of the key set, used to show that the hidden entry changes none of it.
        const PasswordKeySet keys = state.Keys;
        FormPassword form(state, ui, *wiring);
        form.show();
        QTest::keyClicks(form.passwordBox, "Dorvane~crew");
        // Called directly, because this form is shown without a modal loop.
        form.OnOkClicked();
        // This typed text sets HiddenText instead of being checked or accepted: no message is
        // shown, no key changes, and the dialog stays open.
        QCOMPARE(form.HiddenText, QString("Made with care by the Dorvane crew."));
        QVERIFY(form.isVisible());
        QVERIFY(ui.messages.empty());
        QCOMPARE(state.Keys.StrongKey, keys.StrongKey);
        QCOMPARE(state.Keys.EnteredPassword, keys.EnteredPassword);
    }

    void countersAndCaptionWarning() {
        FormPassword form(state, ui, *wiring);
        form.show();
        // The counter is hidden while the box is empty, and it uses the singular for one
        // character.
        QVERIFY(form.passwordCountLabel->isHidden());
        QTest::keyClicks(form.passwordBox, "a");
        QVERIFY(!form.passwordCountLabel->isHidden());
        QCOMPARE(form.passwordCountLabel->text(), QString("(1 character)"));
        QTest::keyClicks(form.passwordBox, "bcdefghijkl");
        QCOMPARE(form.passwordCountLabel->text(), QString("(12 characters)"));
        form.passwordBox->clear();
        QVERIFY(form.passwordCountLabel->isHidden());

        // The caption carries this warning while either box holds more than 32 characters.
        const QString warned = "Encode   *** Warning: text exceeds 32 characters ***";
        form.passwordBox->setText(QString(33, QChar('x')));
        QCOMPARE(form.windowTitle(), warned);
        form.confirmBox->setText(QString(33, QChar('y')));
        QCOMPARE(form.confirmCountLabel->text(), QString("(33 characters)"));
        form.passwordBox->setText(QString(32, QChar('x')));
        QCOMPARE(form.windowTitle(), warned);  // the confirmation is still too long
        // Once both boxes are back at 32, the caption returns to the plain DialogCaption.
        form.confirmBox->setText(QString(32, QChar('y')));
        QCOMPARE(form.windowTitle(), QString("Encode"));
    }

    void layoutFollowsTheAction() {
        const struct {
            PasswordAsk ask;
            long labelTop;
            long boxTop;
        } cases[] = {{PasswordAsk::New, 240, 480}, {PasswordAsk::Existing, 600, 840}};
        for (const auto& c : cases) {
            state.Dialog.PasswordAsked = c.ask;
            FormPassword form(state, ui, *wiring);
            form.show();
            QCOMPARE(form.promptLabel->y(), TwipsToPixels(c.labelTop));
            QCOMPARE(form.passwordBox->y(), TwipsToPixels(c.boxTop));
            QCOMPARE(form.promptLabel->text(), QString("Enter a password"));
            QCOMPARE(form.confirmBox->isHidden(), c.ask != PasswordAsk::New);
            QCOMPARE(form.confirmLabel->isHidden(), c.ask != PasswordAsk::New);
            // The counter sits wholly above the password box and does not overlap it.
            QVERIFY(form.passwordCountLabel->y() + form.passwordCountLabel->height() <=
                    form.passwordBox->y());
            QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        }
    }

    void maskSwitchLeavesTheSetting() {
        state.Settings.MaskPasswords = true;
        FormPassword form(state, ui, *wiring);
        form.show();
        // PasswordMasked starts from the saved setting.
        QVERIFY(form.PasswordMasked);
        QCOMPARE(form.maskButton->text(), QString("Unmask"));
        QCOMPARE(form.maskButton->toolTip(), QString(" Unmask password "));
        QCOMPARE(form.passwordBox->echoMode(), QLineEdit::Password);
        QCOMPARE(form.confirmBox->echoMode(), QLineEdit::Password);
        QTest::mouseClick(form.maskButton, Qt::LeftButton);
        QVERIFY(!form.PasswordMasked);
        QCOMPARE(form.maskButton->text(), QString("Mask"));
        QCOMPARE(form.maskButton->toolTip(), QString(" Mask password "));
        QCOMPARE(form.passwordBox->echoMode(), QLineEdit::Normal);
        QCOMPARE(form.confirmBox->echoMode(), QLineEdit::Normal);
        // The button toggles only the form's own PasswordMasked; the saved setting stays true.
        QVERIFY(state.Settings.MaskPasswords);

        state.Settings.MaskPasswords = false;
        // With the setting off, the form opens unmasked and the button offers Mask.
        FormPassword plain(state, ui, *wiring);
        plain.show();
        QCOMPARE(plain.passwordBox->echoMode(), QLineEdit::Normal);
        QCOMPARE(plain.maskButton->text(), QString("Mask"));
    }

    void memoryButtonOffersTheSlotOfTheKind() {
        // Only an existing password of the file, folder or manager kind gets the button; a new
        // password or the memo kind does not.
        const struct {
            PasswordKindCode kind;
            bool isNew;
            bool offered;
            const char* slot;
        } cases[] = {
            {PasswordKindFile, false, true, "file slot"},
            {PasswordKindFolder, false, true, "folder slot"},
            {PasswordKindManager, false, true, "manager slot"},
            {PasswordKindFolder, true, false, ""},
            {PasswordKindMemo, false, false, ""},
        };
        for (const auto& c : cases) {
            state.Dialog.PasswordKind = c.kind;
            state.Dialog.PasswordIsNew = c.isNew;
            FormPassword form(state, ui, *wiring);
            form.show();
            QCOMPARE(form.memoryButton->isHidden(), !c.offered);
            // The tooltip is set whether or not the button is shown.
            QCOMPARE(form.memoryButton->toolTip(), QString(" Enter Dorvane memory password "));
            if (!c.offered) continue;
            // The click fills both boxes with the slot that matches the dialog's kind.
            QTest::mouseClick(form.memoryButton, Qt::LeftButton);
            QCOMPARE(form.passwordBox->text(), QString(c.slot));
            QCOMPARE(form.confirmBox->text(), QString(c.slot));
        }
        // An empty folder slot hides the button, even for an existing folder password.
        state.Memory.RememberedFolderPassword.clear();
        state.Dialog.PasswordKind = PasswordKindFolder;
        state.Dialog.PasswordIsNew = false;
        FormPassword empty(state, ui, *wiring);
        empty.show();
        QVERIFY(empty.memoryButton->isHidden());
    }

    void memoButtonNeedsTheFileAndThePermission() {
        testing::TempHome home;
        // The button needs both MemoPickAllowed and an existing memo file; each of the three forms
        // below drops one of these conditions.
        state.Paths.PasswordMemoFile = home.Path("Dorvane.mem");
        testing::TempHome::WriteFile(state.Paths.PasswordMemoFile, "memo");
        state.Dialog.MemoPickAllowed = true;
        int picks = 0;
        // Counts the clicks that reach the wiring and fills both boxes through the form's own
        // SetBothBoxes.
        wiring->PickFromMemo = [&](FormPassword& form, State&, Ui&) {
            ++picks;
            form.SetBothBoxes("picked");
        };
        {
            FormPassword form(state, ui, *wiring);
            form.show();
            QVERIFY(!form.memoButton->isHidden());
            QCOMPARE(form.memoButton->toolTip(), QString(" Open Memo "));
            QTest::mouseClick(form.memoButton, Qt::LeftButton);
            QCOMPARE(picks, 1);
            QCOMPARE(form.confirmBox->text(), QString("picked"));
        }
        state.Dialog.MemoPickAllowed = false;
        {
            FormPassword form(state, ui, *wiring);
            form.show();
            QVERIFY(form.memoButton->isHidden());
        }
        state.Dialog.MemoPickAllowed = true;
        // Allowed again, but the path points at a file that was never written, so the button stays
        // hidden.
        state.Paths.PasswordMemoFile = home.Path("missing.mem");
        FormPassword form(state, ui, *wiring);
        form.show();
        QVERIFY(form.memoButton->isHidden());
    }
};

QTEST_MAIN(FormPasswTest)
#include "form_password_test.moc"
