#pragma once
// Values every stored file depends on. They were chosen once; changing any of them makes every
// existing settings file, memo, password manager file, archive and Private Folder unreadable.

#include <cstdint>
#include <string_view>

namespace dorvane {

// The scrambling tables: 9000 entries each, drawn from the runtime generator after seeding it from
// the character codes of this text (see MixTables.cpp for the derivation).
inline constexpr std::string_view MixSeedText = "Dorvane-Mix-07";
inline constexpr int MixTableLength = 9000;
// Largest table entry: 255 times it still fits a signed 32-bit product, so the scrambling never
// overflows and every product divides back to its byte.
inline constexpr std::int32_t MixTableMaxEntry = 8421504;

// The longest text the scrambling accepts (character positions stay 16-bit).
inline constexpr int MaxScrambleLength = 8191;

// Divisors of the password digest, by kind (1 Password Memo, 2 password manager).
inline constexpr double DigestDivisorKind1 = 1.7320508075;
inline constexpr double DigestDivisorKind2 = 1.4142135623;

// Factor of the folder base name derived from a folder password.
inline constexpr double FolderNameMultiplier = 12.3456;

// Block sizes of the Private Folder data file: data chunk and cipher buffer (a multiple of 3,
// larger than the chunk).
inline constexpr long FolderChunkSizeValue = 65536;
inline constexpr long FolderBufferSizeValue = 262143;

// Version headers of the settings, memo and password manager files, oldest first.
inline constexpr std::string_view FileHeaderV0700 = "Dorvane_V07.00_";
inline constexpr std::string_view FileHeaderV0701 = "Dorvane_V07.01_";

}  // namespace dorvane
