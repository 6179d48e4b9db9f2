#include "folder/NewFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "core/Files.h"
#include "core/FolderNameRule.h"
#include "core/Logs.h"
#include "core/LongWork.h"
#include "core/StateParts.h"
#include "core/Text.h"
#include "core/VisibleName.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Process.h"
#include "core/state/Settings.h"
#include "fileenc/ArchiveFormat.h"
#include "folder/FolderCommandSteps.h"
#include "folder/store/CodedName.h"
#include "folder/store/FolderDialogs.h"
#include "folder/store/FolderFailureText.h"
#include "folder/store/OpenedFolder.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"
#include "platform/SystemCalls.h"
#include "platform/WorkFiles.h"

namespace dorvane {

const char* const SimilarFileMessage = "\n\nA SIMILAR FILE EXISTS ALREADY: CHANGE PASSWORD !";
const char* const FolderNameTooLongMessage = "\n\nSORRY:  FOLDER NAME IS TOO LONG !";

std::string NewFolderLabel(const State& st) {
    return "Enter name of Private Folder to create at root level of  " + SettingsOf(st).PrivateFolderDrive +
           "  disk drive";
}

std::string FolderExistsAlreadyMessage(const std::string& folder) {
    return "\n\nERROR:  <" + NameInText(folder) + " >  FOLDER EXISTS ALREADY !";
}

std::string FolderCreatedMessage(const State& st, const std::string& name) {
    std::string shown = name;
    std::string text = "\n";
    text += FormatFolderName(shown);
    return text + " FOLDER HAS BEEN CREATED ON " + SettingsOf(st).PrivateFolderDrive +
           " DISK DRIVE !\n\nUSE YOUR FAVORITE PROGRAMS TO MANAGE IT.";
}

namespace {

constexpr const char* NotCreatedText = "\n\nERROR:  THE FOLDER HAS NOT BEEN CREATED:\n";

// The data file appears whole under its name or not at all, and never in place of another file.
void WriteNewDataFile(const std::string& path, const std::string& coded) {
    std::string folder = DirectoryOfFile(path);
    AddTrailingSlash(folder);
    std::string work;
    FileHandle out = CreateWorkFile(folder, work);
    const FileIdentity ours = IdentityOf(out);
    try {
        out.WriteAt(0, coded);
        out.Sync();
        out.Close();
        RenameNoReplace(work, path);
        FsyncDirectory(folder);
    } catch (...) {
        // Under either name, only the file made here goes.
        RemoveOwnFile(work, ours);
        RemoveOwnFile(path, ours);
        throw;
    }
}

}  // namespace

void NewFolder(State& st, Ui& ui, FolderUi& fui) {
    const std::string drive = SettingsOf(st).PrivateFolderDrive;
    if (CheckDrive(st, ui, drive).empty()) {
        ProcessOf(st).OpenFolderFileBase.clear();
        fui.SetStatusCaption("");
        fui.UnloadFolderWindow();
        return;
    }
    const std::string base = KeysOf(st).FolderFileBase;
    const std::string path = DataFileOf(st, base);
    if (PathExists(path)) {
        FolderMessage(st, fui, SimilarFileMessage);
        return;
    }

    const std::string typed = AskFolderName(st, ui, fui, NewFolderLabel(st));
    if (typed.empty()) return;
    // The entry window refuses such names; the name becomes a path, so it is checked here as well.
    if (const std::string refusal = FolderNameRefusal(typed); !refusal.empty() || !IsSafeMemberName(typed)) {
        FolderMessage(st, fui,
                      refusal.empty() ? "< " + typed + " > is not allowed as folder name !" : refusal);
        return;
    }
    const std::string name = Capitalised(typed);
    std::string coded;
    try {
        coded = CodeDirName(name);
    } catch (const RuntimeError&) {
        FolderMessage(st, fui, FolderNameTooLongMessage);
        return;
    }
    const std::string folder = drive + name;
    if (PathExists(folder)) {
        FolderMessage(st, fui, FolderExistsAlreadyMessage(folder));
        return;
    }

    {
        const LongWork work(st);
        if (SysMkdir(folder.c_str(), 0777) != 0) {
            // Whatever took the place meanwhile is the user's: it is reported, never wiped.
            const int error = errno;
            if (error == EEXIST || PathExists(folder))
                FolderMessage(st, fui, FolderExistsAlreadyMessage(folder));
            else if (error == ENAMETOOLONG)
                FolderMessage(st, fui, FolderNameTooLongMessage);
            else
                FolderMessage(st, fui,
                              FailureText(RuntimeErrorFromErrno(error), NotCreatedText,
                                          "mkdir " + folder + ": " + std::strerror(error)));
            return;
        }
        try {
            WriteNewDataFile(path, coded);
        } catch (const RuntimeError& error) {
            SysRmdir(folder.c_str());  // ours and still empty
            FolderMessage(st, fui, FailureText(error, NotCreatedText));
            return;
        }
    }
    ProcessOf(st).OpenFolderFileBase = base;
    // The folder is the program's own from the start: a close of it, or of it under a new
    // password, never asks whether it was opened from its data file.
    try {
        NoteFolderOpened(st, base, folder);
    } catch (const RuntimeError&) {
    }
    FolderMessage(st, fui, FolderCreatedMessage(st, name));
    fui.MinimiseFolderWindow();
    WriteLogLine(st, ui, "NEW FOLDER", base);
}

}  // namespace dorvane
