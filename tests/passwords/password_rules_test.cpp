/*
 * Tests how PasswordOk judges the text of the password dialog: each refusal, passwords accepted at
 * the length and character limits, and the hidden phrase, plus the slot lookup and the caption
 * warning shown while typing. SetUp accepts one folder password, fills every remembered slot and
 * keeps that state in before. OkFromTheStart restores before ahead of each case. Tie then compares
 * keys and slots field by field, either against before or against what CommitAcceptedPassword
 * gives.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/State.h"
#include "crypto/CryptoState.h"
#include "passwords/KeyMaterial.h"
#include "passwords/PasswordRules.h"
#include "support/ScriptedUi.h"

namespace dorvane {
namespace {

// Ties every key field so one EXPECT_EQ compares them all and prints the whole tuple on a
// difference.
auto Tie(const PasswordKeySet& k) {
    return std::tie(k.EnteredPassword, k.TypedPassword, k.StrongKey, k.StrongKeyLen, k.NormalKey,
                    k.NormalKeyLen, k.StrongVerifier, k.StrongVerifierLen, k.NormalVerifier,
                    k.NormalVerifierLen, k.FolderFileBase, k.MemoPassword, k.ManagerPassword);
}
auto Tie(const Memory& m) {
    return std::tie(m.RememberedMemoPassword, m.RememberedFilePassword, m.RememberedFolderPassword,
                    m.RememberedManagerPassword);
}

class PasswordOkTest : public ::testing::Test {
  protected:
    // The earlier accept leaves non-empty keys and FolderFileBase, which a refusal must leave
    // untouched or, for some refusals, only empty FolderFileBase.
    void SetUp() override {
        st.Cipher = testing::FreshCipherCells();
        // An earlier accepted folder password and remembered passwords of every kind.
        st.Dialog.PasswordKind = PasswordKindFolder;
        st.Dialog.PasswordAsked = PasswordAsk::Existing;
        ASSERT_EQ(Ok(U"earlier").Verdict, PasswordOkVerdict::Accepted);
        st.Keys.MemoPassword = "memo";
        // Cleared after the accept, which had already written the folder slot, so every slot holds
        // a known marker.
        st.Memory = {};
        st.Memory.RememberedMemoPassword = "m-slot";
        st.Memory.RememberedFilePassword = "f-slot";
        st.Memory.RememberedFolderPassword = "p-slot";
        st.Memory.RememberedManagerPassword = "g-slot";
        before = st;
        // Drops anything the SetUp accept recorded, so cases see only their own messages and
        // beeps.
        ui = {};
    }

    PasswordOkResult Ok(std::u32string_view text1, std::u32string_view text2 = U"") {
        return PasswordOk(st, ui, text1, text2);
    }

    // OK on the state of SetUp, for a kind and a new or existing password.
    PasswordOkResult OkFromTheStart(PasswordKindCode kind, PasswordAsk ask, std::u32string_view text1,
                                    std::u32string_view text2) {
        // Restores keys, slots and cipher cells so that no case sees what an earlier one accepted.
        st = before;
        ui = {};
        st.Dialog.PasswordKind = kind;
        st.Dialog.PasswordAsked = ask;
        return Ok(text1, text2);
    }

    State st;
    State before;
    testing::ScriptedUi ui;
};

// Blanks are trimmed before the empty check. A mismatch between the boxes is found before the
// length check, so 40 characters against 1 gives a mismatch. Over 32 characters gives the too-long
// message with no beep and asks to clear the boxes. Codes below 32, codes from 224 up, a tab, and
// characters with no Windows-1252 byte are refused.
TEST_F(PasswordOkTest, EachRefusalShowsItsMessageAndChangesNothingElse) {
    const struct {
        const char* name;
        PasswordAsk ask;
        std::u32string text1;
        std::u32string text2;
        std::string_view message;
        bool beep;
        bool clearBoxes;
        bool emptiesFolderBase;
    } cases[] = {
        {"empty", PasswordAsk::Existing, U"", U"", EmptyPasswordMessage, true, false, true},
        {"blanks only", PasswordAsk::New, U"    ", U"    ", EmptyPasswordMessage, true, false, true},
        {"trailing blank in one box", PasswordAsk::New, U"word ", U"word", MismatchMessage, true, false,
         true},
        {"case differs", PasswordAsk::New, U"Word", U"word", MismatchMessage, true, false, true},
        {"mismatch before length", PasswordAsk::New, std::u32string(40, U'x'), U"x", MismatchMessage, true,
         false, true},
        {"33 characters", PasswordAsk::Existing, std::u32string(33, U'x'), U"", TooLongMessage, false, true,
         false},
        {"33 characters confirmed", PasswordAsk::New, std::u32string(33, U'x'), std::u32string(33, U'x'),
         TooLongMessage, false, true, false},
        {"code 31", PasswordAsk::Existing, U"ab\x1F", U"", BadCharacterMessage, true, false, false},
        {"code 224", PasswordAsk::Existing, U"ab\u00E0", U"", BadCharacterMessage, true, false, false},
        {"tab inside", PasswordAsk::Existing, U"a\tb", U"", BadCharacterMessage, true, false, false},
        {"no Windows-1252 byte", PasswordAsk::Existing, U"ab\u0100", U"", BadCharacterMessage, true, false,
         false},
    };
    for (PasswordKindCode kind : {PasswordKindFile, PasswordKindFolder, PasswordKindMemo}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            const PasswordOkResult result = OkFromTheStart(kind, c.ask, c.text1, c.text2);
            EXPECT_EQ(result.Verdict, PasswordOkVerdict::Refused);
            EXPECT_EQ(result.ClearBoxes, c.clearBoxes);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0], c.message);
            EXPECT_EQ(ui.messageButtons[0], MessageButtonSet::Ok);
            EXPECT_EQ(ui.beeps, c.beep ? 1 : 0);
            // Nothing of the refused text is remembered or keyed.
            EXPECT_EQ(Tie(st.Memory), Tie(before.Memory));
            PasswordKeySet expected = before.Keys;
            // Only empty and mismatch refusals drop FolderFileBase; the rest leave every key as it
            // was.
            if (c.emptiesFolderBase) expected.FolderFileBase.clear();
            EXPECT_EQ(Tie(st.Keys), Tie(expected));
        }
    }
}

// Only the outer blanks are trimmed; inner ones stay, and 32 characters pass. The text is
// converted to Windows-1252 bytes, so the euro sign becomes byte 128. Keys must equal a commit of
// freshly derived material over the earlier state. Only the slot of the kind changes; a memo
// password goes into no slot.
TEST_F(PasswordOkTest, AcceptsTheTrimmedPasswordAtTheLimits) {
    const struct {
        const char* name;
        PasswordAsk ask;
        std::u32string text1;
        std::u32string text2;
        std::string password;
    } cases[] = {
        {"32 characters", PasswordAsk::Existing, std::u32string(32, U'x'), U"", std::string(32, 'x')},
        {"32 between blanks", PasswordAsk::Existing, U"  " + std::u32string(32, U'y') + U"  ", U"",
         std::string(32, 'y')},
        {"blanks trimmed, same boxes", PasswordAsk::New, U"  two words ", U"  two words ", "two words"},
        {"code 32 and 223", PasswordAsk::Existing, U"a \u00DF", U"", "a \xDF"},
        {"euro sign is code 128", PasswordAsk::New, U"\u20AC5", U"\u20AC5",
         "\x80"
         "5"},
    };
    for (PasswordKindCode kind :
         {PasswordKindFile, PasswordKindFolder, PasswordKindManager, PasswordKindMemo}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            const PasswordOkResult result = OkFromTheStart(kind, c.ask, c.text1, c.text2);
            EXPECT_EQ(result.Verdict, PasswordOkVerdict::Accepted);
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(ui.beeps, 0);

            PasswordKeySet expectedKeys = before.Keys;
            // Derives from st.Cipher as it stands after the call.
            CommitAcceptedPassword(expectedKeys, *DeriveKeyMaterial(st.Cipher, c.password, kind));
            EXPECT_EQ(Tie(st.Keys), Tie(expectedKeys));
            EXPECT_EQ(st.Keys.EnteredPassword, c.password);

            Memory expectedMemory = before.Memory;
            if (kind == PasswordKindFile) expectedMemory.RememberedFilePassword = c.password;
            if (kind == PasswordKindFolder) expectedMemory.RememberedFolderPassword = c.password;
            if (kind == PasswordKindManager) expectedMemory.RememberedManagerPassword = c.password;
            EXPECT_EQ(Tie(st.Memory), Tie(expectedMemory));
        }
    }
}

// The hidden phrase, with or without outer blanks, is caught before the confirmation is compared.
// It returns its text, shows nothing, keys nothing and remembers nothing. One extra character
// makes it an ordinary password.
TEST_F(PasswordOkTest, HiddenMessageAcceptsNothing) {
    for (const std::u32string& typed :
         {std::u32string(U"Dorvane~crew"), std::u32string(U"  Dorvane~crew ")}) {
        st = before;
        st.Dialog.PasswordAsked = PasswordAsk::New;  // comes before the confirmation is compared
        const PasswordOkResult result = Ok(typed, U"");
        EXPECT_EQ(result.Verdict, PasswordOkVerdict::HiddenMessage);
        EXPECT_EQ(result.HiddenText, "Made with care by the Dorvane crew.");
        EXPECT_FALSE(result.ClearBoxes);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(ui.beeps, 0);
        EXPECT_EQ(Tie(st.Keys), Tie(before.Keys));
        EXPECT_EQ(Tie(st.Memory), Tie(before.Memory));
    }
    // A near miss is an ordinary password.
    st.Dialog.PasswordAsked = PasswordAsk::Existing;
    EXPECT_EQ(Ok(U"Dorvane~crew!").Verdict, PasswordOkVerdict::Accepted);
}

// Kinds 1 to 3 map to the file, folder and manager slots; 0, 4 and 5 have no slot.
TEST(RememberedSlot, OneSlotForEachOfTheFirstThreeKinds) {
    Memory memory;
    EXPECT_EQ(RememberedSlot(memory, 1), &memory.RememberedFilePassword);
    EXPECT_EQ(RememberedSlot(memory, 2), &memory.RememberedFolderPassword);
    EXPECT_EQ(RememberedSlot(memory, 3), &memory.RememberedManagerPassword);
    for (int kind : {0, 4, 5}) EXPECT_EQ(RememberedSlot(memory, kind), nullptr) << kind;
}

// Takes the lengths of the changed and the other box. Over 32 in the changed box warns. Both at
// most 32 restore the plain caption. A short changed box beside a long other box returns nullopt,
// so the caption stays as it is.
TEST(CaptionAfterTyping, WarnsOverThirtyTwoUntilBothBoxesAreShortEnough) {
    const std::string warned = "Encode   *** Warning: text exceeds 32 characters ***";
    const struct {
        std::size_t changed;
        std::size_t other;
        std::optional<std::string> caption;
    } cases[] = {
        {33, 0, warned},  {33, 40, warned},       {32, 32, "Encode"},
        {0, 0, "Encode"}, {32, 33, std::nullopt}, {1, 40, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionAfterTyping("Encode", c.changed, c.other), c.caption) << c.changed << "/" << c.other;
}

}  // namespace
}  // namespace dorvane
