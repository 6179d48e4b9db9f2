/*
 * Keeps the list of known file headers and checks a header read from a file against that list. A
 * header of a newer version is refused before the list is searched.
 */
#include "crypto/FileHeader.h"

#include "crypto/CryptoErrors.h"
#include "crypto/FormatConstants.h"
#include "platform/Runtime.h"

namespace dorvane {

namespace {

// The runtime's Mid$: 1-based, cut at the end of the text.
std::string_view Mid(std::string_view text, std::size_t start, std::size_t length) {
    if (start > text.size()) return {};
    // Start is 1-based, so start 10 reads from index 9; substr cuts the length off at the end of
    // the text.
    return text.substr(start - 1, length);
}

}  // namespace

void InitFileHeaders(Headers& headers) {
    // Entry 0 stays empty and the known headers sit from entry 1 on, matching the 1-based loop in
    // VerifyFileHeader.
    headers.FileHeaderList.fill(std::string());
    headers.FileHeaderList[1] = std::string(FileHeaderV0700);
    headers.FileHeaderList[2] = std::string(FileHeaderV0701);
    headers.KnownHeaderCount = 2;
    // The current header is the newest known one, FileHeaderV0701.
    headers.CurrentFileHeader = headers.FileHeaderList[headers.KnownHeaderCount];
}

double FileHeaderVersion(std::string_view header) {
    std::string digits(Mid(header, 10, 2));
    digits.append(Mid(header, 13, 2));
    return Val(digits);
}

bool VerifyFileHeader(const Headers& headers, std::string_view header) {
    const double version = FileHeaderVersion(header);
    const double own = FileHeaderVersion(headers.CurrentFileHeader);
    // The throw comes before the lookup, so a newer header never simply returns false.
    if (version > 700 && version < 9999 && own < version) throw NewerFileVersionError(std::string(header));
    // The loop is bounded by both the count and the array size, so a count larger than the list
    // cannot read past it.
    for (int i = 1; i <= headers.KnownHeaderCount && i < static_cast<int>(headers.FileHeaderList.size()); ++i)
        if (headers.FileHeaderList[i] == header) return true;
    return false;
}

}  // namespace dorvane
