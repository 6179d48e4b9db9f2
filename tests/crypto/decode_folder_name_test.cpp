#include <gtest/gtest.h>

#include <algorithm>

#include "core/state/CipherState.h"
#include "crypto/CryptoErrors.h"
#include "crypto/DecodeFolderName.h"
#include "crypto/Lzw.h"

namespace dorvane {
namespace {

// The coded form: r = the stream backwards; its first character, the length of r, the rest.
std::string CodedStream(std::string r) {
    std::reverse(r.begin(), r.end());
    return r.substr(0, 1) + static_cast<char>(r.size()) + r.substr(1);
}

std::string Coded(const std::string& name) {
    return CodedStream(LzwCompress(name));
}

TEST(DecodeFolderName, ReadsTheCodedNameAsOneWholeStream) {
    for (const std::string name : {"a", "my private files", "secret folder 2005"}) {
        CipherState cells;
        cells.LzwFinalChunk = false;
        EXPECT_EQ(DecodeFolderName(cells, Coded(name)), name);
        EXPECT_TRUE(cells.LzwFinalChunk);
    }
}

TEST(DecodeFolderName, RefusesDamagedNames) {
    CipherState cells;
    const std::string stream = LzwCompress("my private files");
    const std::string coded = CodedStream(stream);
    // Without its end code the name would come back with two NULs.
    EXPECT_THROW(DecodeFolderName(cells, CodedStream(stream.substr(0, stream.size() - 4))), DamagedDataError);
    EXPECT_THROW(DecodeFolderName(cells, coded.substr(0, 1)), DamagedDataError);
    EXPECT_THROW(DecodeFolderName(cells, coded.substr(0, 2)), DamagedDataError);
    EXPECT_THROW(DecodeFolderName(cells, Coded(std::string(300, 'n'))), DamagedDataError)
        << "longer than a name";
}

}  // namespace
}  // namespace dorvane
