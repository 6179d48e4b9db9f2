#pragma once
// The small records the program keeps in its data folder about interrupted work (work files made
// in the user's folders, a move of the encrypted files): a first line naming the kind, then
// fields of any bytes, each as its decimal length, ":", the bytes and a line feed. A record cut
// short by a kill reads as ending at its last whole field.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WorkFiles.h"

namespace dorvane {

void AppendRecordField(std::string& record, std::string_view field);

class RecordFieldReader {
  public:
    // kind is the first line, without its line feed; a record of another kind has no fields.
    RecordFieldReader(std::string_view record, std::string_view kind);
    // The next whole field; false at the end or where the record is cut short or malformed.
    bool Next(std::string& field);

  private:
    std::string_view rest_;
    bool ok_ = true;
};

// A file's identity as one field: device and inode in decimal, a space between.
std::string IdentityField(const FileIdentity& identity);
std::optional<FileIdentity> ParseIdentityField(const std::string& field);

// A stored name is one entry of its folder, nothing that leads out of it.
bool IsPlainName(const std::string& name);

}  // namespace dorvane
