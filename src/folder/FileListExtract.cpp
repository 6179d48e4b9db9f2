#include "folder/FileListExtract.h"

#include <exception>
#include <optional>

#include "core/Files.h"
#include "core/Messages.h"
#include "core/State.h"
#include "fileenc/ArchiveDecoder.h"
#include "fileenc/ArchiveFormat.h"
#include "fileenc/WipeFile.h"
#include "folder/store/MemberFiles.h"
#include "platform/Attributes.h"
#include "platform/ErrorNumber.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "platform/WorkFiles.h"

namespace dorvane {

namespace {

// The member's bytes, read-only bit and times into out, which the caller made.
void WriteMemberInto(MemberFileReader& member, FileHandle& out, std::optional<FileIdentity>& ours) {
    std::string chunk;
    while (member.NextChunk(chunk)) out.Append(chunk);
    // Only the read-only bit is taken from the stored attributes, through the handle that wrote.
    SetFileAttributes(out, member.Head().attributes, ours);
    if (!ours) ours = IdentityOf(out);
    try {
        SetFileTimes(out, member.Head().times.access, member.Head().times.write);
    } catch (const RuntimeError&) {
        // A stored time the file system cannot hold leaves the file's own times.
    }
}

// Writes into a file created by create, which names it in path; what it wrote goes again if
// anything fails.
template <typename Create>
void WriteNewFile(MemberFileReader& member, std::string& path, Create create, bool durable) {
    FileHandle out = create(path);
    std::optional<FileIdentity> ours;
    try {
        WriteMemberInto(member, out, ours);
        if (durable) out.Sync();
        out.Close();
    } catch (...) {
        // Any error: no part-written file of ours is left.
        if (!ours && out.IsOpen()) {
            try {
                ours = IdentityOf(out);
            } catch (const RuntimeError&) {
            }
        }
        out = FileHandle();
        if (ours) RemoveOwnFile(path, *ours);
        throw;
    }
}

std::string OverwriteQuestion(const std::string& folder, const std::string& target, const MemberHead& head) {
    FileTime existing = 0;
    try {
        existing = GetFileTimes(target).write;
    } catch (const RuntimeError&) {
    }
    return "Folder: " + folder + "\n\nReplace file:\n" + DescribeArchivedFile(head.name, existing) +
           "\n\nWith file:\n" + DescribeArchivedFile(head.name, head.times.write);
}

void ExtractOne(State& st, Ui& ui, ArchiveUi& aui, int memberNumber, const std::string& folder) {
    MemberFileReader member(MemberTempFilePath(st, memberNumber));
    const MemberHead& head = member.Head();
    st.Lists.CurrentFileAttributes = head.attributes;
    // A stored name is one name of this folder, never a path out of it.
    if (!IsSafeMemberName(head.name)) throw RuntimeError(ErrBadFileName, "member name " + head.name);
    const std::string target = folder + head.name;
    if (!FileExists(target)) {
        std::string path = target;
        // Whatever is in the way (a link, a directory) is reported, never followed or replaced.
        WriteNewFile(
            member, path,
            [](const std::string& p) { return FileHandle::Open(p, FileHandle::Mode::CreateExclusive); },
            false);
        return;
    }
    const OverwriteAnswer answer =
        aui.AskYesNoCancel("Confirm File Overwrite", OverwriteQuestion(folder, target, head));
    if (answer != OverwriteAnswer::Yes) return;
    std::string work;
    WriteNewFile(
        member, work, [&folder](std::string& p) { return CreateWorkFile(folder, p); }, true);
    std::optional<FileIdentity> ours = IdentityOf(work);
    try {
        WipeFile(st, ui, target, WipeAndDelete);
        // At erasing standard 0 the wipe leaves the file: it goes without overwriting.
        if (PathExists(target) && !KillFileSafe(st, ui, target, FillerRecord::Recorded))
            throw RuntimeError(ErrPermissionDenied, "cannot remove " + target);
        RenameNoReplace(work, target);
    } catch (...) {
        // Any error: the work file goes, the target stays.
        if (ours) RemoveOwnFile(work, *ours);
        throw;
    }
    try {
        FsyncDirectory(folder);
    } catch (const RuntimeError&) {
        // The member has taken the name already: it is extracted.
    }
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
