#pragma once
// The routines every feature uses to test and delete files and to check a drive before use.
// They never throw: each answers with a neutral value when the outside world fails.

#include <string>
#include <string_view>

#include "core/Ui.h"
#include "platform/Drives.h"

namespace dorvane {

struct State;

// Whether a regular file that can be opened for reading is at path (never through a symlink), for
// a road that deletes, replaces or repairs on the answer: false only when nothing regular is there
// (ENOENT, ENOTDIR, or a symlink, a folder, a device in its place); a look-up or an open that fails
// otherwise throws RuntimeError, since "absent" would be a guess.
bool FileExistsOrThrow(const std::string& path);
// Whether a look-up proves that no regular file is at path, for a road that would make a new file
// there or tells the user that none is: a look-up that fails proves nothing, and the caller's own
// read of the file then says what fails.
bool FileSurelyAbsent(const std::string& path);
// Whether a look-up proves that a folder the settings name (the encrypted-files location, a backup
// folder) is there to be used: a directory, reached through a symlink as well. A look-up that fails
// answers false. Creates nothing.
bool LocationSurelyExists(const std::string& path);

// Every deletion of the program: renames the regular file in its folder to a filler name of the
// same length (so the entry no longer shows the name), then deletes it. The file's mode is never
// changed: deleting needs no write permission on the file, and the mode belongs to every other
// name of it as well. The rename never replaces an existing file: where the filler name is taken,
// fresh ones are drawn; a file that cannot be renamed stays, and one that cannot be deleted after
// the rename gets its name back. Anything but a regular
// file is left alone. Answers whether no file is left at path (true for a path that named none).
// In the data folder, and wherever Recorded is asked (a folder of the user's: the encrypted-files
// location, a backup folder), the filler name is recorded there first, so that a kill between the
// rename and the deletion leaves nothing the next start does not remove. A tree being wiped file by
// file is not recorded per file: its own record covers it.
enum class FillerRecord { InDataFolder, Recorded };
bool KillFileSafe(State& st, Ui& ui, const std::string& path,
                  FillerRecord filler = FillerRecord::InDataFolder);
// The same for a file whose directory the caller holds open (folder, an O_PATH descriptor will do):
// a walk deleting many files of one directory resolves its path once.
bool KillFileSafeAt(State& st, Ui& ui, int folder, const std::string& path,
                    FillerRecord filler = FillerRecord::InDataFolder);
// The rename and deletion of KillFileSafeAt alone, safe on several threads at once, for a regular
// file the caller has just looked at, in a tree whose own record covers it: name, in the open
// directory folder, takes the first characters of filler (a fresh name where that one is taken, or
// where filler is too short), then goes. Answers whether it went; one that does not go keeps or gets
// back its own name. Deletions that run side by side in one folder each pass their own variant
// (below 62): the filler's last character then turns by that many letters, so that two files of
// one name length never race for the same stand-in name.
bool KillFileUnderFillerAt(int folder, const char* name, std::string_view filler, unsigned variant = 0);

// Writes a probe file of our own in folder: one without a name where the file system has them,
// else a new one recorded in the data folder while it exists, so that no kill leaves it behind
// unknown and no file of the user's is truncated or followed. Throws RuntimeError when folder
// refuses.
void ProbeWriteFile(const std::string& folder);

// root (a drive root with its trailing "/") when the drive can be used, "" after telling the user
// why not. A CD-ROM is accepted once after AllowCdromDrive is set; a RAM disk is warned about.
std::string CheckDrive(State& st, Ui& ui, const std::string& root);
// The same for a drive whose type the caller already knows.
std::string CheckDriveOfType(State& st, Ui& ui, const std::string& root, DriveType type);

// Items in the recycle bin (the home Trash); 1 when it cannot be read.
long QueryRecycleBin();

}  // namespace dorvane
