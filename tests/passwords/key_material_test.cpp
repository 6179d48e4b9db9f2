/*
 * Checks how a typed password becomes key material for each password kind. The Normal key shifts
 * each character by its position, up for files and the memo and down for folders and the manager.
 * The Normal verifier is that key LZW-compressed and then reversed. The Strong verifier and the
 * Strong key come from scrambling in modes chosen by kind, and the key is cut to its last 255
 * characters. Folder kinds also get a bracketed base name built from the digits of a weighted sum
 * over the verifier. The remaining tests move that material into a PasswordKeySet through
 * CommitAcceptedPassword, StoreKeyMaterial and ClearKeyMaterial.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "crypto/CryptoErrors.h"
#include "crypto/CryptoState.h"
#include "crypto/Lzw.h"
#include "crypto/Scramble.h"
#include "crypto/TestBytes.h"
#include "passwords/KeyMaterial.h"
#include "support/DecimalCommaLocale.h"

namespace dorvane {
namespace {

using testing::FromHex;
using testing::ToHex;

// The cipher tables every test here reads. Expected values are computed from the same state that
// DeriveKeyMaterial uses, so they agree whatever the tables hold.
const CipherState& Cells() {
    return CipherOf(testing::TablesState());
}

// Turns an empty optional into an exception that carries the password in hex. A refusal then fails
// the test with its input shown, and the empty optional is never dereferenced.
KeyMaterial Derive(const std::string& password, int kind) {
    std::optional<KeyMaterial> material = DeriveKeyMaterial(Cells(), password, kind);
    if (!material) throw std::runtime_error("refused: " + ToHex(password));
    return *material;
}

// The key scrambled from a verifier, cut to its last 255 characters.
std::string KeyFrom(std::string_view verifier, int mode) {
    const std::string full = ScrambleText(Cells(), verifier, mode);
    // Example: a scramble of 300 characters keeps characters 45 to 299. A scramble of 195
    // characters, as for "AAA", comes back whole.
    return full.size() > 255 ? full.substr(full.size() - 255) : full;
}

std::string Reversed(const std::string& text) {
    return {text.rbegin(), text.rend()};
}

TEST(KeyMaterial, FilePasswordGivesTheShiftedKeyAndTheReversedCompressedVerifier) {
    // Each character is raised by its 1-based position: 'A' (0x41) plus 1, 2 and 3 gives 0x42,
    // 0x43 and 0x44.
    const KeyMaterial m = Derive("AAA", PasswordKindFile);
    ASSERT_TRUE(m.HasKeys);
    EXPECT_EQ(m.NormalKey, "\x42\x43\x44");
    // Nine-bit codes B, C, D and the end code, least significant bit first, then reversed.
    EXPECT_EQ(LzwCompress("BCD"), FromHex("428610010800"));
    // The verifier is the compressed key read backwards, so the hex below holds the compressed
    // bytes above in reverse order.
    EXPECT_EQ(m.NormalVerifier, Reversed(LzwCompress(m.NormalKey)));
    EXPECT_EQ(m.NormalVerifier, FromHex("000801108642"));
    // The Strong pair: the verifier scrambled in mode 1, the key scrambled from it in mode 2.
    EXPECT_EQ(m.StrongVerifier, ScrambleText(Cells(), m.NormalVerifier, 1));
    EXPECT_EQ(m.StrongKey, ScrambleText(Cells(), m.StrongVerifier, 2));
    // Frozen: every archive ever written under "AAA" stores this verifier.
    EXPECT_EQ(ToHex(m.StrongVerifier), "5B09D757678920110717617B0A274C880F073FA3330867F829CD932134090B07");
    // 195 is below 255, so the cut keeps this key whole.
    EXPECT_EQ(m.StrongKey.size(), 195u);
    // Only folder kinds get a base name; a file password leaves it empty.
    EXPECT_EQ(m.FolderFileBase, "");
}

TEST(KeyMaterial, KindsShareWhatTheirStandardsShare) {
    // One password under all four kinds, so any difference comes from the kind alone.
    const KeyMaterial file = Derive("Tea for 2", PasswordKindFile);
    const KeyMaterial memo = Derive("Tea for 2", PasswordKindMemo);
    const KeyMaterial folder = Derive("Tea for 2", PasswordKindFolder);
    const KeyMaterial manager = Derive("Tea for 2", PasswordKindManager);

    // Files and the memo shift up and share the Normal pair, but scramble in other modes.
    EXPECT_EQ(memo.NormalKey, file.NormalKey);
    EXPECT_EQ(memo.NormalVerifier, file.NormalVerifier);
    EXPECT_NE(memo.StrongVerifier, file.StrongVerifier);
    EXPECT_NE(memo.StrongKey, file.StrongKey);
    // The memo scrambles in mode 4 for both steps, where a file uses 1 and then 2.
    EXPECT_EQ(memo.StrongVerifier, ScrambleText(Cells(), memo.NormalVerifier, 4));
    EXPECT_EQ(memo.StrongKey, KeyFrom(memo.StrongVerifier, 4));

    // Folders shift down and scramble 2 then 1; the manager's folders are folders.
    EXPECT_EQ(folder.NormalKey[0], 'T' - 1);
    // Position 9 subtracts 9, so '2' (0x32) becomes 0x29.
    EXPECT_EQ(folder.NormalKey[8], '2' - 9);
    EXPECT_EQ(folder.StrongVerifier, ScrambleText(Cells(), folder.NormalVerifier, 2));
    EXPECT_EQ(folder.StrongKey, KeyFrom(folder.StrongVerifier, 1));
    EXPECT_EQ(manager.NormalKey, folder.NormalKey);
    EXPECT_EQ(manager.NormalVerifier, folder.NormalVerifier);
    EXPECT_EQ(manager.StrongVerifier, folder.StrongVerifier);
    EXPECT_EQ(manager.StrongKey, folder.StrongKey);
    EXPECT_EQ(manager.FolderFileBase, folder.FolderFileBase);
    EXPECT_EQ(file.FolderFileBase, "");
    EXPECT_EQ(memo.FolderFileBase, "");

    const KeyMaterial aaa = Derive("AAA", PasswordKindFolder);
    // 'A' (0x41) lowered by 1, 2 and 3 gives 0x40, 0x3F and 0x3E.
    EXPECT_EQ(aaa.NormalKey, "\x40\x3F\x3E");
    EXPECT_EQ(aaa.NormalVerifier, FromHex("000800F87E40"));
    EXPECT_EQ(aaa.FolderFileBase, "(ejgciadc)");
    EXPECT_EQ(ToHex(aaa.StrongVerifier), "075944C0C7E9089C07E7311F6908E728074B978314876FF8294D92070807");
}

TEST(KeyMaterial, PositionShiftStaysInsideOneByteAtTheLimits) {
    // Password characters run from blank to 0xDF, at most 32 of them. The last shift of 32
    // therefore lands exactly on a byte's edge: 0xDF + 32 = 0xFF going up, and 0x20 - 32 = 0 going
    // down.
    const std::string highest(32, '\xDF');
    const std::string blanks(32, ' ');
    std::string up, down;
    for (int i = 1; i <= 32; ++i) {
        up.push_back(static_cast<char>(0xDF + i));   // 224 .. 255
        down.push_back(static_cast<char>(' ' - i));  // 31 .. 0
    }
    EXPECT_EQ(Derive(highest, PasswordKindFile).NormalKey, up);
    EXPECT_EQ(Derive(blanks, PasswordKindFolder).NormalKey, down);
}

TEST(KeyMaterial, StrongKeyKeepsItsLast255Characters) {
    // A 20-byte password whose scrambles all run past 255 characters, so every kind's cut is
    // exercised. The table pairs each kind with its key-scrambling mode.
    const std::string password = FromHex("A6AA791AAFF64389031271479FE2C7746DF36435");
    const struct {
        int kind;
        int keyMode;
    } cases[] = {{PasswordKindFile, 2}, {PasswordKindFolder, 1}, {PasswordKindMemo, 4}};
    for (const auto& c : cases) {
        const KeyMaterial m = Derive(password, c.kind);
        const std::string full = ScrambleText(Cells(), m.StrongVerifier, c.keyMode);
        ASSERT_GT(full.size(), 255u) << c.kind;
        EXPECT_EQ(m.StrongKey, full.substr(full.size() - 255)) << c.kind;
    }
}

TEST(KeyMaterial, RefusesWhatThePasswordRulesKeepOut) {
    // The refused inputs are an empty password, 33 characters, a control character below blank, a
    // byte above 0xDF and an embedded NUL. Each of these throws InvalidCipherArgument rather than
    // returning an empty optional.
    for (const std::string& bad : {std::string(), std::string(33, 'a'), std::string("ab\x1F"),
                                   std::string("\xE0"), std::string("a\0b", 3)}) {
        EXPECT_THROW(DeriveKeyMaterial(Cells(), bad, PasswordKindFile), InvalidCipherArgument) << ToHex(bad);
    }
    // The limits themselves pass: exactly 32 characters, and the lowest and highest characters
    // side by side.
    EXPECT_NO_THROW(Derive(std::string(32, 'a'), PasswordKindFile));
    EXPECT_NO_THROW(Derive(" \xDF", PasswordKindFile));
}

TEST(FolderBaseName, DigitsOfTheWeightedSumBecomeLetters) {
    const struct {
        std::string verifierHex;
        const char* name;
    } cases[] = {
        {"01", "(bcdefgaa)"},                  // 12.3456: short, padded with "a"
        {"FF016303", "(gjihgajg)"},            // 6987.6096 at 15 digits (6987.609600000001 in full)
        {"0307", "(cajihfca)"},                // 209.8752 at 15 digits (209.87519999999998 in full)
        {std::string(80, 'F'), "(fibegejg)"},  // 2581464.96: only the last 8 digits count
    };
    // Each digit d becomes the letter 'a' + d. For example, 12.3456 gives the digits 1 to 6, so b
    // to g, padded with two a's to eight. In the long case, 258146496 keeps 58146496.
    for (const auto& c : cases) EXPECT_EQ(FolderBaseName(FromHex(c.verifierHex)), c.name) << c.verifierHex;

    // The decimal point is dropped, so 12.3456 and 123.456 give the same digits and the same name.
    EXPECT_EQ(FolderBaseName(FromHex("0A")), "(bcdefgaa)");
}

TEST(FolderBaseName, IsTheSameUnderADecimalCommaLocale) {
    // The baseline is taken under the C locale, which writes a point. The names made under a
    // locale that writes a comma must then equal it.
    ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
    const std::string before = Derive("Tea for 2", PasswordKindFolder).FolderFileBase;
    testing::DecimalCommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
    EXPECT_EQ(Derive("Tea for 2", PasswordKindFolder).FolderFileBase, before);
    EXPECT_EQ(FolderBaseName(FromHex("0307")), "(cajihfca)");
    EXPECT_EQ(FolderBaseName(FromHex("01")), "(bcdefgaa)");
}

TEST(KeyMaterial, FolderNamesHaveTheirShape) {
    for (const char* password : {"a", "Tea for 2", "                              x", "\xDF\xDE\xDD"}) {
        const std::string name = Derive(password, PasswordKindFolder).FolderFileBase;
        ASSERT_EQ(name.size(), 10u) << password;
        EXPECT_EQ(name.front(), '(');
        EXPECT_EQ(name.back(), ')');
        // Eight letters from a to j, one for each decimal digit.
        for (std::size_t i = 1; i < 9; ++i) EXPECT_TRUE(name[i] >= 'a' && name[i] <= 'j') << name;
    }
}

TEST(MemoKeyPrefix, MapsLowCodesUpAndReverses) {
    // Codes below 0x80 gain 0x80 and the result is reversed: 'A' 0x41 becomes 0xC1, 'b' 0x62
    // becomes 0xE2 and '~' 0x7E becomes 0xFE, while 0xC0 stays. Read back to front, that gives the
    // expected text.
    EXPECT_EQ(MemoKeyPrefix("Ab~\xC0"), "\xC0\xFE\xE2\xC1");
    EXPECT_EQ(MemoKeyPrefix(" \x7F\x80\xDF"), "\xDF\x80\xFF\xA0");
}

// Distinct filler in every cell, so each test can see which fields a call rewrote and which it
// left.
PasswordKeySet EarlierKeys() {
    PasswordKeySet keys;
    keys.EnteredPassword = keys.TypedPassword = "old";
    keys.NormalKey = "nk";
    keys.NormalKeyLen = 2;
    keys.NormalVerifier = "nv";
    keys.NormalVerifierLen = 2;
    keys.StrongKey = "sk";
    keys.StrongKeyLen = 2;
    keys.StrongVerifier = "sv";
    keys.StrongVerifierLen = 2;
    keys.FolderFileBase = "(aaaaaaaa)";
    keys.KeysFolderBase = "(aaaaaaaa)";
    keys.MemoPassword = "xyz";
    keys.ManagerPassword = "global";
    return keys;
}

TEST(CommitAcceptedPassword, StoresTheSetAndNamesByKind) {
    // Kinds 1 to 4 all carry keys; only folder and manager passwords also replace the base names.
    for (int kind : {1, 2, 3, 4}) {
        PasswordKeySet keys = EarlierKeys();
        const KeyMaterial m = Derive("Ab~", kind);
        CommitAcceptedPassword(keys, m);
        EXPECT_EQ(keys.TypedPassword, "Ab~");
        EXPECT_EQ(keys.EnteredPassword, "Ab~");
        // The memo key prefix of "Ab~" (0xFE 0xE2 0xC1, as in MemoKeyPrefix's test) goes before
        // the earlier memo password's text.
        EXPECT_EQ(keys.MemoPassword, "\xFE\xE2\xC1xyz");
        EXPECT_EQ(keys.NormalKey, m.NormalKey);
        EXPECT_EQ(keys.NormalKeyLen, 3);
        EXPECT_EQ(keys.NormalVerifier, m.NormalVerifier);
        EXPECT_EQ(keys.NormalVerifierLen, static_cast<int>(m.NormalVerifier.size()));
        EXPECT_EQ(keys.StrongVerifier, m.StrongVerifier);
        EXPECT_EQ(keys.StrongVerifierLen, static_cast<int>(m.StrongVerifier.size()));
        EXPECT_EQ(keys.StrongKey, m.StrongKey);
        EXPECT_EQ(keys.StrongKeyLen, static_cast<int>(m.StrongKey.size()));
        EXPECT_EQ(keys.ManagerPassword, "global");
        const bool folder = kind == PasswordKindFolder || kind == PasswordKindManager;
        EXPECT_EQ(keys.FolderFileBase, folder ? m.FolderFileBase : "(aaaaaaaa)") << kind;
        // The keys of a file or memo password close no folder, whatever FolderFileBase still says.
        EXPECT_EQ(keys.KeysFolderBase, folder ? m.FolderFileBase : "") << kind;
    }
}

TEST(CommitAcceptedPassword, OtherKindsDeriveOnlyThePasswordAndTheMemoKey) {
    PasswordKeySet keys = EarlierKeys();
    // Kind 5 yields no keys, so only the password cells and the memo password change, and the key
    // cells keep their filler.
    const KeyMaterial m = Derive("Ab~", 5);
    EXPECT_FALSE(m.HasKeys);
    CommitAcceptedPassword(keys, m);
    EXPECT_EQ(keys.TypedPassword, "Ab~");
    EXPECT_EQ(keys.EnteredPassword, "Ab~");
    EXPECT_EQ(keys.MemoPassword, "\xFE\xE2\xC1xyz");
    EXPECT_EQ(keys.StrongKey, "sk");
    EXPECT_EQ(keys.NormalVerifier, "nv");
    EXPECT_EQ(keys.FolderFileBase, "(aaaaaaaa)");
}

TEST(StoreKeyMaterial, LeavesThePasswordCellsAndTheMemoKey) {
    PasswordKeySet keys = EarlierKeys();
    const KeyMaterial m = Derive("Tea for 2", PasswordKindFolder);
    // Unlike CommitAcceptedPassword, this copies only the keys, the verifiers and the base name.
    StoreKeyMaterial(keys, m);
    EXPECT_EQ(keys.TypedPassword, "old");
    EXPECT_EQ(keys.EnteredPassword, "old");
    EXPECT_EQ(keys.MemoPassword, "xyz");
    EXPECT_EQ(keys.StrongKey, m.StrongKey);
    EXPECT_EQ(keys.FolderFileBase, m.FolderFileBase);
}

TEST(ClearKeyMaterial, EmptiesKeysButKeepsNameAndMemoKey) {
    PasswordKeySet keys = EarlierKeys();
    ClearKeyMaterial(keys);
    for (const SecretBytes* cell : {&keys.EnteredPassword, &keys.TypedPassword, &keys.NormalKey,
                                    &keys.NormalVerifier, &keys.StrongKey, &keys.StrongVerifier})
        EXPECT_EQ(*cell, "");
    for (int length : {keys.NormalKeyLen, keys.NormalVerifierLen, keys.StrongKeyLen, keys.StrongVerifierLen})
        EXPECT_EQ(length, 0);
    // The base name survives while the folder the keys were bound to is forgotten.
    EXPECT_EQ(keys.FolderFileBase, "(aaaaaaaa)");
    EXPECT_EQ(keys.KeysFolderBase, "");
    EXPECT_EQ(keys.MemoPassword, "xyz");
}

}  // namespace
}  // namespace dorvane
