#include "folder/backup/RestoringFile.h"

#include <exception>

#include "core/Sessions.h"
#include "platform/CopyBetween.h"
#include "platform/KillPoint.h"
#include "platform/Paths.h"
#include "platform/RuntimeError.h"

namespace dorvane {

RestoringFile::RestoringFile(State& st, Ui& ui, std::string path, std::string base)
    : st_(st), ui_(ui), path_(std::move(path)), base_(std::move(base)) {
    out_ = FileHandle::Open(path_, FileHandle::Mode::CreateExclusive);
    identity_ = IdentityOf(out_);
}

RestoringFile::~RestoringFile() {
    if (committed_) return;
    try {
        if (out_.IsOpen()) out_ = FileHandle();
        RemoveOwnFile(path_, identity_);
    } catch (const std::exception&) {
        // What is left is picked up by the next restore.
    }
}

void RestoringFile::Append(const FileHandle& from, std::int64_t offset, std::int64_t length) {
    CopyBetween(from, offset, out_, size_, length, [this](std::int64_t) { ui_.LetEventsRun(); });
    size_ += length;
}

void RestoringFile::Commit() {
    const std::string& location = st_.Settings.PrivateFolderLocation;
    const std::string dat = JoinFolder(location, base_ + ".dat");
    out_.Sync();
    out_.Close();
    FsyncDirectory(location);
    KillPoint("restore.assembled");

    SessionRotation rotation;
    bool placed = false;
    try {
        if (PathExists(dat)) rotation = RotateOldSessionsUndoably(st_, ui_, base_);
        KillPoint("restore.rotated");
        // A data file the rotation did not move away is never written over.
        if (PathExists(dat)) throw RuntimeError(ErrFileAlreadyExists, dat + " is still there");
        RenameNoReplace(path_, dat);
        placed = true;
        FsyncDirectory(location);
    } catch (...) {
        try {
            if (placed) RenameNoReplace(dat, path_);
            UndoRotation(location, rotation);
        } catch (const std::exception&) {
        }
        throw;
    }
    committed_ = true;
    KillPoint("restore.in-place");
    CommitRotation(st_, ui_, rotation);
}

}  // namespace dorvane
