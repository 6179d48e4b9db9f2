/*
 * Writes and reads length-prefixed record fields, turns file identities into fields and back, and
 * checks stored names. The reader keeps the unread tail in rest_ and turns ok_ off at the first
 * malformed or cut field, after which every Next returns false.
 */
#include "core/RecordFields.h"

#include <cstdio>

namespace dorvane {

namespace {
// No field the program writes comes near this; a larger count is damage.
constexpr std::size_t MaxFieldLength = 1 << 20;
}  // namespace

// A field abc is appended as 3, a colon, abc and a line feed.
void AppendRecordField(std::string& record, std::string_view field) {
    record += std::to_string(field.size());
    record += ':';
    record += field;
    record += '\n';
}

RecordFieldReader::RecordFieldReader(std::string_view record, std::string_view kind) {
    // The kind must be followed at once by a line feed; otherwise ok_ is false and no field is
    // read.
    if (record.size() > kind.size() && record.substr(0, kind.size()) == kind && record[kind.size()] == '\n')
        rest_ = record.substr(kind.size() + 1);
    else
        ok_ = false;
}

bool RecordFieldReader::Next(std::string& field) {
    if (!ok_) return false;
    std::size_t length = 0;
    std::size_t at = 0;
    // At most eight digits are read, so the length cannot overflow; for 3:abc and a line feed, at
    // stops on the colon with length 3.
    while (at < rest_.size() && rest_[at] >= '0' && rest_[at] <= '9' && at < 8) {
        length = length * 10 + static_cast<std::size_t>(rest_[at] - '0');
        ++at;
    }
    if (at == 0 || at >= rest_.size() || rest_[at] != ':' || length > MaxFieldLength ||
        rest_.size() - at - 1 < length + 1 || rest_[at + 1 + length] != '\n') {
        ok_ = false;
        return false;
    }
    field.assign(rest_.substr(at + 1, length));
    // Skips the colon, the field and its line feed: 6 characters for the abc example.
    rest_ = rest_.substr(at + 2 + length);
    return true;
}

std::string IdentityField(const FileIdentity& identity) {
    return std::to_string(static_cast<unsigned long long>(identity.device)) + " " +
           std::to_string(static_cast<unsigned long long>(identity.inode));
}

std::optional<FileIdentity> ParseIdentityField(const std::string& field) {
    unsigned long long device = 0, inode = 0;
    char rest = 0;
    // The trailing %c makes any character after the inode give 3 conversions, which is refused.
    if (std::sscanf(field.c_str(), "%llu %llu%c", &device, &inode, &rest) != 2) return std::nullopt;
    return FileIdentity{static_cast<dev_t>(device), static_cast<ino_t>(inode)};
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace dorvane
