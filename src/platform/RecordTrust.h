#pragma once
// Whether a file found in one of the program's own folders (a record, a journal, a marker, the
// lock, a work file) may be taken as one the program wrote. Only a regular file of this user with
// one name, that nobody else may write, is: anything else was planted, linked or changed by
// someone who could reach the folder, and what it names must not be acted on. The check is made
// on the descriptor the file is read through, never on a name that could be swapped in between.

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>

#include "platform/RuntimeError.h"

namespace dorvane {

// A folder of the program's, or its lock, refused because it is not the user's own: which one and
// why, for the box and the log that end the start.
class RefusedPath : public RuntimeError {
  public:
    RefusedPath(const std::string& path, const std::string& reason)
        : RuntimeError(ErrPathFileAccess, path + ": " + reason), path_(path), reason_(reason) {}
    const std::string& Path() const noexcept { return path_; }
    const std::string& Reason() const noexcept { return reason_; }

  private:
    std::string path_;
    std::string reason_;
};

enum class Distrust {
    None,
    NotRegular,        // a link, a folder, a device or a pipe
    OtherOwner,        // not this user's
    SecondLink,        // has another name somewhere
    WritableByOthers,  // group or others may write it
    FolderWasOpen,     // its folder was writable by others before this start made it private
};

// The judgement of a file's status (as fstat or lstat gives it).
Distrust DistrustOf(const struct stat& info);
// Why, in the words the user is told: "IS OWNED BY ANOTHER USER" and so on.
std::string DistrustText(Distrust doubt);

struct RecordFile {
    Distrust doubt = Distrust::None;
    std::string bytes;  // read only when doubt is None
};

// Opens path without following a link, judges the file opened and, when it is trusted, reads up
// to limit bytes of it through the same descriptor. Nothing when no file is there; throws
// RuntimeError when it cannot be opened or read for another reason.
std::optional<RecordFile> ReadRecordFile(const std::string& path, std::size_t limit);

}  // namespace dorvane
