/*
 * Codes a folder name by compressing it, reversing the code and putting the code's length byte
 * after its first byte; a 5-byte code c1..c5 becomes c5, 5, c4, c3, c2, c1.
 */
#include "folder/store/CodedName.h"

#include <algorithm>

#include "crypto/Lzw.h"
#include "platform/RuntimeError.h"

namespace dorvane {

std::string CodeDirName(std::string_view name) {
    if (name.empty()) throw RuntimeError(ErrInvalidCall, "empty folder name");
    std::string code = LzwCompress(name);
    if (code.size() > 255) throw RuntimeError(ErrInvalidCall, "folder name too long to code");
    std::reverse(code.begin(), code.end());
    code.insert(code.begin() + 1, static_cast<char>(code.size()));
    return code;
}

}  // namespace dorvane
