/*
 * Fills the 1-based ListedFiles array with the regular files of the work folder, up to
 * MaxFolderFiles. System-extension files are hidden unless ShowSystemFiles is set. In decode mode
 * it keeps only files whose probe finds a standard, and collects the names of cut-short .drx files
 * to show in a message after the busy state ends.
 */
#include "fileenc/ArchiveLister.h"

#include <exception>
#include <vector>

#include "core/EventPacer.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/VisibleName.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "fileenc/ArchiveProbe.h"
#include "fileenc/DecodeSearch.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

bool HasSystemExtension(const std::string& name) {
    std::string lower = LCase(name);
    // Short names are padded in front with 'z' so that three characters exist: "ab" is checked as
    // "zab".
    if (lower.size() < 3) lower.insert(0, 3 - lower.size(), 'z');
    return IsSystemExtension(lower.substr(lower.size() - 3));
}

}  // namespace

bool IsCutShortArchiveIn(const State& st, const std::string& folder, const std::string& name) {
    // Needs more than 4 characters, so ".drx" alone does not count; the ending is matched in any
    // case.
    const bool regularArchiveName = name.size() > 4 && LCase(name.substr(name.size() - 4)) == ".drx";
    return regularArchiveName && IsCutShortArchiveFile(st, JoinFolder(folder, name));
}

std::string CutShortArchivesMessage(const std::vector<std::string>& names) {
    std::string text = names.size() == 1 ? "\n\nTHIS ARCHIVE IS DAMAGED (CUT SHORT):\n"
                                         : "\n\nTHESE ARCHIVES ARE DAMAGED (CUT SHORT):\n";
    for (const std::string& name : names) text += "\n" + NameInText(name);
    return text;
}

void NameCutShortArchives(State& st, Ui& ui, const std::vector<std::string>& names) {
    if (!names.empty()) ShowMessage(st, ui, CutShortArchivesMessage(names));
}

ListOutcome ListWorkFolderFiles(State& st, Ui& ui, ArchiveUi& aui) {
    return ListFolderFiles(st, ui, aui, ListsOf(st).EncryptionMode);
}

ListOutcome ListFolderFiles(State& st, Ui& ui, ArchiveUi& aui, FileEncryptionMode mode) {
    Lists& lists = ListsOf(st);
    // One extra slot, because entries are stored from index 1 and slot 0 stays empty.
    const auto size = static_cast<std::size_t>(LookOf(st).MaxFolderFiles) + 1;
    lists.ListedFiles.assign(size, std::string());
    lists.SelectedFiles.assign(size, std::string());
    lists.ListedFileCount = 0;

    // "" would list the working directory.
    if (DialogOf(st).WorkFolder.empty()) return ListOutcome::DriveNotReady;
    std::vector<DirEntry> entries;
    try {
        entries = ListDirectory(DialogOf(st).WorkFolder);
    } catch (const RuntimeError&) {
        return ListOutcome::DriveNotReady;
    }

    ui.SetBusy(true);
    ui.LetEventsRun();
    EventPacer pacer(ui);
    long entry = -1;
    int count = 0;
    std::vector<std::string> cutShort;
    for (const DirEntry& item : entries) {
        if (!item.isRegular) continue;  // the folder's files, as the file list shows them
        // entry counts every regular file reached, including those hidden or rejected later, and
        // starts at 0.
        ++entry;
        // Stops once MaxFolderFiles files have been kept.
        if (count >= LookOf(st).MaxFolderFiles) break;
        if (!ListsOf(st).ShowSystemFiles && HasSystemExtension(item.name)) continue;
        aui.ShowScanning(entry);
        pacer.Turn();
        if (mode == FileEncryptionMode::Decode) {
            try {
                if (ProbeArchiveFile(st, JoinFolder(DialogOf(st).WorkFolder, item.name)).Standard ==
                    StandardNone) {
                    if (IsCutShortArchiveIn(st, DialogOf(st).WorkFolder, item.name))
                        cutShort.push_back(item.name);
                    continue;
                }
            } catch (const RuntimeError&) {
                // An unreadable file is left out of the list without a message.
                continue;
            }
        }
        // The pre-increment stores the first kept name at index 1, so ListedFileCount is also the
        // last index.
        lists.ListedFiles[static_cast<std::size_t>(++count)] = item.name;
    }
    lists.ListedFileCount = count;
    if (mode == FileEncryptionMode::Decode) NoteDecodeListing(st, count);
    ui.SetBusy(false);
    ui.LetEventsRun();
    // Left out of the list, as nothing can be decoded from them, but never unseen.
    NameCutShortArchives(st, ui, cutShort);
    return ListOutcome::Listed;
}

}  // namespace dorvane
