// Every box that names a file or folder shows the name as the windows do: a character that would
// hide or reorder what follows is written out, a literal "<U+" cannot pass for one written out, and
// a name that is not UTF-8 says so, since the window shows it through Windows-1252 like the UTF-8
// name it resembles.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fileenc/ArchiveLister.h"
#include "fileenc/DroppedFiles.h"
#include "folder/NewFolder.h"
#include "folder/store/FolderWipe.h"
#include "folder/store/OpeningRecord.h"
#include "folder/store/RecordedWipe.h"

namespace dorvane::testing {
namespace {

using Maker = std::function<std::string(const std::string& name)>;

// Pairs a label, which goes into the trace so a failing row names its box, with a maker that
// builds that box's text around a given name.
struct NamedText {
    const char* what;
    Maker make;
};

// Built once on first call. Most makers pass the name into every slot that takes one, while a few
// fix the other slots to short paths such as "/f" or "/l", so only one slot carries the name under
// test.
const std::vector<NamedText>& Texts() {
    static const std::vector<NamedText> texts = {
        {"finished wipe", [](const std::string& n) { return FinishedWipeMessage(n, {}, n, {n}); }},
        {"unwiped files", [](const std::string& n) { return FinishedWipeMessage("/f", {n}, "/l", {}); }},
        {"drive away", [](const std::string& n) { return DriveAwayMessage(n, false); }},
        {"drive away, deleting", [](const std::string& n) { return DriveAwayMessage(n, true); }},
        {"give the wipe up", [](const std::string& n) { return WaitingWipeQuestion(n, n, false); }},
        {"not closed into its file", [](const std::string& n) { return NotClosedIntoItsFileMessage(n, n); }},
        {"another folder at its path", [](const std::string& n) { return OtherFolderAtItsPathMessage(n); }},
        {"unproved deletion", [](const std::string& n) { return UnprovedDeletionMessage(n); }},
        {"finished deletion", [](const std::string& n) { return FinishedDeletionMessage(n, ""); }},
        {"unfinished deletion", [](const std::string& n) { return FinishedDeletionMessage("/f", n); }},
        {"unreadable record", [](const std::string& n) { return UnreadableWipeRecordMessage(n); }},
        {"close: unwiped", [](const std::string& n) { return UnwipedFilesMessage({n}); }},
        {"close: changed", [](const std::string& n) { return ChangedFilesMessage(n); }},
        {"close: give up", [](const std::string& n) { return GiveUpLines(n, "\n"); }},
        {"open: remnant", [](const std::string& n) { return OpeningRemnantMessage(n, {n}); }},
        {"open: drive away", [](const std::string& n) { return OpeningDriveAwayMessage(n); }},
        {"open: give up", [](const std::string& n) { return WaitingOpeningQuestion(n); }},
        {"open: wiped", [](const std::string& n) { return OpeningWipedMessage(n); }},
        {"new folder exists", [](const std::string& n) { return FolderExistsAlreadyMessage(n); }},
        {"cut-short archives", [](const std::string& n) { return CutShortArchivesMessage({n}); }},
        {"dropped link", [](const std::string& n) { return DroppedLinkText("/d/" + n); }},
    };
    return texts;
}

// Each maker is checked with four names by searching its text rather than matching it whole, so a
// change of wording passes here as long as names are still shown by the same rule.
TEST(NamedTextsTest, ABoxShowsANameAsTheWindowsDo) {
    const std::string reversing = "\xE2\x80\xAE";  // U+202E turns what follows around
    for (const NamedText& text : Texts()) {
        SCOPED_TRACE(text.what);
        // The reversing mark sits between "txt." and "exe": the box must hold no raw mark and must
        // show it written out as "<U+202E>".
        const std::string hidden = text.make("txt." + reversing + "exe");
        EXPECT_EQ(hidden.find(reversing), std::string::npos) << hidden;
        EXPECT_NE(hidden.find("<U+202E>"), std::string::npos) << hidden;

        // A name that already holds the written-out form must not appear unchanged, or it could
        // pass for a mark that was escaped.
        const std::string literal = text.make("a<U+202E>b");
        EXPECT_EQ(literal.find("a<U+202E>b"), std::string::npos) << literal;

        // A lone "\xE9" at the end starts a multi-byte UTF-8 sequence that never finishes, so the
        // name is invalid UTF-8. Its bytes must stay as they are, followed by a space and the
        // marker.
        const std::string latin1 = text.make("caf\xE9");
        EXPECT_NE(latin1.find("caf\xE9 <not UTF-8>"), std::string::npos) << latin1;

        // A plain ASCII name must come through whole with no marker, so the checks above cannot
        // pass by marking every name.
        const std::string plain = text.make("plain name");
        EXPECT_NE(plain.find("plain name"), std::string::npos) << plain;
        EXPECT_EQ(plain.find("<not UTF-8>"), std::string::npos) << plain;
    }
}

}  // namespace
}  // namespace dorvane::testing
