/*
 * Builds and parses the password manager file. The current form is a 15-byte header, a 4-byte
 * length and the global password's digest. Each slot then holds either a single zero length or
 * three length-prefixed enciphered fields: base name, password and folder name. A file without the
 * header prefix, or whose header fails verification, is read as the older form, which starts with
 * the length of a triple-scrambled verifier. ReadManagerFile turns thrown errors into
 * ManagerReadStatus values, and the two byte builders produce what WriteManagerFile stores.
 */
#include "folder/manager/ManagerFile.h"

#include <cstdint>

#include "core/Packing.h"
#include "core/RecordPaths.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/Headers.h"
#include "crypto/ByteCipher.h"
#include "crypto/CryptoErrors.h"
#include "crypto/FileHeader.h"
#include "crypto/Scramble.h"
#include "crypto/TextEncryption.h"
#include "passwords/KeyMaterial.h"
#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr std::size_t HeaderLength = 15;
// Every length is written by LongToStr4 and read by Str4ToLong, which take this many bytes.
constexpr std::int64_t LengthWidth = 4;
constexpr int DigestKind = 2;
constexpr int AddMode = 3;
constexpr int CipherMode = 2;
constexpr int OlderScrambleMode = 3;
constexpr int FieldsPerRow = 3;
// Only a header that begins so names a version; the older form begins with a length.
constexpr std::string_view HeaderPrefix = "Dorvane_V";
// The outer cipher of a current field works in 16-byte blocks.
constexpr std::int32_t CurrentBlock = 16;
// A folder name is one path component of a name the coded form holds in at most 255 bytes.
constexpr std::size_t LongestFolderName = 255;

// Leaves Slots empty; only the Ok and OkOlderForm results fill them.
ManagerReadResult Status(ManagerReadStatus status, long errorNumber = 0) {
    ManagerReadResult result;
    result.Status = status;
    result.ErrorNumber = errorNumber;
    return result;
}

// Created and saved files start with the same bytes: the current header, the digest length in 4
// bytes, then the digest.
std::string HeaderAndDigest(const State& st, std::string_view global) {
    const std::string digest = PasswordDigest(CipherOf(st), global, DigestKind);
    std::string out = HeadersOf(st).CurrentFileHeader;
    out += LongToStr4(static_cast<std::int32_t>(digest.size()));
    out += digest;
    return out;
}

// Scramble mode 3 is applied three times over the global password; the read compares the stored
// verifier with this result.
std::string OlderVerifier(const CipherState& cipher, std::string_view global) {
    std::string v = ScrambleText(cipher, global, OlderScrambleMode);
    v = ScrambleText(cipher, v, OlderScrambleMode);
    return ScrambleText(cipher, v, OlderScrambleMode);
}

// An empty password passes. A longer password passes only if it is within MaxPasswordLength and
// every byte lies in the LowestPasswordCode to HighestPasswordCode range.
bool IsStorablePassword(std::string_view password) {
    if (password.size() > MaxPasswordLength) return false;
    for (const char c : password) {
        const auto code = static_cast<unsigned char>(c);
        if (code < LowestPasswordCode || code > HighestPasswordCode) return false;
    }
    return true;
}

// Reads forward through the open file, refusing any length that runs past its end.
class FieldReader {
  public:
    // The size is taken once, so Left() measures against the length the file had when it was
    // opened.
    FieldReader(const FileHandle& file, std::int64_t at) : file_(file), size_(file.Size()), at_(at) {}

    std::int64_t Left() const { return size_ - at_; }
    std::int32_t Length() {
        if (Left() < LengthWidth) throw DamagedDataError("manager file: cut in a length");
        const std::int32_t length = Str4ToLong(Bytes(LengthWidth));
        // The check runs after the 4 length bytes are consumed. For example, with 10 bytes left, a
        // length of 7 passes, but a length of 7 read from 4 of those bytes leaves only 6, so it
        // throws.
        if (length < 0 || length > Left()) throw DamagedDataError("manager file: length past the end");
        return length;
    }
    std::string Bytes(std::int64_t count) {
        std::string bytes = file_.ReadAt(at_, static_cast<std::size_t>(count));
        // A file that shrank while it is read is as damaged as one that was cut short.
        if (static_cast<std::int64_t>(bytes.size()) != count)
            throw DamagedDataError("manager file changed while it was read");
        at_ += count;
        return bytes;
    }

  private:
    const FileHandle& file_;
    std::int64_t size_;
    std::int64_t at_;
};

// Undoes EncipherManagerField in reverse order. The current form decrypts the outer cipher first
// and the byte addition second; the older form unscrambles twice before the byte subtraction.
SecretBytes DecipherField(State& st, std::string_view stored, std::string_view global, bool olderForm) {
    if (olderForm) {
        const SecretBytes once = SecretBytes::Take(UnscrambleText(CipherOf(st), stored, OlderScrambleMode));
        const SecretBytes twice = SecretBytes::Take(UnscrambleText(CipherOf(st), once, OlderScrambleMode));
        return SecretBytes::Take(ByteSubDecrypt(CipherOf(st), twice, global, AddMode));
    }
    // A 32-byte field goes on to decryption, while a 33-byte field throws first.
    if (stored.size() % CurrentBlock != 0) throw DamagedDataError("manager file: field of no whole block");
    const SecretBytes added = SecretBytes::Take(DecryptText(CipherOf(st), stored, global, CipherMode));
    return SecretBytes::Take(ByteSubDecrypt(CipherOf(st), added, global, AddMode));
}

ManagerReadResult ReadOpenManager(State& st, const FileHandle& file, std::string_view global) {
    // A short head reads as the part there is, filled with blanks.
    std::string header = file.ReadAt(0, HeaderLength);
    // The padding makes the prefix comparison below work on files shorter than 15 bytes.
    header.resize(HeaderLength, ' ');
    bool olderForm = true;
    if (header.compare(0, HeaderPrefix.size(), HeaderPrefix) == 0) {
        try {
            // A header that has the prefix but fails verification is still read as the older form,
            // starting at offset 0.
            olderForm = !VerifyFileHeader(HeadersOf(st), header);
        } catch (const NewerFileVersionError&) {
            return Status(ManagerReadStatus::NewerVersion);
        }
    }

    FieldReader reader(file, olderForm ? 0 : static_cast<std::int64_t>(HeaderLength));
    // Fewer than 4 bytes after the header cannot even hold the verifier length, so the read
    // returns Damaged rather than throwing.
    if (reader.Left() < LengthWidth) return Status(ManagerReadStatus::Damaged);
    const std::int32_t verifierLength = reader.Length();
    // ReadIntoRows deletes a file whose verifier has length 0.
    if (verifierLength == 0) return Status(ManagerReadStatus::EmptyDigest);
    const std::string verifier =
        olderForm ? OlderVerifier(CipherOf(st), global) : PasswordDigest(CipherOf(st), global, DigestKind);
    // A wrong password stops the read here, before any field is deciphered.
    if (reader.Bytes(verifierLength) != verifier) return Status(ManagerReadStatus::WrongPassword);

    ManagerReadResult result = Status(olderForm ? ManagerReadStatus::OkOlderForm : ManagerReadStatus::Ok);
    ManagerSlots& slots = result.Slots;
    for (int row = 0; row < ManagerSlots::Count; ++row) {
        const auto at = static_cast<std::size_t>(row);
        std::int32_t length = reader.Length();
        // A zero row length marks an empty slot that has only this one length, matching the single
        // 0 that ManagerSavedBytes writes.
        if (length == 0) continue;
        for (int field = 0; field < FieldsPerRow; ++field) {
            // The first field's length was already read as the row marker, so only the second and
            // third fields read their own.
            if (field > 0) length = reader.Length();
            SecretBytes plain;
            // A field of length 0 stays empty without deciphering, since EncipherManagerField
            // stores an empty text as nothing.
            if (length > 0) plain = DecipherField(st, reader.Bytes(length), global, olderForm);
            switch (field) {
                case 0:
                    if (!IsFolderFileBase(plain)) throw DamagedDataError("manager file: base name");
                    slots.ManagerFileBases[at] = std::string(plain.view());
                    break;
                case 1:
                    if (!IsStorablePassword(plain)) throw DamagedDataError("manager file: password");
                    slots.ManagerPasswords[at] = std::move(plain);
                    break;
                default:
                    if (plain.size() > LongestFolderName) throw DamagedDataError("manager file: folder name");
                    slots.ManagerFolderNames[at] = std::string(plain.view());
                    break;
            }
        }
    }
    return result;
}

}  // namespace

std::string EncipherManagerField(const CipherState& cipher, std::string_view field, std::string_view global) {
    // An empty text has no enciphered form: it is stored as its length 0 alone.
    if (field.empty()) return {};
    const SecretBytes added = SecretBytes::Take(ByteAddEncrypt(cipher, field, global, AddMode));
    return EncryptText(cipher, added, global, CipherMode);
}

// Every slot gets a zero length, so a new file reads back as all slots empty.
std::string ManagerCreatedBytes(const State& st, std::string_view global) {
    std::string out = HeaderAndDigest(st, global);
    for (int i = 0; i < ManagerSlots::Count; ++i) out += LongToStr4(0);
    return out;
}

std::string ManagerSavedBytes(const State& st, std::string_view global, const ManagerSlots& slots) {
    std::string out = HeaderAndDigest(st, global);
    for (int i = 0; i < ManagerSlots::Count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // A slot with no base name is written as a single 0, so any password or folder name in
        // that slot is not saved.
        if (slots.ManagerFileBases[at].empty()) {
            out += LongToStr4(0);
            continue;
        }
        // This order must match the field switch in ReadOpenManager: base name, then password,
        // then folder name.
        for (const std::string_view field :
             {std::string_view(slots.ManagerFileBases[at]), slots.ManagerPasswords[at].view(),
              std::string_view(slots.ManagerFolderNames[at])}) {
            const std::string stored = EncipherManagerField(CipherOf(st), field, global);
            out += LongToStr4(static_cast<std::int32_t>(stored.size()));
            out += stored;
        }
    }
    return out;
}

// The outer catch turns a failure to open or read into Unreadable with its number. The inner catch
// turns cipher and field errors into Damaged.
ManagerReadResult ReadManagerFile(State& st, const std::string& path, std::string_view global) {
    try {
        const FileHandle file = FileHandle::Open(path, FileHandle::Mode::Read);
        try {
            return ReadOpenManager(st, file, global);
        } catch (const CryptoError&) {
            // A damaged field, or a wrong global password that happened to pass the digest.
            return Status(ManagerReadStatus::Damaged);
        }
    } catch (const RuntimeError& e) {
        return Status(ManagerReadStatus::Unreadable, e.Number());
    }
}

void WriteManagerFile(const std::string& path, std::string_view bytes) {
    ReplaceFileAtomically(path, bytes);
}

}  // namespace dorvane
