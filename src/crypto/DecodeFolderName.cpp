#include "crypto/DecodeFolderName.h"

#include <algorithm>

#include "crypto/CryptoErrors.h"
#include "crypto/Lzw.h"

namespace dorvane {

namespace {
// A folder name is one path component.
constexpr std::size_t MaxFolderNameLength = 255;
}  // namespace

std::string DecodeFolderName(CipherState& cipher, std::string_view coded) {
    if (coded.size() < 2) throw DamagedDataError("coded folder name too short");
    std::string stream;
    stream.reserve(coded.size() - 1);
    stream.push_back(coded[0]);
    stream.append(coded.substr(2));
    std::reverse(stream.begin(), stream.end());
    cipher.LzwFinalChunk = true;
    LzwDecoded name = LzwDecompress(stream, cipher.LzwFinalChunk, MaxFolderNameLength);
    // A truncated name would come back with NULs appended: no folder has such a name.
    if (name.Truncated) throw DamagedDataError("coded folder name is cut short");
    return std::move(name.Text);
}

}  // namespace dorvane
