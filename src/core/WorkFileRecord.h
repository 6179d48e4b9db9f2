#pragma once
// Work files the program makes in folders that are not its own (a drive root, a backup folder,
// the encrypted-files location): each is recorded in the data folder, path first and then its
// identity, before a byte of it is written. The start-up sweep removes only what a record names
// and that is still the very file made; nothing is ever swept there by a name pattern.

#include <string>

#include "platform/FileSystem.h"
#include "platform/WorkFiles.h"

namespace dorvane {

struct State;

class RecordedWorkFile {
  public:
    // A new file in folder named prefix + random letters + suffix, recorded in dataFolder before it
    // is created and its identity recorded before it is handed out.
    RecordedWorkFile(const std::string& dataFolder, const std::string& folder, const std::string& prefix,
                     const std::string& suffix);
    // Removes the file while it is still ours, then the record.
    ~RecordedWorkFile();
    RecordedWorkFile(const RecordedWorkFile&) = delete;
    RecordedWorkFile& operator=(const RecordedWorkFile&) = delete;

    FileHandle& File() { return file_; }
    const std::string& Path() const { return path_; }
    const FileIdentity& Identity() const { return identity_; }
    // The file has taken its place under another name (or is gone): only the record goes.
    void Release();

  private:
    std::string recordPath_;
    std::string path_;
    FileHandle file_;
    FileIdentity identity_;
    bool released_ = false;
};

// A folder made in a folder of the user's (on a disk of a backup set, say), recorded the same way:
// its path before it is made, its identity once it is. Released once it holds what it was made
// for; otherwise it goes while it is still the empty folder made, at once or at the next start.
class RecordedWorkFolder {
  public:
    // Makes path (mode 0700), whose parent exists; throws RuntimeError, leaving nothing.
    RecordedWorkFolder(const std::string& dataFolder, const std::string& path);
    ~RecordedWorkFolder();
    RecordedWorkFolder(const RecordedWorkFolder&) = delete;
    RecordedWorkFolder& operator=(const RecordedWorkFolder&) = delete;
    void Release();

  private:
    std::string recordPath_;
    std::string path_;
    FileIdentity identity_;
    bool released_ = false;
};

// Records, before it is made, that path will name the existing file of identity for a moment
// (a file being deleted under a stand-in name, say). Answers the record's path, for
// DropWorkFileRecord once the name is gone; "" when it could not be written (never throws).
std::string RecordWorkFile(const std::string& dataFolder, const std::string& path,
                           const FileIdentity& identity);
void DropWorkFileRecord(const std::string& recordPath);

// Removes every recorded work file of dataFolder that is still the file made (device and inode;
// one whose identity was never recorded only while it is empty and was made after its record, as
// nothing was written to it), then its record; then every recorded folder that is still the empty
// folder made, innermost first (one that holds anything stays, and its record goes). A record
// whose file cannot be removed stays for the next start. Only the holder of the instance lock runs
// it, while no other instance could be using the files. A record that is not the program's own,
// names a path it never makes, or names a file or folder made before the record itself (where the
// file system keeps birth times) is set aside and noted instead.
void SweepRecordedWorkFiles(State& st);

// Whether name is one of the records in the data folder (of a file or of a folder).
bool IsWorkFileRecordName(const std::string& name);

}  // namespace dorvane
