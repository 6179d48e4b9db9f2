/*
 * Builds on CoreTest to give archive tests a ready state and helpers. SetUp fills the key set, the
 * stream header, the carrier marker and the work-file name in the shared state st, creates the in,
 * arch and out folders, and points the work folder at in and the dialog folder at arch. A test
 * writes inputs with Input, picks them with Select, then Encode runs one of the four writers from
 * in into arch and Decode runs DecodeArchive from arch into out or a given folder. The free
 * helpers build expected bytes without the writers: ReferenceBody and Trailer give a whole archive
 * file from a plain stream, MemberRecord gives one member of that stream, and SameBytes compares
 * large results briefly.
 */
#pragma once
// What the archive tests share: a fresh state with a file key set, folders for inputs, archives
// and outputs, an ArchiveUi that answers from a script, deterministic contents, and a reference
// of the body framing written straight from the per-byte key step.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "../core/CoreFixture.h"
#include "core/Packing.h"
#include "core/StateParts.h"
#include "core/state/DialogExchange.h"
#include "core/state/Lists.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Paths.h"
#include "fileenc/ArchiveDecoder.h"
#include "fileenc/ArchiveFormat.h"
#include "fileenc/ArchiveUi.h"
#include "fileenc/ArchiveWriter.h"
#include "platform/Attributes.h"
#include "support/ScriptedArchiveUi.h"

namespace dorvane::testing {

// splitmix64: the same bytes on every machine.
inline std::uint64_t NextRandom(std::uint64_t& state) {
    // Each call moves state on by the fixed step and mixes the new value, so one seed always
    // yields one sequence.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// seed is taken by value, so the caller's seed is not advanced; each byte is the low eight bits of
// one draw.
inline std::string RandomBytes(std::size_t size, std::uint64_t seed) {
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(NextRandom(seed));
    return out;
}

// Whole words, each chosen by a draw modulo 10, are appended until size is reached, and resize
// cuts the last one; a word adds at most nine bytes past the limit, so reserving size + 16 avoids
// regrowth.
inline std::string TextBytes(std::size_t size, std::uint64_t seed) {
    static const char* const words[] = {"archive ", "folder ",   "the ",  "of ",   "key ",
                                        "data\r\n", "password ", "1998 ", "wipe ", "memo "};
    std::string out;
    out.reserve(size + 16);
    while (out.size() < size) out += words[NextRandom(seed) % 10];
    out.resize(size);
    return out;
}

// The body as the format states it, one byte at a time through KeyAddChar: the tail chunk first,
// then the full chunks; each chunk visits source positions 1, 4, 7, .., 2, 5, .., 3, 6, ...
inline std::string ReferenceChunk(std::string_view chunk, std::string_view key) {
    // Positions are 1-based as KeyAddChar receives them: for a 7-byte chunk the order is 1, 4, 7,
    // 2, 5, 3, 6, and each output byte comes from the one-byte substring at that position, the key
    // and the key's length.
    std::string out;
    for (std::size_t first = 1; first <= 3; ++first)
        for (std::size_t s = first; s <= chunk.size(); s += 3)
            out.push_back(
                KeyAddChar(chunk.substr(s - 1, 1), static_cast<long>(s), key, static_cast<int>(key.size())));
    return out;
}

inline std::string ReferenceBody(std::string_view stream, std::string_view key) {
    // n counts the full 16000-byte chunks; the tail starts at 16000 * n and is empty when the size
    // is an exact multiple. Example: 16001 bytes give n = 1, a one-byte tail from offset 16000,
    // then bytes 0 to 15999.
    const std::size_t n = stream.size() / 16000;
    std::string body = ReferenceChunk(stream.substr(16000 * n), key);
    for (std::size_t k = 0; k < n; ++k) body += ReferenceChunk(stream.substr(16000 * k, 16000), key);
    return body;
}

inline std::string Trailer(int count, std::string_view verifier, std::int32_t start,
                           std::string_view marker) {
    // Count, verifier bytes, start and marker, in that order; with the five-byte marker the tests
    // use, the tests take its length as the verifier's length plus 11.
    return IntToStr2(count) + std::string(verifier) + LongToStr4(start) + std::string(marker);
}

// A whole member record of the plain stream, written from the field table.
inline std::string MemberRecord(const std::string& codedName, std::int32_t attributes, std::int64_t creation,
                                std::int64_t access, std::int64_t write,
                                const std::vector<std::string>& codedBlocks) {
    // Field order: coded name length, coded name, attributes, three times, block count, then each
    // block after its length.
    std::string record = IntToStr2(static_cast<int>(codedName.size())) + codedName + LongToStr4(attributes);
    // Each time is written as its low 32 bits first, then its high 32 bits.
    for (std::int64_t time : {creation, access, write})
        record += LongToStr4(static_cast<std::int32_t>(time & 0xFFFFFFFF)) +
                  LongToStr4(static_cast<std::int32_t>(static_cast<std::uint64_t>(time) >> 32));
    record += LongToStr4(static_cast<std::int32_t>(codedBlocks.size()));
    for (const std::string& block : codedBlocks)
        record += LongToStr4(static_cast<std::int32_t>(block.size())) + block;
    return record;
}

// Equal bytes, or where they first differ (a dump of megabytes helps nobody).
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // at stops at the length of the common prefix, so when one string is a prefix of the other it
    // equals the shorter length.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << "lengths " << actual.size() << " and " << expected.size()
                                         << ", first difference at offset " << at;
}

// The length is given because the bytes begin with a NUL, which would end a construction from a
// plain C string at once.
inline const std::string StreamHeader{"\x00\x7E\xFD\x01\x7F\xFE\x02\x80", 8};

class ArchiveTest : public CoreTest {
  protected:
    void SetUp() override {
        // The base SetUp runs first, so the state these lines fill already exists.
        CoreTest::SetUp();
        // Key material of a file password, set directly.
        SetKeys("Pw!7Zq", "\x91\x05\xC3\x7Fstrong-key-\xFE\x10\x22 material", "\x08\xA1normal-verifier\x7F",
                "\x33\xEEstrong verifier of the test\x01\x02");
        // Crafted streams begin with StreamHeader, so the header the decoder expects must be these
        // same bytes.
        ListsOf(st).PayloadHeader = StreamHeader;
        ListsOf(st).CarrierMarker = MakeCarrierMarker(FixedNow);
        PathsOf(st).TempFileName2 = "~ah2fjkl.tmp";
        in = Folder("in");
        arch = Folder("arch");
        out = Folder("out");
        // Both folders are kept with a trailing slash, unlike in, arch and out.
        DialogOf(st).WorkFolder = in + "/";
        DialogOf(st).DialogFolder = arch + "/";
    }

    void SetKeys(std::string_view normalKey, std::string_view strongKey, std::string_view normalVerifier,
                 std::string_view strongVerifier) {
        // Each length is taken from its own string's size, so the lengths always match the bytes,
        // whatever they contain.
        PasswordKeySet& k = KeysOf(st);
        k.NormalKey = normalKey;
        k.NormalKeyLen = static_cast<int>(normalKey.size());
        k.StrongKey = strongKey;
        k.StrongKeyLen = static_cast<int>(strongKey.size());
        k.NormalVerifier = normalVerifier;
        k.NormalVerifierLen = static_cast<int>(normalVerifier.size());
        k.StrongVerifier = strongVerifier;
        k.StrongVerifierLen = static_cast<int>(strongVerifier.size());
    }

    void Select(const std::vector<std::string>& names) {
        // SelectedFiles is used from index 1 and index 0 stays empty. Example: {"a", "b"} gives
        // {"", "a", "b"} and a count of 2.
        ListsOf(st).SelectedFiles.assign(names.size() + 1, std::string());
        for (std::size_t i = 0; i < names.size(); ++i) ListsOf(st).SelectedFiles[i + 1] = names[i];
        ListsOf(st).SelectedFileCount = static_cast<int>(names.size());
    }

    // Writes name in the input folder with a read-only bit and fixed times.
    std::string Input(const std::string& name, const std::string& bytes, bool readOnly = false,
                      std::int64_t mtime = 1112223334) {
        const std::string path = in + "/" + name;
        Write(path, bytes);
        ::chmod(path.c_str(), readOnly ? 0400 : 0600);
        // The access time is 1000 seconds before the modification time, the offset restored files
        // are checked against.
        SetTimes(path, mtime - 1000, mtime);
        // Encode reads this map to put the times back before every run.
        inputTimes_[path] = mtime;
        return path;
    }

    static void SetTimes(const std::string& path, std::int64_t atime, std::int64_t mtime) {
        SetFileTimes(path, FileTimeFromUnix(atime, 0), FileTimeFromUnix(mtime, 0));
    }

    static struct stat Stat(const std::string& path) {
        struct stat info {};
        // lstat describes a link itself rather than its target; EXPECT lets the test go on with a
        // zeroed record on failure.
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info;
    }

    ArchiveWriteResult Encode(bool carrier, int standard, const std::string& name) {
        // Reading an input moves its access time: every encode starts from the times it was given.
        for (const auto& [path, mtime] : inputTimes_)
            if (IsRegularFile(path)) SetTimes(path, mtime - 1000, mtime);
        // A local copy goes to the writer, so the caller's name stays as given.
        std::string outName = name;
        // Standard 1 selects the Normal writer; any other value selects the Strong one.
        if (carrier)
            return standard == 1 ? WriteCarrierNormal(st, ui, aui, outName, ArchiveHost::FileSelectionList)
                                 : WriteCarrierStrong(st, ui, aui, outName, ArchiveHost::FileSelectionList);
        return standard == 1 ? WriteRegularNormal(st, ui, aui, outName, ArchiveHost::FileSelectionList)
                             : WriteRegularStrong(st, ui, aui, outName, ArchiveHost::FileSelectionList);
    }

    DecodeOutcome Decode(const std::string& archiveName, std::string outFolder = "") {
        // An empty folder argument means the fixture's out folder.
        if (outFolder.empty()) outFolder = out;
        const DecodeRequest request{arch, outFolder, archiveName, ArchiveHost::FileSelectionList};
        return DecodeArchive(st, ui, aui, request);
    }

    std::vector<std::string> InfoBoxes() const { return ui.infoBoxes; }

    std::string in, arch, out;
    ScriptedArchiveUi aui;

  private:
    // Path of each input mapped to its modification time.
    std::map<std::string, std::int64_t> inputTimes_;
};

}  // namespace dorvane::testing
