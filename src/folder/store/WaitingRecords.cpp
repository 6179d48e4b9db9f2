/*
 * Moves a record to a waiting name beside its own and back, and lists the waiting ones. Each move
 * is a no-replace rename followed by an fsync of the directory. AskToGiveUpWaiting lets the user
 * delete a record for good, and reports a failed deletion.
 */
#include "folder/store/WaitingRecords.h"

#include <algorithm>

#include "core/Messages.h"
#include "folder/store/FolderDialogs.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"

namespace dorvane {

namespace {

constexpr std::string_view Tag = ".waiting-";
constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t RandomLength = 12;
constexpr const char* GiveUpFailedText = "\nTHE WIPE COULD NOT BE GIVEN UP NOW: IT STILL WAITS.\n\n";

// A match needs exactly the record name, the tag and twelve characters from Letters. Example:
// "Dorvane.wipe" matches "Dorvane.wipe.waiting-" followed by twelve such characters.
bool IsWaitingName(const std::string& name, const std::string& recordName) {
    if (name.size() != recordName.size() + Tag.size() + RandomLength || !name.starts_with(recordName) ||
        name.compare(recordName.size(), Tag.size(), Tag) != 0)
        return false;
    // Only the random tail is checked against Letters; the prefix was already compared.
    return name.find_first_not_of(Letters, recordName.size() + Tag.size()) == std::string::npos;
}

std::string NameOf(const std::string& path) {
    // Without a "/", rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::string LetRecordWait(const std::string& path) {
    const std::string waiting = path + std::string(Tag) + SecureRandomText(Letters, RandomLength);
    // RenameNoReplace keeps an existing name from being taken over, so no other waiting record is
    // overwritten.
    RenameNoReplace(path, waiting);
    // The directory is synced before the kill point, so the new name is durable first.
    FsyncDirectory(DirectoryOfFile(path));
    KillPoint("record.waits");
    return waiting;
}

std::vector<std::string> WaitingRecordsOf(const std::string& path) {
    std::vector<std::string> waiting;
    const std::string folder = DirectoryOfFile(path);
    for (const DirEntry& entry : ListDirectoryOrNothing(folder))
        if (IsWaitingName(entry.name, NameOf(path))) waiting.push_back(folder + "/" + entry.name);
    // Sorted because the directory listing gives no order.
    std::sort(waiting.begin(), waiting.end());
    return waiting;
}

void ReturnWaitingRecord(const std::string& waiting, const std::string& path) {
    RenameNoReplace(waiting, path);
    FsyncDirectory(DirectoryOfFile(path));
    KillPoint("record.back");
}

void ForgetRecord(const std::string& path) {
    // A record already gone is not an error, and the directory is still synced.
    if (PathExists(path)) UnlinkFile(path);
    FsyncDirectory(DirectoryOfFile(path));
}

void AskToGiveUpWaiting(State& st, FolderUi& fui, const std::string& path, const std::string& question) {
    // Only an explicit Yes goes on; any other answer leaves the record waiting.
    if (FolderMessage(st, fui, question, MessageKind::YesDestroys) != Answer::Yes) return;
    try {
        ForgetRecord(path);
    } catch (const RuntimeError& error) {
        // The failure is told to the user and not thrown on, so the record stays where it was.
        FolderMessage(st, fui, GiveUpFailedText + std::string(error.what()));
    }
}

}  // namespace dorvane
