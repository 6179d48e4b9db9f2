#include "fileenc/ArchiveLister.h"

#include <exception>
#include <vector>

#include "core/EventPacer.h"
#include "core/Text.h"
#include "fileenc/ArchiveProbe.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace dorvane {

namespace {

bool HasSystemExtension(const std::string& name) {
    std::string lower = LCase(name);
    if (lower.size() < 3) lower.insert(0, 3 - lower.size(), 'z');
    return IsSystemExtension(lower.substr(lower.size() - 3)) != 0;
}

}  // namespace

ListOutcome ListComprFiles(State& st, Ui& ui, ArchiveUi& aui) {
    return ListFolderFiles(st, ui, aui, st.Dialog.EncryptionAction == 2);
}

ListOutcome ListFolderFiles(State& st, Ui& ui, ArchiveUi& aui, bool decoding) {
    Lists& lists = st.Lists;
    const auto size = static_cast<std::size_t>(st.Look.MaxFolderFiles) + 1;
    lists.ListedFiles.assign(size, std::string());
    lists.SelectedFiles.assign(size, std::string());
    lists.ListedFileCount = 0;

    // "" would list the working directory.
    if (st.Dialog.WorkFolder.empty()) return ListOutcome::DriveNotReady;
    std::vector<DirEntry> entries;
    try {
        entries = ListDirectory(st.Dialog.WorkFolder);
    } catch (const std::exception&) {
        return ListOutcome::DriveNotReady;
    }

    ui.SetBusy(true);
    ui.LetEventsRun();
    EventPacer pacer(ui);
    long entry = -1;
    int count = 0;
    for (const DirEntry& item : entries) {
        if (!item.isRegular) continue;  // the folder's files, as the file list shows them
        ++entry;
        if (count >= st.Look.MaxFolderFiles) break;
        if (st.Lists.ShowSystemFiles == 0 && HasSystemExtension(item.name)) continue;
        aui.ShowScanning(entry);
        pacer.Turn();
        if (decoding) {
            try {
                if (ProbeArchiveFile(st, JoinFolder(st.Dialog.WorkFolder, item.name)).Standard ==
                    StandardNone)
                    continue;
            } catch (const std::exception&) {
                continue;
            }
        }
        lists.ListedFiles[static_cast<std::size_t>(++count)] = item.name;
    }
    lists.ListedFileCount = count;
    ui.SetBusy(false);
    ui.LetEventsRun();
    return ListOutcome::Listed;
}

}  // namespace dorvane
