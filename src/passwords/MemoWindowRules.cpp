/*
 * Pure helpers behind the memo window that work only on the MemoRecords passed in, never on State.
 * The use test, the search and the copy-all text each scan the records from index 0 to Count-1
 * over the same three fields, so the lowest matching index wins. Random passwords come from a
 * fixed 62-character alphabet, and the help set is rebuilt from scratch on each call.
 */
#include "passwords/MemoWindowRules.h"

#include <algorithm>

#include "core/Text.h"
#include "platform/Runtime.h"
#include "platform/SecureRandom.h"

namespace dorvane {

namespace {

// Ten digits, then 26 upper-case and 26 lower-case letters, 62 in all; RandomMemoPassword draws
// every character from this set.
constexpr std::string_view Alphanumerics = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr const char* NewLine = "\r\n";

}  // namespace

// Only the space character counts as a blank, so tabs stay: "  ab" gives "ab", and an empty or
// all-space text gives an empty view. The result points into text and must not outlive it.
std::string_view LTrim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool RecordUsed(const MemoRecords& records, int index) {
    // index is not range-checked and must lie in 0 to MemoRecords::Count-1.
    const auto i = static_cast<std::size_t>(index);
    return !LTrim(records.MemoPasswords[i]).empty() || !LTrim(records.MemoDescriptions[i]).empty() ||
           !LTrim(records.MemoAccounts[i]).empty();
}

bool AnyRecordUsed(const MemoRecords& records) {
    for (int i = 0; i < MemoRecords::Count; ++i)
        if (RecordUsed(records, i)) return true;
    return false;
}

SecretBytes UpperCase1252(std::string_view text) {
    SecretBytes upper(text);
    for (char& c : upper) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 'a' to 'z' and 0xE0 to 0xFE (except 0xF7) move down by 0x20, e.g. 'a' 0x61 becomes
        // 'A' 0x41; any byte not named in these tests passes through unchanged.
        if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7))
            c = static_cast<char>(byte - 0x20);
        else if (byte == 0x9A || byte == 0x9C || byte == 0x9E)  // s, oe, z with their marks
            c = static_cast<char>(byte - 0x10);
        else if (byte == 0xFF)  // y with diaeresis
            c = static_cast<char>(0x9F);
    }
    return upper;
}

std::optional<int> FindRecord(const MemoRecords& records, std::string_view search) {
    // An empty search answers record 0 without looking at any field.
    if (search.empty()) return 0;
    const SecretBytes s = UpperCase1252(search);
    for (int i = 0; i < MemoRecords::Count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        for (const SecretBytes* field :
             {&records.MemoPasswords[at], &records.MemoDescriptions[at], &records.MemoAccounts[at]}) {
            // Both sides are upper-cased before the substring test, so "mail" finds a field
            // holding "Gmail". In each record the password is tried before the description and the
            // account.
            if (UpperCase1252(*field).view().find(s.view()) != std::string_view::npos) return i;
        }
    }
    return std::nullopt;
}

SecretBytes CopyAllText(const MemoRecords& records) {
    SecretBytes blocks;
    const auto line = [&](std::string_view text, int newLines) {
        blocks += text;
        for (int k = 0; k < newLines; ++k) blocks += NewLine;
    };
    line("*** Dorvane PASSWORD MEMO ***", 3);
    // Size after the heading: if no used record adds anything, the result is empty rather than the
    // bare heading.
    const std::size_t heading = blocks.size();
    for (int i = 0; i < MemoRecords::Count; ++i) {
        if (!RecordUsed(records, i)) continue;
        const auto at = static_cast<std::size_t>(i);
        // Records are numbered from 1 in the text, so index 0 prints as "1.".
        line(std::to_string(i + 1) + ".", 2);
        line("Password:", 1);
        line(TrimView(records.MemoPasswords[at]), 2);
        line("Account / ID / UserName:", 1);
        line(TrimView(records.MemoAccounts[at]), 2);
        line("Description:", 1);
        line(TrimView(records.MemoDescriptions[at]), 3);
    }
    if (blocks.size() == heading) return {};
    return blocks;
}

std::optional<int> RandomPasswordLength(std::string_view answer) {
    const double length = RoundHalfEven(Val(answer));
    // The range test is negated as a whole, so a NaN from Val also fails it.
    if (!(length >= 1 && length <= MaxRandomPasswordLength)) return std::nullopt;
    return static_cast<int>(length);
}

SecretBytes RandomMemoPassword(int length) {
    // A negative length is clamped to 0, giving an empty password.
    return SecretBytes::Take(SecureRandomText(Alphanumerics, static_cast<std::size_t>(std::max(length, 0))));
}

void FillMemoHelp(Help& help, MemoOpener opener) {
    help.HelpTopicCount = 4;
    help.HelpHeading = "*** PASSWORD MEMO HELP ***";
    // Topics 1 to 4 are emptied first, so the picker's one-topic set keeps no text from an earlier
    // menu set.
    for (int i = 1; i <= 4; ++i) {
        help.HelpTopicTitles[static_cast<std::size_t>(i)].clear();
        help.HelpTopicTexts[static_cast<std::size_t>(i)].clear();
    }
    if (opener != MemoOpener::Menu) {
        help.HelpTopicTitles[1] = "Copy button";
        help.HelpTopicTexts[1] = "Click this button to copy memo data to Dorvane password form";
        return;
    }
    help.HelpTopicTitles[1] = "How to transfer clipboard data out of Dorvane interface";
    help.HelpTopicTexts[1] =
        "1. Copy data to clipboard by Dorvane.\n"
        "2. Select application to which you want to transfer data.\n"
        "3. Right-click the text box in which you want to paste data.\n"
        "4. Paste data from the right-click menu.";
    help.HelpTopicTitles[2] = "Copy buttons";
    help.HelpTopicTexts[2] = "Click these buttons to copy memo data to Dorvane memory or to clipboard.";
    help.HelpTopicTitles[3] = "Paste buttons";
    help.HelpTopicTexts[3] =
        "Click these buttons to paste Dorvane memory data or clipboard data into password memo.";
    help.HelpTopicTitles[4] = "Randomize";
    help.HelpTopicTexts[4] = "Click this button to create random password of desired length.";
}

}  // namespace dorvane
