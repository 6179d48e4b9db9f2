/*
 * Names the files of both backup forms and does a floppy set's arithmetic: disks per data file,
 * bytes per disk, and which disk files fit their place.
 */
#include "folder/backup/BackupSet.h"

#include <algorithm>

namespace dorvane {

std::string DiskBackupName(const std::string& base) {
    return base + ".H.bak";
}

std::string FloppyPieceName(const std::string& base, std::int64_t disk) {
    std::string digits = std::to_string(disk);
    // Pads to four digits only: disk 7 gives base.0007.F.bak.
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return base + "." + digits + ".F.bak";
}

std::int64_t FloppyDiskCount(std::int64_t length) {
    // Rounds up: 1457661 bytes take 2 disks, the second holding the last byte.
    return length / FloppyPieceBytes + (length % FloppyPieceBytes != 0 ? 1 : 0);
}

std::int64_t FloppyPieceLength(std::int64_t length, std::int64_t disk) {
    const std::int64_t start = (disk - 1) * FloppyPieceBytes;
    return std::clamp<std::int64_t>(length - start, 0, FloppyPieceBytes);
}

std::optional<std::int64_t> CheckFirstDisk(std::int64_t fileLength, std::int32_t count) {
    if (fileLength < 4 || count < 1 || count > MaxFloppyDisks) return std::nullopt;
    // Disk 1's piece is the file less its count: with a count of 2 it must be exactly 1457660
    // bytes.
    if (!PieceLengthFits(fileLength - 4, 1, count)) return std::nullopt;
    return count;
}

bool PieceLengthFits(std::int64_t pieceLength, std::int64_t disk, std::int64_t count) {
    if (disk < count) return pieceLength == FloppyPieceBytes;
    return pieceLength >= 1 && pieceLength <= FloppyPieceBytes;
}

}  // namespace dorvane
