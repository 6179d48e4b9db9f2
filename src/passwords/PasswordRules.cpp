/*
 * Decides what the password dialog's OK button does with its two boxes, and how the caption reacts
 * to typing. PasswordOk trims the first box and tests it against a fixed sequence of rules. Each
 * refusal goes through Refuse, which beeps when asked, shows its message and reports whether both
 * boxes should be emptied. A password that passes every rule is turned into bytes, then into key
 * material from the cipher state; it is stored in its kind's remembered slot and the key set is
 * committed. One input is recognised by comparing its LZW-compressed bytes with a stored table,
 * and it yields a decompressed hidden text instead.
 */
#include "passwords/PasswordRules.h"

#include <array>

#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/DialogExchange.h"
#include "core/state/Memory.h"
#include "core/state/PasswordKeySet.h"
#include "crypto/Lzw.h"
#include "passwords/KeyMaterial.h"
#include "platform/Windows1252.h"

namespace dorvane {

namespace {

// The hidden message's trigger and text, kept compressed so neither shows in the program file.
constexpr std::array<unsigned char, 16> HiddenTrigger = {68, 222, 200, 177, 19,  198, 77, 25,
                                                         63, 99,  228, 148, 185, 3,   16, 0};
constexpr std::array<unsigned char, 37> HiddenTextStream = {
    77, 194, 144, 41,  3,  226, 78,  26, 58,  104, 64,  140, 9,   35,  199, 160, 152, 60, 32,
    20, 26,  36,  242, 70, 142, 157, 48, 110, 12,  142, 121, 120, 199, 5,   64,  0,   0};

// Wraps the byte table as a std::string of exactly size bytes, so a zero byte inside the table
// stays part of the text.
std::string FromCodes(const unsigned char* codes, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(codes), size);
}

// Only the space character is trimmed, from both ends: "  ab c " gives "ab c". A text of spaces
// alone, or an empty one, gives an empty view.
std::u32string_view TrimBlanks(std::u32string_view text) {
    const std::size_t first = text.find_first_not_of(U' ');
    if (first == std::u32string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(U' ');
    return text.substr(first, last - first + 1);
}

// The password's bytes, or nothing when a character has no byte or a code outside 32-223.
std::optional<SecretBytes> AllowedBytes(std::u32string_view text) {
    SecretBytes bytes;
    bytes.reserve(text.size());
    for (const char32_t ch : text) {
        const std::optional<unsigned char> byte = UnicodeToWindows1252(ch);
        if (!byte || *byte < LowestPasswordCode || *byte > HighestPasswordCode) return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

// This check has no range test and runs before the length and character rules. A character without
// a Windows-1252 byte simply means the text is not the trigger.
bool IsHiddenTrigger(std::u32string_view trimmed) {
    SecretBytes bytes;
    for (const char32_t ch : trimmed) {
        const std::optional<unsigned char> byte = UnicodeToWindows1252(ch);
        if (!byte) return false;
        bytes.push_back(static_cast<char>(*byte));
    }
    return SecretBytes::Take(LzwCompress(bytes)) == FromCodes(HiddenTrigger.data(), HiddenTrigger.size());
}

std::string HiddenText() {
    const std::string stream = FromCodes(HiddenTextStream.data(), HiddenTextStream.size());
    return LzwDecompress(stream, LzwLastChunk, 256).Text;
}

PasswordOkResult Refuse(State& st, Ui& ui, std::string_view message, bool beep, bool clearBoxes = false) {
    if (beep) ui.Beep();
    ShowMessage(st, ui, std::string(message), MessageKind::Ok);
    return {PasswordOkVerdict::Refused, clearBoxes, {}};
}

}  // namespace

SecretBytes* RememberedSlot(Memory& memory, int kind) {
    switch (kind) {
        case PasswordKindFile:
            return &memory.RememberedFilePassword;
        case PasswordKindFolder:
            return &memory.RememberedFolderPassword;
        case PasswordKindManager:
            return &memory.RememberedManagerPassword;
        default:
            return nullptr;
    }
}

PasswordOkResult PasswordOk(State& st, Ui& ui, std::u32string_view text1, std::u32string_view text2) {
    const DialogExchange& cells = DialogOf(st);
    const std::u32string_view trimmed = TrimBlanks(text1);
    if (trimmed.empty()) {
        KeysOf(st).FolderFileBase.clear();
        return Refuse(st, ui, EmptyPasswordMessage, true);
    }
    if (IsHiddenTrigger(trimmed)) return {PasswordOkVerdict::HiddenMessage, false, HiddenText()};
    // The boxes are compared untrimmed: "abc " and "abc" count as a mismatch, although both trim
    // to the same password.
    if (cells.PasswordAsked == PasswordAsk::New && text1 != text2) {
        KeysOf(st).FolderFileBase.clear();
        return Refuse(st, ui, MismatchMessage, true);
    }
    // Counts the code points of the trimmed text, before any byte is made.
    if (trimmed.size() > MaxPasswordLength) return Refuse(st, ui, TooLongMessage, false, true);
    const std::optional<SecretBytes> password = AllowedBytes(trimmed);
    if (!password) return Refuse(st, ui, BadCharacterMessage, true);

    const std::optional<KeyMaterial> material =
        DeriveKeyMaterial(CipherOf(st), *password, cells.PasswordKind);
    if (!material) return Refuse(st, ui, UnusablePasswordMessage, false, true);

    // A kind outside 1-3 has no slot and skips this step; the key set is still committed.
    if (SecretBytes* slot = RememberedSlot(MemoryOf(st), cells.PasswordKind)) *slot = *password;
    CommitAcceptedPassword(KeysOf(st), *material);
    return {PasswordOkVerdict::Accepted, false, {}};
}

// With MaxPasswordLength 32: changedLength 33 adds the warning. Changed 10 with other 40 gives
// nullopt, keeping the warning the other box caused. Changed 10 with other 5 gives the plain
// caption.
std::optional<std::string> CaptionAfterTyping(const std::string& dialogCaption, std::size_t changedLength,
                                              std::size_t otherLength) {
    if (changedLength > MaxPasswordLength) return dialogCaption + std::string(LongTextWarning);
    if (otherLength <= MaxPasswordLength) return dialogCaption;
    return std::nullopt;
}

}  // namespace dorvane
