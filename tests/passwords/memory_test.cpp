/*
 * Tests the password memory: the transfer dialog that copies a password into a remembered slot or
 * the clipboard and pastes one back, the status view of the slots and the countdown bar, and the
 * rules that keep flags in step with the slots and wipe secrets. MemoryTransferTest drives
 * MemoryTransferPress through Press, which sets the dialog mode and text first and records every
 * visibility change the press asks for. FakeClipboard answers the clipboard calls from its own
 * fields. The shared st, ui and host come from the MemoTest fixture, and each test checks them
 * after the call rather than a return value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoFixture.h"
#include "core/State.h"
#include "passwords/MemoryRules.h"
#include "passwords/MemoryStatus.h"
#include "passwords/MemoryTransfer.h"

namespace dorvane {
namespace {

// Answers clipboard queries from plain fields, and counts each secret write so a test can see a
// copy went through SetSecretText exactly once.
class FakeClipboard : public ClipboardAccess {
  public:
    std::optional<std::string> text;
    // When set, the clipboard claims to hold text that Text cannot return, the case of a character
    // with no byte form; a paste then only beeps.
    bool unconvertible = false;
    int secretWrites = 0;

    // Also true for unconvertible content, so code that checks HasText first still reaches Text
    // and must cope with its empty answer.
    bool HasText() const override { return text.has_value() || unconvertible; }
    std::optional<SecretBytes> Text() const override {
        if (unconvertible || !text) return std::nullopt;
        return SecretBytes(*text);
    }
    void SetSecretText(std::string_view t) override {
        text = t;
        ++secretWrites;
    }
};

class MemoryTransferTest : public testing::MemoTest {
  protected:
    // Clears shown before each press so it holds only this press's visibility calls; text defaults
    // to empty for pastes where the caller leaves nothing in the box.
    void Press(TransferMode mode, int item, const std::string& text = "") {
        st.Dialog.MemoryTransferMode = mode;
        st.Dialog.MemoryTransferText = text;
        shown.clear();
        // A clipboard copy or a warning hides and then shows the form, which the callback records
        // as {false, true}.
        MemoryTransferPress(st, ui, clipboard, host, item,
                            [this](bool visible) { shown.push_back(visible); });
    }

    FakeClipboard clipboard;
    std::vector<bool> shown;
};

// Items 0 to 2 name the file, folder and manager slots, item 3 is the clipboard and item 4
// cancels, in either mode.
TEST_F(MemoryTransferTest, CaptionsFollowTheMode) {
    EXPECT_EQ(MemoryTransferCaption(TransferMode::Copy, 0), "COPY TO FILE ENCRYPTION PASSWORD");
    EXPECT_EQ(MemoryTransferCaption(TransferMode::Copy, 2), "COPY TO PASSWORD MANAGER PASSWORD");
    EXPECT_EQ(MemoryTransferCaption(TransferMode::Paste, 1), "PASTE FROM PRIVATE FOLDER PASSWORD");
    EXPECT_EQ(MemoryTransferCaption(TransferMode::Paste, 3), "PASTE FROM CLIPBOARD");
    EXPECT_EQ(MemoryTransferCaption(TransferMode::Paste, 4), "CANCEL");
}

// In paste mode an item is enabled only when something is behind it: with the file and manager
// slots filled and the clipboard empty, items 0, 2 and 4 are on and 1 and 3 off. In copy mode
// every item is on, even with all slots and the clipboard empty.
TEST_F(MemoryTransferTest, PasteOffersOnlyWhatThereIsToPaste) {
    st.Memory.RememberedFilePassword = "f";
    st.Memory.RememberedManagerPassword = "g";
    st.Dialog.MemoryTransferMode = TransferMode::Paste;
    const bool expected[] = {true, false, true, false, true};
    for (int item = 0; item < 5; ++item)
        EXPECT_EQ(MemoryTransferEnabled(st, clipboard, item), expected[item]) << item;
    clipboard.text = "x";
    EXPECT_TRUE(MemoryTransferEnabled(st, clipboard, 3));
    st.Dialog.MemoryTransferMode = TransferMode::Copy;
    st.Memory = {};
    clipboard.text.reset();
    for (int item = 0; item < 5; ++item) EXPECT_TRUE(MemoryTransferEnabled(st, clipboard, item)) << item;
}

// Copying into slot 1 stores the text, empties the dialog box and starts the countdown timer, with
// no message shown.
TEST_F(MemoryTransferTest, CopyToASlotRemembersThePasswordUnderTheCountdown) {
    Press(TransferMode::Copy, 1, "from the memo");
    EXPECT_EQ(st.Memory.RememberedFolderPassword, "from the memo");
    EXPECT_EQ(st.Dialog.MemoryTransferText, "");
    EXPECT_TRUE(st.Memory.MemoryInUse);
    EXPECT_TRUE(st.Memory.MemoryTimerRunning);
    EXPECT_TRUE(host.Saw("timer on"));
    EXPECT_TRUE(ui.messages.empty());
}

// The copy goes through SetSecretText once, and the box text is replaced by the done notice so the
// password no longer sits in the dialog.
TEST_F(MemoryTransferTest, CopyToTheClipboardMarksItSecretAndAnswersDone) {
    Press(TransferMode::Copy, 3, "pw");
    EXPECT_EQ(clipboard.text, std::optional<std::string>("pw"));
    EXPECT_EQ(clipboard.secretWrites, 1);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\n\nCOPY TO CLIPBOARD:  OK !"});
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    EXPECT_EQ(st.Dialog.MemoryTransferText, MemoClipboardDone);
    EXPECT_EQ(st.Dialog.MemoryTransferText, "*** DORVANE INTERNAL MESSAGE: DATA TO CLIPBOARD OK ***");

    // Item 4 cancels: it clears the box and writes nothing into any slot.
    Press(TransferMode::Copy, 4, "pw");
    EXPECT_EQ(st.Dialog.MemoryTransferText, "");
    EXPECT_EQ(st.Memory.RememberedFilePassword, "");
}

// A filled slot pastes silently. An empty slot empties whatever the caller left in the box and
// warns: items 0 and 1 name their slot, while the manager slot gets a generic warning.
TEST_F(MemoryTransferTest, PasteFetchesFromASlotOrWarns) {
    st.Memory.RememberedManagerPassword = "manager pw";
    Press(TransferMode::Paste, 2);
    EXPECT_EQ(st.Dialog.MemoryTransferText, "manager pw");
    EXPECT_TRUE(ui.messages.empty());

    const char* warnings[] = {"\n\nWARNING: Dorvane MEMORY DOESN'T CONTAIN FILE ENCRYPTION PASSWORD !",
                              "\n\nWARNING: Dorvane MEMORY DOESN'T CONTAIN PRIVATE FOLDER PASSWORD !"};
    for (int item = 0; item < 2; ++item) {
        // Reset so that each press is checked against its own messages only.
        ui = {};
        Press(TransferMode::Paste, item, "left by the caller");
        EXPECT_EQ(st.Dialog.MemoryTransferText, "");
        EXPECT_EQ(ui.messages, std::vector<std::string>{warnings[item]});
        EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    }
    st.Memory.RememberedManagerPassword.clear();
    ui = {};
    Press(TransferMode::Paste, 2);
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"\n\nWARNING: Dorvane MEMORY DOESN'T CONTAIN THIS PASSWORD !"});
}

// Clipboard paste trims leading blanks, then cuts the text to 256 characters: 3 blanks and 300 k's
// give 256 k's. Blanks only warn like no text at all, while unconvertible text only beeps. In
// every case the stale box text is replaced.
TEST_F(MemoryTransferTest, PasteFromTheClipboardIsTrimmedAndCut) {
    const struct {
        const char* name;
        std::optional<std::string> clip;
        bool unconvertible;
        std::string result;
        std::vector<std::string> messages;
        int beeps;
    } cases[] = {
        {"long with blanks",
         "   " + std::string(300, 'k'),
         false,
         std::string(256, 'k'),
         {"\n\nPASTE FROM CLIPBOARD:  OK !"},
         0},
        {"blanks only", "    ", false, "", {"\n\nWARNING: THE CLIPBOARD DOESN'T CONTAIN TEXT !"}, 0},
        {"no text", std::nullopt, false, "", {"\n\nWARNING: THE CLIPBOARD DOESN'T CONTAIN TEXT !"}, 0},
        {"a character without a byte", std::nullopt, true, "", {}, 1},
    };
    for (const auto& c : cases) {
        ui = {};
        clipboard.text = c.clip;
        clipboard.unconvertible = c.unconvertible;
        Press(TransferMode::Paste, 3, "stale");
        EXPECT_EQ(st.Dialog.MemoryTransferText, c.result) << c.name;
        EXPECT_EQ(ui.messages, c.messages) << c.name;
        EXPECT_EQ(ui.beeps, c.beeps) << c.name;
    }
}

// TimeBarWidth(total, elapsed) scales the remaining share into 1198 units and truncates: 30 with
// 10 elapsed gives 1198*20/30 = 798.67, so 798. Elapsed at or past total gives 0, negative elapsed
// counts as none, and a zero total gives 0.
TEST(MemoryStatus, TimeBarShowsTheTimeLeftWithinTheBar) {
    EXPECT_EQ(TimeBarWidth(30, 10), 798);
    EXPECT_EQ(TimeBarWidth(30, 0), 1198);
    EXPECT_EQ(TimeBarWidth(30, 30), 0);
    EXPECT_EQ(TimeBarWidth(30, 45), 0);
    EXPECT_EQ(TimeBarWidth(30, -2), 1198);
    EXPECT_EQ(TimeBarWidth(10080, 1), 1197);
    EXPECT_EQ(TimeBarWidth(0, 0), 0);
}

// Slot 0 holds the memo key and only ever shows ON or EMPTY, whatever the mask. Empty slots show
// EMPTY centred. Filled slots show their text bold. Masking marks a filled slot masked and
// disabled, so only an unmasked filled slot is enabled.
TEST(MemoryStatus, SlotBoxesNeverShowTheMemoKey) {
    const struct {
        int slot;
        std::string copy;
        bool mask;
        std::string text;
        bool enabled, bold, centred, masked;
    } cases[] = {
        {0, "", false, "EMPTY", false, false, true, false},
        {0, "the key", false, "ON", false, false, true, false},
        {1, "", true, "EMPTY", false, false, true, false},
        {2, "folder pw", false, "folder pw", true, true, false, false},
        {3, "manager pw", true, "manager pw", false, true, false, true},
    };
    for (const auto& c : cases) {
        const SlotBoxLook look = SlotBox(c.slot, SecretBytes(c.copy), c.mask);
        EXPECT_EQ(look.Text, c.text) << c.slot << c.copy;
        EXPECT_EQ(look.Enabled, c.enabled) << c.slot << c.copy;
        EXPECT_EQ(look.Bold, c.bold) << c.slot << c.copy;
        EXPECT_EQ(look.Centred, c.centred) << c.slot << c.copy;
        EXPECT_EQ(look.Masked, c.masked) << c.slot << c.copy;
    }
}

TEST(MemoryStatus, BoxWidthGrowsWithItsTextUpToTheLimit) {
    EXPECT_DOUBLE_EQ(SlotBoxWidth(100, 4), 210);
    EXPECT_DOUBLE_EQ(SlotBoxWidth(100, 5), 170);
    EXPECT_DOUBLE_EQ(SlotBoxWidth(100, 20), 170);
    EXPECT_DOUBLE_EQ(SlotBoxWidth(2000, 30), 2800);
    EXPECT_DOUBLE_EQ(SlotBoxWidth(4000, 30), 4400);
    // A slot edit is accepted only at 1 to 32 characters, so an emptied or overlong box is
    // refused.
    EXPECT_FALSE(SlotEditAccepted(0));
    EXPECT_TRUE(SlotEditAccepted(1));
    EXPECT_TRUE(SlotEditAccepted(32));
    EXPECT_FALSE(SlotEditAccepted(33));
}

// Copies are taken when the dialog opens. On OK, only a changed copy is written back, and not into
// a slot the countdown emptied meanwhile. The memo key stays, and the elapsed time is kept unless
// ElapsedReset is set.
TEST(MemoryStatus, OkWritesBackOnlyWhatTheUserChanged) {
    State st;
    st.Memory.RememberedMemoPassword = "key";
    st.Memory.RememberedFilePassword = "file";
    st.Memory.RememberedFolderPassword = "folder";
    st.Memory.MemoryElapsed = 7;
    MemoryCopies copies = TakeMemoryCopies(st.Memory);
    copies.Copies[1] = "file corrected";
    copies.Copies[2] = "folder corrected";

    // Meanwhile the clock ran on and the countdown cleared the folder password.
    st.Memory.MemoryElapsed = 9;
    st.Memory.RememberedFolderPassword.clear();
    WriteBackMemoryCopies(st.Memory, copies);
    EXPECT_EQ(st.Memory.RememberedFilePassword, "file corrected");
    EXPECT_EQ(st.Memory.RememberedFolderPassword, "");
    EXPECT_EQ(st.Memory.RememberedMemoPassword, "key");
    EXPECT_EQ(st.Memory.MemoryElapsed, 9);

    copies.ElapsedReset = true;
    WriteBackMemoryCopies(st.Memory, copies);
    EXPECT_EQ(st.Memory.MemoryElapsed, 0);
}

// Emptying the box (length 0) brings back the slot's own text. Growing it to 33 brings back the
// copy as last taken.
TEST(MemoryStatus, RefusedEditPutsBackTheSlotOrTheLastTextTaken) {
    State st;
    st.Memory.RememberedFilePassword = "original";
    MemoryCopies copies = TakeMemoryCopies(st.Memory);
    copies.Copies[1] = "o";  // what is left after deleting all but one character
    EXPECT_EQ(RefusedEditText(copies, 1, 0), "original");
    copies.Copies[1] = std::string(32, 'x');
    EXPECT_EQ(RefusedEditText(copies, 1, 33), std::string(32, 'x'));
}

// SyncMemoryFlags closes the memo whenever the memo key slot is empty, and marks the memory in use
// while any slot holds text; with every slot empty both flags go off.
TEST(MemoryRules, FlagsFollowTheSlots) {
    State st;
    st.Memo.MemoOpen = true;
    st.Memory.MemoryInUse = false;
    st.Memory.RememberedFolderPassword = "p";
    SyncMemoryFlags(st);
    EXPECT_FALSE(st.Memo.MemoOpen);
    EXPECT_TRUE(st.Memory.MemoryInUse);

    st.Memory.RememberedMemoPassword = "m";
    st.Memo.MemoOpen = true;
    st.Memory.RememberedFolderPassword.clear();
    SyncMemoryFlags(st);
    EXPECT_TRUE(st.Memo.MemoOpen);
    EXPECT_TRUE(st.Memory.MemoryInUse);

    st.Memory.RememberedMemoPassword.clear();
    SyncMemoryFlags(st);
    EXPECT_FALSE(st.Memo.MemoOpen);
    EXPECT_FALSE(st.Memory.MemoryInUse);
}

// Every secret cell, including each entry of the memo and manager lists, gets a distinct text.
// ForgetSecrets must empty each of them but keep FolderFileBase.
TEST(MemoryRules, ForgetSecretsEmptiesEverySecretItHolds) {
    State st;
    Memory& m = st.Memory;
    PasswordKeySet& k = st.Keys;
    const std::vector<SecretBytes*> cells = {&m.RememberedMemoPassword,
                                             &m.RememberedFilePassword,
                                             &m.RememberedFolderPassword,
                                             &m.RememberedManagerPassword,
                                             &k.EnteredPassword,
                                             &k.TypedPassword,
                                             &k.StrongKey,
                                             &k.NormalKey,
                                             &k.StrongVerifier,
                                             &k.NormalVerifier,
                                             &k.MemoPassword,
                                             &k.ManagerPassword,
                                             &st.Dialog.MemoryTransferText,
                                             &st.Dialog.EnterText};
    // The list lengths come from a default State, so the count of list cells depends on how State
    // sizes them.
    std::vector<SecretBytes*> all = cells;
    for (auto* list : {&st.Memo.MemoPasswords, &st.Memo.MemoDescriptions, &st.Memo.MemoAccounts})
        for (SecretBytes& field : *list) all.push_back(&field);
    for (SecretBytes& password : st.Manager.ManagerPasswords) all.push_back(&password);
    for (std::size_t i = 0; i < all.size(); ++i) *all[i] = "secret " + std::to_string(i);
    st.Keys.FolderFileBase = "(abcdefgh)";

    ForgetSecrets(st);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(all[i]->empty()) << "secret " << i;
    // Names of files are no secrets: the next start still finds the folder.
    EXPECT_EQ(st.Keys.FolderFileBase, "(abcdefgh)");
}

// The string shrinks to 10 characters but keeps its 64-byte buffer. WipeString must zero that
// whole buffer, not just the visible length, and leave it in place for the test to read.
TEST(MemoryRules, WipeStringOverwritesTheWholeBuffer) {
    std::string secret(64, 's');
    secret.resize(10);
    const char* buffer = secret.data();
    WipeString(secret);
    EXPECT_TRUE(secret.empty());
    ASSERT_EQ(secret.data(), buffer);  // still the same buffer, so its bytes can be looked at
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(buffer[i], '\0') << i;
}

}  // namespace
}  // namespace dorvane
