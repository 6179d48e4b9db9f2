#include "passwords/MemoFile.h"

#include <exception>

#include "core/Files.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/Headers.h"
#include "crypto/ByteCipher.h"
#include "crypto/CryptoErrors.h"
#include "crypto/FileHeader.h"
#include "crypto/TextEncryption.h"
#include "platform/FileSystem.h"
#include "platform/KillPoint.h"
#include "platform/RuntimeError.h"

namespace dorvane {

namespace {

constexpr std::size_t HeaderLength = 15;
constexpr std::size_t LengthWidth = 4;
constexpr int DigestKind = 1;
constexpr int AddMode = 4;
constexpr int CipherMode = 1;
constexpr int FieldsPerRecord = 3;
constexpr int FieldCount = MemoRecords::Count * FieldsPerRecord;
// The enciphered form of any non-empty text: a whole number of 8-byte blocks, at least one 16-byte
// block of the inner cipher plus one block of padding.
constexpr std::int32_t BlockSize = 8;
constexpr std::int32_t ShortestField = 24;

SecretBytes& FieldOf(MemoRecords& records, int record, int field) {
    switch (field) {
        case 0:
            return records.MemoPasswords[static_cast<std::size_t>(record)];
        case 1:
            return records.MemoDescriptions[static_cast<std::size_t>(record)];
        default:
            return records.MemoAccounts[static_cast<std::size_t>(record)];
    }
}

const SecretBytes& FieldOf(const MemoRecords& records, int record, int field) {
    return FieldOf(const_cast<MemoRecords&>(records), record, field);
}

std::string HeaderAndDigest(const State& st, std::string_view key) {
    const std::string digest = PasswordDigest(CipherOf(st), key, DigestKind);
    std::string out = HeadersOf(st).CurrentFileHeader;
    out += LongToStr4(static_cast<std::int32_t>(digest.size()));
    out += digest;
    return out;
}

MemoReadResult Status(MemoReadStatus status, long errorNumber = 0) {
    MemoReadResult result;
    result.Status = status;
    result.ErrorNumber = errorNumber;
    return result;
}

// The file's bytes from offset, through a handle that never reads beyond the file's size.
class MemoReader {
  public:
    MemoReader(const FileHandle& file, std::int64_t size) : file_(file), size_(size) {}

    std::int64_t Left(std::int64_t offset) const { return size_ - offset; }
    std::string Read(std::int64_t offset, std::size_t count) const {
        std::string bytes = file_.ReadAt(offset, count);
        // A file that shrank while it is read is as damaged as one that was cut short.
        if (bytes.size() != count) throw DamagedDataError("memo file changed while it was read");
        return bytes;
    }

  private:
    const FileHandle& file_;
    std::int64_t size_;
};

MemoReadResult ReadOpenMemo(State& st, const FileHandle& file, const std::string& digest,
                            std::string_view key) {
    const std::int64_t size = file.Size();
    const MemoReader reader(file, size);

    // A short header reads as the part there is, filled with blanks: none of the known ones.
    std::string header = file.ReadAt(0, HeaderLength);
    header.resize(HeaderLength, ' ');
    try {
        if (!VerifyFileHeader(HeadersOf(st), header)) return Status(MemoReadStatus::UnknownHeader);
    } catch (const NewerFileVersionError&) {
        return Status(MemoReadStatus::NewerVersion);
    }

    std::int64_t at = static_cast<std::int64_t>(HeaderLength);
    // Nothing after the header reads as a length of 0.
    if (reader.Left(at) <= 0) return Status(MemoReadStatus::EmptyDigest);
    if (reader.Left(at) < static_cast<std::int64_t>(LengthWidth)) return Status(MemoReadStatus::Damaged);
    const std::int32_t digestLength = Str4ToLong(reader.Read(at, LengthWidth));
    at += LengthWidth;
    if (digestLength == 0) return Status(MemoReadStatus::EmptyDigest);
    if (digestLength < 0 || digestLength > reader.Left(at)) return Status(MemoReadStatus::Damaged);
    if (reader.Read(at, static_cast<std::size_t>(digestLength)) != digest)
        return Status(MemoReadStatus::WrongPassword);
    at += digestLength;

    MemoReadResult result = Status(MemoReadStatus::Ok);
    bool anyField = false;
    for (int i = 0; i < FieldCount; ++i) {
        if (reader.Left(at) <= 0) {
            // Only the created form ends early, and it holds nothing but empty lengths: a file that
            // ends early after a stored field was cut short.
            if (anyField) return Status(MemoReadStatus::Damaged);
            break;
        }
        if (reader.Left(at) < static_cast<std::int64_t>(LengthWidth)) return Status(MemoReadStatus::Damaged);
        const std::int32_t length = Str4ToLong(reader.Read(at, LengthWidth));
        at += LengthWidth;
        if (length == 0) continue;
        if (length < ShortestField || length % BlockSize != 0 || length > reader.Left(at))
            return Status(MemoReadStatus::Damaged);
        const std::string stored = reader.Read(at, static_cast<std::size_t>(length));
        at += length;
        anyField = true;
        try {
            const SecretBytes added = SecretBytes::Take(DecryptText(CipherOf(st), stored, key, CipherMode));
            FieldOf(result.Records, i / FieldsPerRecord, i % FieldsPerRecord) =
                SecretBytes::Take(ByteSubDecrypt(CipherOf(st), added, key, AddMode));
        } catch (const CryptoError&) {
            return Status(MemoReadStatus::Damaged);
        }
    }
    return result;
}

}  // namespace

std::string EncipherMemoField(const CipherState& cipher, std::string_view text, std::string_view key) {
    const std::string_view cut = text.substr(0, MemoFieldLimit);
    const SecretBytes added = SecretBytes::Take(ByteAddEncrypt(cipher, cut, key, AddMode));
    return EncryptText(cipher, added, key, CipherMode);
}

std::string MemoCreatedBytes(const State& st, std::string_view key) {
    std::string out = HeaderAndDigest(st, key);
    for (int i = 0; i < MemoRecords::Count; ++i) out += LongToStr4(0);
    return out;
}

std::string MemoSavedBytes(State& st, std::string_view key, const MemoRecords& records) {
    std::string out = HeaderAndDigest(st, key);
    for (int i = 0; i < FieldCount; ++i) {
        const SecretBytes& field = FieldOf(records, i / FieldsPerRecord, i % FieldsPerRecord);
        if (field.empty()) {
            out += LongToStr4(0);
            continue;
        }
        const std::string stored = EncipherMemoField(CipherOf(st), field, key);
        out += LongToStr4(static_cast<std::int32_t>(stored.size()));
        out += stored;
    }
    return out;
}

MemoReadResult ReadMemoFile(State& st, const std::string& path, std::string_view key) {
    // The digest is computed before the file is opened.
    const std::string digest = PasswordDigest(CipherOf(st), key, DigestKind);
    try {
        const FileHandle file = FileHandle::Open(path, FileHandle::Mode::Read);
        try {
            return ReadOpenMemo(st, file, digest, key);
        } catch (const DamagedDataError&) {
            return Status(MemoReadStatus::Damaged);
        }
    } catch (const RuntimeError& e) {
        return Status(MemoReadStatus::Unreadable, e.Number());
    }
}

std::string SetMemoFileAside(const std::string& memoPath) {
    return RenameAsideUnderFreeName(memoPath, memoPath);
}

void WriteMemoFile(const std::string& memoPath, std::string_view bytes) {
    ReplaceFileAtomically(memoPath, bytes);
}

void SaveMemoFile(const std::string& memoPath, const std::string& backupPath, std::string_view bytes,
                  MemoBackup backup) {
    ReplaceFileAtomically(memoPath, bytes, [&] {
        // Whether a memo is there, not whether it opens: a memo that failed to open must still
        // become the backup before the new bytes take its place.
        if (backup == MemoBackup::Keep || !IsRegularFile(memoPath)) return;
        // Deleting the backup first would leave a moment with no backup at all.
        const std::string work = LinkOrCopyToWorkFile(memoPath);
        KillPoint("memo.after-link");
        try {
            RenameReplacing(work, backupPath);
        } catch (...) {
            // Any error: the work link goes, the backup stays as it was.
            try {
                UnlinkFile(work);
            } catch (const RuntimeError&) {
                // The start-up sweeps a work name that is left.
            }
            throw;
        }
        KillPoint("memo.backup-replaced");
        FsyncDirectory(DirectoryOfFile(backupPath));
    });
}

}  // namespace dorvane
