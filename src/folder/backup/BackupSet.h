#pragma once
// The two backup forms of a Private Folder data file. A disk backup is a byte copy named
// base + ".H.bak". A floppy set cuts the data file into pieces of FloppyPieceBytes, one file per
// disk named base + "." + four-digit disk number + ".F.bak"; disk 1's file ends with the number
// of disks as a 4-byte little-endian Long, so that it fills an empty formatted 1.44 MB floppy.

#include <cstdint>
#include <optional>
#include <string>

namespace dorvane {

inline constexpr std::int64_t FloppyDiskBytes = 1457664;
inline constexpr std::int64_t FloppyPieceBytes = FloppyDiskBytes - 4;
// Four digits name a disk.
inline constexpr std::int64_t MaxFloppyDisks = 9999;

std::string DiskBackupName(const std::string& base);
// disk 0 names the disk before the first, which no set holds.
std::string FloppyPieceName(const std::string& base, std::int64_t disk);
// The number of disks a data file of length bytes takes.
std::int64_t FloppyDiskCount(std::int64_t length);
// The bytes of the data file that disk (1-based) of a set of count disks holds.
std::int64_t FloppyPieceLength(std::int64_t length, std::int64_t disk);

// The count disk 1 ends with, when its file of fileLength bytes can be the first of a set: at
// least the count itself, a count of 1 to MaxFloppyDisks, and for a set of more than one disk
// exactly a whole piece and the count. Nothing otherwise.
std::optional<std::int64_t> CheckFirstDisk(std::int64_t fileLength, std::int32_t count);
// Whether a later disk's piece of pieceLength bytes fits disk of count: whole pieces before the
// last, and a last piece of 1 to FloppyPieceBytes bytes.
bool PieceLengthFits(std::int64_t pieceLength, std::int64_t disk, std::int64_t count);

}  // namespace dorvane
