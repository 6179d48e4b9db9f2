#pragma once
// The file attributes and times the program stores and restores.

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/WorkFiles.h"

namespace dorvane {

enum FileAttributeBits : long {
    AttrReadOnly = 1,
    AttrDirectory = 16,
    AttrArchive = 32,
};

// 32 for a file, 16 for a directory, plus 1 when the owner has no write bit. Never follows a
// symlink. Throws RuntimeError when the path does not exist.
long GetFileAttributes(const std::string& path);
// The same from a file's mode as a status read gave it.
long FileAttributesOf(unsigned mode);
// Applies only the read-only bit, to a regular file, without following links: returns false when
// the path is not a regular file or the change fails. 160 (normal + archive) makes the file
// owner-writable.
bool SetFileAttributes(const std::string& path, long attributes);

// The same through an open descriptor of the regular file, so no name is looked up (or opened)
// again.
bool SetFileAttributes(const FileHandle& file, long attributes);
// The same, also giving the file's identity from the one status read it takes (nothing when that
// read fails): a writer that must be able to remove its own file needs no second read.
bool SetFileAttributes(const FileHandle& file, long attributes, std::optional<FileIdentity>& identity);

// FILETIME: 100-ns ticks since 1601-01-01 UTC.
using FileTime = std::int64_t;
FileTime FileTimeFromUnix(std::int64_t seconds, long nanoseconds);
void FileTimeToUnix(FileTime time, std::int64_t& seconds, long& nanoseconds);

struct FileTimes {
    FileTime creation = 0;  // statx birth time, or the modification time where there is none
    FileTime access = 0;
    FileTime write = 0;
};
FileTimes GetFileTimes(const std::string& path);
FileTimes GetFileTimes(const FileHandle& file);
// The same from a statx read that asked for the basic fields and the birth time.
FileTimes FileTimesOf(const struct statx& info);
// Sets access and modification times (creation cannot be set here); never follows a symlink.
void SetFileTimes(const std::string& path, FileTime access, FileTime write);
// The same through an open descriptor, so no name is looked up again.
void SetFileTimes(const FileHandle& file, FileTime access, FileTime write);

// Access and modification times as the file system keeps them, to the nanosecond: what a file
// the program changed in place gets back exactly (FILETIMEs would round them to 100 ns).
struct ExactFileTimes {
    timespec access{};
    timespec write{};
};
ExactFileTimes GetExactFileTimes(const std::string& path);
void SetExactFileTimes(const std::string& path, const ExactFileTimes& times);
void SetExactFileTimes(const FileHandle& file, const ExactFileTimes& times);

// The calendar fields of a FILETIME, without time-zone conversion.
struct SystemTime {
    int year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};
SystemTime FileTimeToSystemTime(FileTime time);

}  // namespace dorvane
