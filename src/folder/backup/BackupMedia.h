#pragma once
// What backup and restore ask of the drive a backup goes to or comes from: its type, whether its
// medium is a floppy, its free space, and where a folder picked on one floppy lies on the next one
// put into the drive. Tests stand temporary folders in for the disks.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Drives.h"

namespace dorvane {

// A folder on a drive, kept so that it can be found again once the medium was changed: the device
// and the path below the device's mount point.
struct MediaPlace {
    std::uint64_t device = 0;  // 0: not known, the folder is used as picked
    std::string folder;        // as picked, no trailing "/"
    std::string below;         // below the mount point, no leading or trailing "/" ("" for the root)
};

class BackupMedia {
  public:
    virtual ~BackupMedia() = default;
    // The type of the drive that holds folder.
    virtual DriveType TypeOf(const std::string& folder) = 0;
    // Whether the medium that holds folder is of floppy size.
    virtual bool IsFloppySized(const std::string& folder) = 0;
    virtual MediaPlace PlaceOf(const std::string& folder) = 0;
    // Where place's folder lies on the medium in the drive now (it may not exist on that medium);
    // nothing while no medium is there (the drive is not ready).
    virtual std::optional<std::string> FolderNow(const MediaPlace& place) = 0;
    // Bytes free for the user on the drive that holds folder; nothing when the query fails.
    virtual std::optional<std::uint64_t> FreeBytes(const std::string& folder) = 0;
};

// The drives of the system, over the mount table.
class SystemBackupMedia : public BackupMedia {
  public:
    DriveType TypeOf(const std::string& folder) override;
    bool IsFloppySized(const std::string& folder) override;
    MediaPlace PlaceOf(const std::string& folder) override;
    std::optional<std::string> FolderNow(const MediaPlace& place) override;
    std::optional<std::uint64_t> FreeBytes(const std::string& folder) override;
};

enum class BackupRoad { Disk, Floppy, Invalid };

// Removable media of floppy size take the floppy road; other removable media, fixed and network
// drives the disk road; anything else (CD-ROM, RAM disk, no drive) none.
BackupRoad BackupRoadOf(DriveType type, bool floppySized);

}  // namespace dorvane
