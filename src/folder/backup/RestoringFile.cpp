#include "folder/backup/RestoringFile.h"

#include <exception>

#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "core/state/Settings.h"
#include "folder/store/Sessions.h"
#include "platform/CopyBetween.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

RestoringFile::RestoringFile(State& st, Ui& ui, std::string path, std::string base)
    : st_(st), ui_(ui), path_(std::move(path)), base_(std::move(base)) {
    // Put together under a recorded work name: the restoring name stands only for a whole file.
    if (PathExists(path_)) throw RuntimeError(ErrFileAlreadyExists, path_ + " exists");
    work_ = std::make_unique<RecordedWorkFile>(PathsOf(st).WinDir, DirectoryOfFile(path_),
                                               path_.substr(path_.rfind('/') + 1) + "-", "");
}

RestoringFile::~RestoringFile() {
    if (committed_) return;
    if (work_) {
        work_.reset();
        return;
    }
    try {
        RemoveOwnFile(path_, identity_);
    } catch (...) {
        // Any error: a destructor runs while another error may be unwinding, and must not throw.
        // What is left is taken by the next start.
    }
}

void RestoringFile::Append(const FileHandle& from, std::int64_t offset, std::int64_t length) {
    CopyBetween(from, offset, work_->File(), size_, length, [this](std::int64_t) { ui_.LetEventsRun(); });
    size_ += length;
}

void RestoringFile::Commit() {
    const std::string& location = SettingsOf(st_).PrivateFolderLocation;
    const std::string dat = JoinFolder(location, base_ + ".dat");
    work_->File().Sync();
    work_->File().Close();
    RenameNoReplace(work_->Path(), path_);
    identity_ = work_->Identity();
    work_->Release();
    work_.reset();
    // Durable under its name before anything else moves: a restoring file without a data file
    // beside it is then always a whole restore, which the next start puts in place.
    FsyncDirectory(location);
    KillPoint("restore.assembled");

    SessionRotation rotation;
    bool placed = false;
    try {
        if (PathExists(dat)) rotation = RotateOldSessions(st_, ui_, base_);
        KillPoint("restore.rotated");
        // A data file the rotation did not move away is never written over.
        if (PathExists(dat)) throw RuntimeError(ErrFileAlreadyExists, dat + " is still there");
        RenameNoReplace(path_, dat);
        placed = true;
        FsyncDirectory(location);
    } catch (...) {
        // Any error: the sessions are put back as they were.
        try {
            if (placed) RenameNoReplace(dat, path_);
            UndoRotation(location, rotation);
        } catch (const RuntimeError&) {
        }
        throw;
    }
    committed_ = true;
    KillPoint("restore.in-place");
    CommitRotation(st_, ui_, rotation);
}

}  // namespace dorvane
