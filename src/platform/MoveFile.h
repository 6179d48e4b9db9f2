#pragma once
// Moving a file to another folder, which may lie on another file system.

#include <string>

namespace dorvane {

// How a file reached its new name.
enum class MoveRoute {
    Renamed,  // one rename: from no longer exists
    Copied,   // a durable copy now stands at to; from is still there for the caller to delete
};

// Moves the regular file from (never through a symlink) to the new name to, never replacing what
// is at to (ErrFileAlreadyExists). Within one file system it is a rename. Where the rename cannot
// cross file systems, the bytes are streamed into a work file beside to, which takes from's access
// and modification times and read-only bit, is fsync'd and only then named to (without replacing),
// and to's folder is fsync'd: a failure or a kill leaves to as it was, and from is never touched
// on that road. A rename whose folders cannot be fsync'd is taken back. Throws RuntimeError.
// workPath, when given, is the work file's name (in to's folder, not existing), so that a caller
// that recorded it can find what a kill left; otherwise a fresh random name is taken.
MoveRoute MoveFileNoReplace(const std::string& from, const std::string& to, const std::string& workPath = {});

}  // namespace dorvane
