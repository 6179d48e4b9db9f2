#pragma once
// The start-up's records, journals and markers taken only when they are the program's own (see
// platform/RecordTrust.h), and what is done with one that is not: it is set aside under a free
// name beside it, nothing it names is touched, and the user is told once, in one box, what was set
// aside and where it is now.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/Ui.h"

namespace dorvane {

struct State;

// The record at path, read when it is trusted; a record of a folder that was writable by others
// before this start is never trusted. One that is not is set aside and noted. Nothing when there
// is none, or it was set aside. Throws RuntimeError when it cannot be opened or read.
std::optional<std::string> ReadTrustedRecord(State& st, const std::string& path, std::size_t limit);
// The same for a record of plain files (a wipe's, an open's): one set aside is noted with the
// folders its bytes point to (pointsTo, on the bytes of a regular file, read apart and never acted
// on), which may still hold plain copies.
using RecordPointsTo = std::string (*)(const std::string& bytes);
std::optional<std::string> ReadTrustedRecord(State& st, const std::string& path, std::size_t limit,
                                             RecordPointsTo pointsTo);
// The note of the folders a record set aside points to; "" when there are none.
std::string MayHoldPlainCopiesNote(const std::vector<std::string>& folders);

// Whether the file at path, in a folder of the program's own (a leftover work file), is its own;
// one that is not is set aside and noted. True when nothing is there.
bool OwnFileOrSetAside(State& st, const std::string& path);

// Whether the file at path (not followed when a link) may be acted on: a file of a folder that is
// not the program's own (the encrypted-files location) that is not a regular file of the user's
// with one name is left where it is and noted. True when nothing is there.
bool TakeOwnFile(State& st, const std::string& path);

// Renames path to path + ".bad" (or the first free ".bad1", ".bad2", ...) and notes it with why,
// one of the texts of RecordTrust.h or a record's own reason.
// pointsTo: a MayHoldPlainCopiesNote, said after it.
void SetRecordAside(State& st, const std::string& path, const std::string& why,
                    const std::string& pointsTo = "");

// Why a record naming a path the program never makes is set aside.
extern const char* const NamesForeignPath;

// Whether the folder of path was writable by others before this start made it private.
bool InFolderOpenAtStart(const State& st, const std::string& path);

// Whether name is one SetRecordAside gives: a sweep of a folder of ours leaves such a name alone.
bool IsSetAsideName(const std::string& name);

// Says in one box what was set aside or left since it last said so, if anything.
void TellRecordsSetAside(State& st, Ui& ui);

}  // namespace dorvane
