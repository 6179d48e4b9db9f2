/*
 * Tests the table of known file headers and the checks made on them. InitFileHeaders fills Headers
 * with two known headers at indexes 1 and 2, leaves slots 0 and 3 empty, and makes the newer
 * header the current one. VerifyFileHeader accepts the listed headers, returns false for older or
 * malformed ones, and throws NewerFileVersionError for the later versions tried. FileHeaderVersion
 * turns the version digits into a number.
 */
#include <gtest/gtest.h>

#include "core/state/Headers.h"
#include "crypto/CryptoErrors.h"
#include "crypto/FileHeader.h"

namespace dorvane {
namespace {

TEST(FileHeader, ListAndCurrentHeader) {
    Headers headers;
    InitFileHeaders(headers);
    EXPECT_EQ(headers.KnownHeaderCount, 2);
    EXPECT_EQ(headers.FileHeaderList[0], "");
    EXPECT_EQ(headers.FileHeaderList[1], "Dorvane_V07.00_");
    EXPECT_EQ(headers.FileHeaderList[2], "Dorvane_V07.01_");
    EXPECT_EQ(headers.FileHeaderList[3], "");
    EXPECT_EQ(headers.CurrentFileHeader, "Dorvane_V07.01_");
}

// "Dorvane_V99.99_" returns false here, while "Dorvane_V99.98_" throws below as newer.
TEST(FileHeader, KnownHeadersOnly) {
    Headers headers;
    InitFileHeaders(headers);
    const struct {
        const char* header;
        bool known;
    } cases[] = {
        {"Dorvane_V07.00_", true},   {"Dorvane_V07.01_", true},
        {"Dorvane_V99.99_", false},  {"Dorvane_V07.01X", false},
        {"dorvane_V07.01_", false},  {"Dorvane_V06.99_", false},
        {"Dorvane_V07.0x_", false},  {"", false},
        {"Dorvane_V07.01_ ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(VerifyFileHeader(headers, c.header), c.known) << c.header;
}

// The error carries ErrNewerFileVersion. "Xxxxxxxxx07.02Y" still throws, so other letters around
// the version 07.02 do not stop this check.
TEST(FileHeader, NewerVersionIsATypedErrorForTheFatalHandler) {
    Headers headers;
    InitFileHeaders(headers);
    for (const char* header : {"Dorvane_V07.02_", "Dorvane_V08.00_", "Dorvane_V99.98_", "Xxxxxxxxx07.02Y"}) {
        try {
            VerifyFileHeader(headers, header);
            ADD_FAILURE() << header << " accepted";
        } catch (const NewerFileVersionError& e) {
            EXPECT_EQ(e.Number(), ErrNewerFileVersion) << header;
        }
    }
}

// "07.01" gives 701; at "07.x1" reading stops at the x, giving 7; text too short for a version
// gives 0.
TEST(FileHeader, VersionValueReadsLikeTheRuntime) {
    EXPECT_EQ(FileHeaderVersion("Dorvane_V07.01_"), 701);
    EXPECT_EQ(FileHeaderVersion("Dorvane_V07.x1_"), 7);
    EXPECT_EQ(FileHeaderVersion("Dorvane_V99.99_"), 9999);
    EXPECT_EQ(FileHeaderVersion("short"), 0);
}

}  // namespace
}  // namespace dorvane
