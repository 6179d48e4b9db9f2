#pragma once
// A carrier's own state, written durably into the private work folder before an archive is
// appended to it: identity (device, inode and birth time), length, mode and access and modification
// times to the nanosecond, the digest of its own last bytes, and the fingerprint of what will be
// appended (its length, and the digest of the trailer at its end). While the record exists the carrier may
// hold a partial archive; the start-up that finds the record cuts the carrier back and gives it its mode and
// times again, only while the file is provably that carrier: its own last bytes as they were, and
// after them nothing, or all that was to be appended ending with that very trailer.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace dorvane {

struct CarrierSnapshot {
    dev_t Device = 0;
    ino_t Inode = 0;
    std::int64_t Length = 0;
    mode_t Mode = 0;  // permission bits only (rwx of owner, group and others)
    // The birth time where the file system keeps one: an inode number is reused as soon as a file
    // is deleted, so a file made later under the carrier's name may carry the carrier's number.
    bool HasBirth = false;
    timespec Birth{};
    timespec Access{};
    timespec Modification{};
    std::string Path;  // absolute
    // What the writer appends: so many bytes, ending with a trailer of TrailerLength bytes whose
    // SHA-256 is TrailerDigest. The trailer is written first, at the end, so a carrier stopped
    // anywhere in its body already has its whole length and trailer. Records of earlier versions
    // have none.
    bool HasFingerprint = false;
    std::int64_t Appended = 0;
    std::int64_t TrailerLength = 0;
    std::string TrailerDigest;  // 32 bytes
    // The SHA-256 of the carrier's own last bytes (64 KiB at most) as they were: a carrier that
    // nothing was appended to yet is known by them.
    std::string OwnTailDigest;  // 32 bytes
};

// The record's bytes and their reading back; nullopt for anything a writer of ours cannot have
// written.
std::string CarrierRecordBytes(const CarrierSnapshot& carrier);
std::optional<CarrierSnapshot> ParseCarrierRecord(const std::string& bytes);

// True for the name of a record file (a bare name).
bool IsCarrierRecordName(const std::string& name);

class CarrierRecord {
  public:
    // Takes the snapshot of the regular file carrierPath (never through a symlink), with the
    // fingerprint of the bodyLength bytes and the trailer trailerAt(start) to be appended (start:
    // the 1-based position of the first appended byte), and writes it into workFolder (with its
    // trailing "/"): created exclusively, fsync'd with the folder. Throws RuntimeError.
    static CarrierRecord Write(const std::string& workFolder, const std::string& carrierPath,
                               std::int64_t bodyLength,
                               const std::function<std::string(std::int64_t start)>& trailerAt);

    CarrierRecord() = default;
    const CarrierSnapshot& Carrier() const { return carrier_; }
    bool Exists() const { return !path_.empty(); }
    // Deletes the record durably: the carrier is complete, or back as it was. Throws RuntimeError.
    void Remove();

  private:
    std::string folder_;
    std::string path_;
    CarrierSnapshot carrier_;
};

// Makes the carrier's mode and times durable: after they were set, before its record goes.
void SyncCarrier(const std::string& carrierPath);

struct State;

// For every record in the work folder (TempDir): when the file it names is still the same file
// (device, inode and birth time) whose own last bytes are those fingerprinted, and after them
// holds nothing or all that was to be appended ending with the very trailer fingerprinted, cuts
// it back to the recorded length, takes away the owner's write bit again where the record says it
// had none (no other bit is ever set), and gives it its recorded times, durably; then deletes the
// record. A file in any other state is not proved the one written and is never touched. A record that is not
// the program's own, names a path or mode bits it never records, or holds no fingerprint (an earlier
// version's) is set aside and noted instead, and its file is not touched. Answers how many carriers were
// restored. Never throws; a record that cannot be acted on is deleted.
int RepairInterruptedCarriers(State& st);

}  // namespace dorvane
