#pragma once
// The staging directory an open is filling, recorded durably before the first plain byte goes
// into it, and every file the open makes there, recorded by its identity before it holds a byte,
// so that a start after a crash or kill wipes exactly what the open wrote and nothing else. Only
// the very directory recorded (same path, device and inode) is ever looked into, never one found
// by its name.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "core/Ui.h"
#include "folder/store/FolderUi.h"
#include "folder/store/WaitingRecords.h"
#include "platform/FileSystem.h"

namespace dorvane {

struct State;

// Records the name a staging directory is about to be made under, before it exists, so that a kill
// between its making and RecordOpening leaves no directory the next start cannot account for.
void RecordPendingOpening(const State& st, const std::string& staging);
// Records the directory (it must exist); throws RuntimeError when the record cannot be made durable.
void RecordOpening(const State& st, const std::string& staging);
// Removes the record; a failure leaves a record whose directory is gone, which the sweep ignores.
void ForgetOpening(const State& st);
// At start-up: in the recorded directory, if it is still the one recorded, wipes the files the
// open recorded making and removes what is left empty; anything else found there stays, and the
// user is told where. A directory recorded only by name is removed only while empty: nothing
// plain went into it before its identity was recorded, and anything found there is not ours.
// The open's note of the recorded directory goes with it. False while the record stays (for a later
// try): no open may start then, since its record would take this one's place.
// A record names its drive's identity too: it stays the program's whatever drive is set since, and
// while that drive is not there it waits under a name of its own (see WaitingRecords.h), told, and
// at a command asked whether to give it up; its wipe is told once that drive is back.
bool SweepInterruptedOpening(State& st, Ui& ui, FolderUi& fui, RecordMoment when);
// The start-up's form, before any window is shown.
bool SweepInterruptedOpening(State& st, Ui& ui);

// Makes the files of an open in its staging directory, each recorded (device and inode) in the
// record of RecordOpening before it is handed out. Files without a name are made ahead in batches,
// each batch recorded with one synced write, and named when handed out: a kill leaves none of
// them unnamed and unrecorded. Where the file system has no unnamed files, each file is made under
// its name and recorded on its own.
class OpeningFiles {
  public:
    // Opens the record written last; throws RuntimeError.
    OpeningFiles(const State& st, std::string staging);
    // A new, empty file at target (below the staging directory); throws RuntimeError. Several
    // threads may call it at once.
    FileHandle Create(const std::string& target);

  private:
    void MakeBatch(std::unique_lock<std::mutex>& lock);
    void Record(const std::vector<const FileHandle*>& files);

    std::mutex mutex_;              // the batch and the record are shared
    std::condition_variable made_;  // a batch was made, or its making failed
    FileHandle record_;
    std::string staging_;
    std::vector<FileHandle> unnamed_;  // made and recorded, handed out from the back
    std::size_t batch_ = 8;
    bool unnamedWork_ = true;
    bool making_ = false;  // one maker at a time
};

// The texts of the sweep.
std::string OpeningRemnantMessage(const std::string& staging, const std::vector<std::string>& left);
std::string OpeningDriveAwayMessage(const std::string& staging);
std::string WaitingOpeningQuestion(const std::string& staging);
std::string OpeningWipedMessage(const std::string& staging);

}  // namespace dorvane
