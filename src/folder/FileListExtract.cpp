#include "folder/FileListExtract.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <optional>

#include "core/Files.h"
#include "core/Messages.h"
#include "core/StateParts.h"
#include "core/VisibleName.h"
#include "core/WorkFileRecord.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "fileenc/ArchiveDecoder.h"
#include "fileenc/ArchiveFormat.h"
#include "fileenc/WipeFile.h"
#include "folder/store/MemberFiles.h"
#include "platform/Attributes.h"
#include "platform/ErrorNumber.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

// The member's bytes, read-only bit and times into out, which the caller made.
void WriteMemberInto(MemberFileReader& member, FileHandle& out) {
    std::string chunk;
    while (member.NextChunk(chunk)) out.Append(chunk);
    // Only the read-only bit is taken from the stored attributes, through the handle that wrote.
    SetFileAttributes(out, member.Head().attributes);
    try {
        SetFileTimes(out, member.Head().times.access, member.Head().times.write);
    } catch (const RuntimeError&) {
        // A stored time the file system cannot hold leaves the file's own times.
    }
}

// The regular file target names now, held open so that its contents can be wiped once the member
// has taken its name; nothing at erasing standard 0 or for anything but a regular file (a link is
// replaced, never followed). Throws when the file cannot be opened: it is not replaced unwiped.
std::optional<FileHandle> HoldReplaced(const State& st, const std::string& target) {
    if (SettingsOf(st).ErasingStandard == 0) return std::nullopt;
    struct stat info {};
    if (SysLstat(target.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        ThrowErrno(errno, "lstat " + target);
    }
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    return FileHandle::Open(target, FileHandle::Mode::Read);
}

// Overwrites the replaced file by the erasing standard once no name is left to it (a second name
// elsewhere keeps its contents). The member is in place by then: a failure here only leaves the
// old contents unwiped, as the wipe's own failures do.
void WipeReplaced(State& st, Ui& ui, const FileHandle& replaced) {
    try {
        if (replaced.LinkCount() != 0) return;
        SetFileAttributes(replaced, LookOf(st).PlainFileAttributes);
        FileHandle file = replaced.Reopen(FileHandle::Mode::ReadWrite);
        WipeOpenFile(st, ui, file);
    } catch (const RuntimeError&) {
    }
}

// The member is written whole and durable under a work name recorded in the data folder, then
// takes target's name in one rename; the file it replaces keeps that name until then, and its
// contents are wiped only afterwards. Whatever fails or is killed, target names the old file or
// the member, and a work file left behind is the next start's to remove.
void PlaceMember(State& st, Ui& ui, MemberFileReader& member, const std::string& folder,
                 const std::string& target, bool replacing) {
    RecordedWorkFile work(PathsOf(st).WinDir, folder, ".dorvane-", ".tmp");
    WriteMemberInto(member, work.File());
    work.File().Sync();
    work.File().Close();
    KillPoint("extract.written");
    std::optional<FileHandle> replaced;
    if (replacing) {
        replaced = HoldReplaced(st, target);
        RenameReplacing(work.Path(), target);
    } else {
        // Whatever has taken the name meanwhile (a link, a directory) is reported, never replaced.
        RenameNoReplace(work.Path(), target);
    }
    work.Release();
    KillPoint("extract.in-place");
    try {
        FsyncDirectory(folder);
    } catch (const RuntimeError&) {
        // The member has taken the name already: it is extracted.
    }
    if (replaced) WipeReplaced(st, ui, *replaced);
}

std::string OverwriteQuestion(const std::string& folder, const std::string& target, const MemberHead& head) {
    FileTime existing = 0;
    try {
        existing = GetFileTimes(target).write;
    } catch (const RuntimeError&) {
    }
    return "Folder: " + NameInText(folder) + "\n\nReplace file:\n" +
           DescribeArchivedFile(head.name, existing) + "\n\nWith file:\n" +
           DescribeArchivedFile(head.name, head.times.write);
}

void ExtractOne(State& st, Ui& ui, ArchiveUi& aui, int memberNumber, const std::string& folder) {
    MemberFileReader member(MemberTempFilePath(st, memberNumber));
    const MemberHead& head = member.Head();
    ListsOf(st).CurrentFileAttributes = head.attributes;
    // A stored name is one name of this folder, never a path out of it.
    if (!IsSafeMemberName(head.name)) throw RuntimeError(ErrBadFileName, "member name " + head.name);
    const std::string target = folder + head.name;
    // A look that fails is told, never taken for room to write in.
    if (!FileExistsOrThrow(target)) {
        PlaceMember(st, ui, member, folder, target, false);
        return;
    }
    const OverwriteAnswer answer =
        aui.AskYesNoCancel("Confirm File Overwrite", OverwriteQuestion(folder, target, head));
    if (answer != OverwriteAnswer::Yes) return;
    PlaceMember(st, ui, member, folder, target, true);
}

}  // namespace

std::string NotExtractedMessage(const std::string& errorText) {
    return "\n\nFILE NOT EXTRACTED:  " + errorText + " !";
}

bool ExtractFileListMembers(State& st, Ui& ui, ArchiveUi& aui, const std::vector<int>& members,
                            const std::string& folder) {
    const std::string outFolder = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    for (const int memberNumber : members) {
        try {
            ExtractOne(st, ui, aui, memberNumber, outFolder);
        } catch (const std::exception& error) {
            // Any error: told with its number, and the members after it are not extracted.
            ui.SetBusy(false);
            ShowMessage(st, ui, NotExtractedMessage(RuntimeErrorText(ErrorNumberOf(error))));
            return false;
        }
        ui.LetEventsRun();
    }
    return true;
}

}  // namespace dorvane
