/*
 * Turns a drop into the list's working form: CheckDroppedFiles fills SelectedFiles with bare names
 * and sets WorkFolder, which DropListRows joins back to probe each name when decoding. The text
 * helpers build the refusal message and the window captions.
 */
#include "fileenc/DroppedFiles.h"

#include <exception>

#include "core/Files.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/VisibleName.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/Look.h"
#include "fileenc/ArchiveLister.h"
#include "fileenc/ArchiveProbe.h"
#include "fileenc/ListCaptions.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

// Every dropped file is read: one that cannot be looked at is refused like one that cannot be read.
bool ReadableFile(const std::string& path) {
    try {
        return FileExistsOrThrow(path);
    } catch (const RuntimeError&) {
        return false;
    }
}

}  // namespace

DropCheck CheckDroppedFiles(State& st, std::string* refusedName) {
    Lists& lists = ListsOf(st);
    const int count = lists.DroppedFileCount;
    // SelectedFiles is 1-based, so it gets MaxFolderFiles+1 empty slots; the count is set before
    // any check, even for a drop later refused.
    lists.SelectedFiles.assign(static_cast<std::size_t>(LookOf(st).MaxFolderFiles) + 1, std::string());
    lists.SelectedFileCount = count;
    DialogOf(st).WorkFolder.clear();
    // DroppedFiles is also 1-based: with four slots, a count of at most three fits.
    if (count < 1 || static_cast<std::size_t>(count) >= lists.DroppedFiles.size())
        return DropCheck::AccessError;
    for (int i = 1; i <= count; ++i) {
        const std::string& path = lists.DroppedFiles[static_cast<std::size_t>(i)];
        if (!ReadableFile(path)) {
            if (refusedName) *refusedName = path;
            // A symlink is told apart only after reading failed, so the message can name it as a
            // link.
            return IsSymlink(path) ? DropCheck::Link : DropCheck::AccessError;
        }
        lists.SelectedFiles[static_cast<std::size_t>(i)] = path;
    }
    const std::string& first = lists.SelectedFiles[1];
    const std::size_t slash = first.rfind('/');
    // Only an absolute name has a folder the list can work in.
    if (slash == std::string::npos || first.front() != '/') return DropCheck::OutsideFolder;
    // For "/home/a/x.txt" the folder is "/home/a/", its slash kept, so bare names join back
    // without adding one.
    const std::string folder = first.substr(0, slash + 1);
    for (int i = 1; i <= count; ++i) {
        const std::string& path = lists.SelectedFiles[static_cast<std::size_t>(i)];
        // Each name must start with that folder and hold no further slash: "/home/a/b/y" leaves
        // "b/y" and is refused, as is an empty remainder.
        if (path.compare(0, folder.size(), folder) != 0) return DropCheck::OutsideFolder;
        const std::string name = path.substr(folder.size());
        if (name.empty() || name.find('/') != std::string::npos) return DropCheck::OutsideFolder;
    }
    // Names are cut to bare ones only after all of them passed, so a refusal leaves full paths in
    // SelectedFiles.
    for (int i = 1; i <= count; ++i) {
        std::string& entry = lists.SelectedFiles[static_cast<std::size_t>(i)];
        entry.erase(0, folder.size());
    }
    DialogOf(st).WorkFolder = folder;
    return DropCheck::Accepted;
}

std::string DroppedLinkText(const std::string& path) {
    // With no slash, rfind gives npos and npos+1 wraps to 0, so the whole path is named.
    return "\nLINKS ARE NOT TAKEN !\n\n\"" + NameInText(path.substr(path.rfind('/') + 1)) + "\" IS A LINK";
}

std::string ChooseCaption(long count) {
    return "File Encryption:  " + CountText(count) + " selected";
}

std::vector<int> DropListRows(const State& st, bool decoding, std::vector<std::string>* cutShort) {
    std::vector<int> rows;
    const Lists& lists = ListsOf(st);
    const int count =
        std::min<int>(lists.SelectedFileCount, static_cast<int>(lists.SelectedFiles.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        if (decoding) {
            try {
                const std::string& name = lists.SelectedFiles[static_cast<std::size_t>(i)];
                // Decoding probes each file; one with no known standard is left out, and it goes
                // into cutShort only when it is an archive cut short.
                if (ProbeArchiveFile(st, JoinFolder(DialogOf(st).WorkFolder, name)).Standard ==
                    StandardNone) {
                    if (cutShort && IsCutShortArchiveIn(st, DialogOf(st).WorkFolder, name))
                        cutShort->push_back(name);
                    continue;
                }
            } catch (const RuntimeError&) {
                continue;
            }
        }
        rows.push_back(i);
    }
    return rows;
}

std::string DropListCaption(long listed, bool decoding) {
    if (listed <= 0) return {};
    return decoding ? CountText(listed) : ListCaption(listed, listed);
}

std::string DropDecodeCaption(long listed, const std::string& name, long contains) {
    const std::string files = std::to_string(contains) + " file" + PluralS(contains);
    // A name over 36 characters is not quoted into the note, which then says "selected file"
    // instead.
    const std::string note = name.size() > 36
                                 ? "   ----> [ selected file contains " + files + " ]"
                                 : "   ----> [ " + NameInText(name) + " contains " + files + " ]";
    return ListCaption(listed, 1) + note + std::string(5, ' ');
}

}  // namespace dorvane
