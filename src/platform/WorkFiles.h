#pragma once
// Work files of our own: created under a fresh random name that nothing else holds, and removed
// only while the name still leads to the file we made.

#include <sys/types.h>

#include <ctime>

#include <optional>
#include <string>

#include "platform/FileSystem.h"

namespace dorvane {

// Device and inode of the directory entry itself (never through a symlink).
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::string& path);
FileIdentity IdentityOf(const FileHandle& file);

// When the entry path (not followed) was made, where its file system keeps that; nothing where
// it does not, or path cannot be looked up.
std::optional<timespec> BirthTimeOf(const std::string& path);
// Whether a birth time is earlier than another.
bool BornBefore(const timespec& first, const timespec& second);

// Removes path when it is still the file we made (so a file put there meanwhile is never touched).
void RemoveOwnFile(const std::string& path, const FileIdentity& ours);

// A new file, mode 0600, in folder (with or without its trailing "/") named prefix, random letters
// and suffix; its path is given in path. Never opens or replaces anything that is already there.
FileHandle CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                            std::string& path);
// A new private work file in folder (with its trailing "/") under a random name, given in path.
FileHandle CreateWorkFile(const std::string& folder, std::string& path);
// A private work file in folder (with its trailing "/"), already unlinked: it has no name, so no
// path of any kind (error, cancel, crash) can leave it behind.
FileHandle CreateAnonymousWorkFile(const std::string& folder);

}  // namespace dorvane
