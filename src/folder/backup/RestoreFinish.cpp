/*
 * Runs at start-up over the encrypted-files location and settles each restoring file a kill left,
 * then tells the user in a single box what was put in place and what could not be. Files are
 * matched by name, taken only when TakeOwnFile accepts them, and renamed without replacing
 * anything.
 */
#include "folder/backup/RestoreFinish.h"

#include <exception>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Messages.h"
#include "core/RecordPaths.h"
#include "core/RecordsAside.h"
#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "core/state/Settings.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr const char* RestoringSuffix = ".dat.restoring";
constexpr std::size_t BaseLength = 10;

}  // namespace

void FinishInterruptedRestores(State& st, Ui& ui) {
    const std::string& location = SettingsOf(st).PrivateFolderLocation;
    const std::vector<DirEntry> entries = ListDirectoryOrNothing(location);
    std::vector<std::string> finished;
    std::vector<std::string> failed;
    for (const DirEntry& entry : entries) {
        // Only regular files named by a folder file base of 10 characters followed by
        // .dat.restoring, 24 characters in all, count.
        if (!entry.isRegular || entry.name.size() != BaseLength + std::string(RestoringSuffix).size() ||
            entry.name.compare(BaseLength, std::string::npos, RestoringSuffix) != 0 ||
            !IsFolderFileBase(entry.name.substr(0, BaseLength)))
            continue;
        const std::string stem = JoinFolder(location, entry.name.substr(0, BaseLength));
        const std::string restoring = JoinFolder(location, entry.name);
        // Another user's file, or a second name of one, is no restore of ours.
        if (!TakeOwnFile(st, restoring)) continue;
        // A data file beside it means Commit never renamed the restore into place, so the old data
        // file stays and the restoring file goes.
        if (PathExists(stem + ".dat")) {
            KillFileSafe(st, ui, restoring, FillerRecord::Recorded);
            continue;
        }
        try {
            // Never replaces a data file that appeared since the check above; that case lands in
            // failed.
            RenameNoReplace(restoring, stem + ".dat");
            FsyncDirectory(location);
        } catch (const RuntimeError&) {
            // Left under its restoring name so that the next start tries the rename again.
            failed.push_back(restoring);
            continue;
        }
        // The session the rotation parked is the one the restore pushed out.
        if (PathExists(stem + ".rot")) KillFileSafe(st, ui, stem + ".rot", FillerRecord::Recorded);
        finished.push_back(stem + ".dat");
    }
    // Nothing found, no box.
    if (finished.empty() && failed.empty()) return;
    std::string text;
    if (!finished.empty()) {
        text += "\nA RESTORE OF A BACKUP WAS STOPPED BEFORE ITS END.\nIT HAS BEEN FINISHED NOW:\n";
        for (const std::string& path : finished) text += "\n" + NameInText(path);
        text += "\n";
    }
    if (!failed.empty()) {
        text += "\nA RESTORED FILE COULD NOT BE PUT IN PLACE NOW:\n";
        for (const std::string& path : failed) text += "\n" + NameInText(path);
        text += "\n\nIT WILL BE TRIED AGAIN AT THE NEXT START OF Dorvane.";
    }
    ShowMessage(st, ui, text);
}

}  // namespace dorvane
