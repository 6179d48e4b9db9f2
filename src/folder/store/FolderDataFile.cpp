/*
 * Reads and writes the data file of a closed folder. ReadFolderFileLayout finds the coded name and
 * the trailer by position alone. EncodingByTrailer then picks the body's encoding by matching the
 * trailer against the password's verifiers. FolderBodyReader builds the matching block or
 * compressed reader, with a stream parser over the bytes between name and trailer. Writing runs
 * the same order: the coded name, the body from a FolderStreamSource, then the verifier and its
 * one-byte length. HasReadableFolderName checks only the head, for callers whose full layout read
 * failed.
 */
#include "folder/store/FolderDataFile.h"

#include "core/StateParts.h"
#include "core/state/FolderState.h"
#include "core/state/Look.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "crypto/DecodeFolderName.h"
#include "fileenc/ArchiveFormat.h"
#include "folder/store/CodedName.h"
#include "folder/store/FolderFileErrors.h"
#include "platform/RuntimeError.h"

namespace dorvane {

FolderFileLayout ReadFolderFileLayout(CipherState& cipher, const FileHandle& in) {
    FolderFileLayout layout;
    layout.length = in.Size();
    if (layout.length < 3) throw DamagedFolderFile("file too short");
    const std::string start = in.ReadAt(0, 2);
    // The second byte is the name length L, and the coded name fills bytes 0 to L, so it is L + 1
    // bytes long. Example: a value of 10 gives an 11-byte coded name and a body starting at offset
    // 11.
    const auto nameLength = static_cast<unsigned char>(start[1]);
    if (layout.length < nameLength + 1) throw DamagedFolderFile("coded name past the end");
    layout.coded = in.ReadAt(0, nameLength + 1u);
    layout.name = DecodeFolderName(cipher, layout.coded);
    // The decoded name is joined straight onto the drive root, so it must be one safe member with
    // no backslash in it.
    if (!IsSafeMemberName(layout.name) || layout.name.find('\\') != std::string::npos)
        throw DamagedFolderFile("folder name is not one name");
    layout.bodyStart = nameLength + 1;
    // A file that ends right after the name is the empty form. It has no body and no trailer, so
    // bodyEnd equals bodyStart and verifier stays empty.
    if (layout.length == layout.bodyStart) {
        layout.emptyForm = true;
        layout.bodyEnd = layout.bodyStart;
        return layout;
    }
    // The last byte is the verifier length V. Example: a 100-byte file with an 11-byte name and V
    // = 20 gives a body at bytes 11 to 78, the verifier at 79 to 98 and V at byte 99.
    const auto verifierLength = static_cast<unsigned char>(in.ReadAt(layout.length - 1, 1)[0]);
    // A zero V, or a verifier reaching back into the name, is refused. A body of zero bytes still
    // passes.
    if (verifierLength == 0 || layout.length - 1 - verifierLength < layout.bodyStart)
        throw DamagedFolderFile("trailer does not fit");
    layout.bodyEnd = layout.length - 1 - verifierLength;
    layout.verifier = in.ReadAt(layout.bodyEnd, verifierLength);
    return layout;
}

std::optional<FolderEncoding> EncodingByTrailer(const FolderFileLayout& layout, const PasswordKeySet& keys) {
    // The empty form has no trailer, so it matches neither verifier.
    if (layout.emptyForm) return std::nullopt;
    // An empty verifier in the key set never matches. Normal is tried first, so a trailer equal to
    // both verifiers reads as Compressed.
    if (!keys.NormalVerifier.empty() && layout.verifier == keys.NormalVerifier.view())
        return FolderEncoding::Compressed;
    if (!keys.StrongVerifier.empty() && layout.verifier == keys.StrongVerifier.view())
        return FolderEncoding::Block;
    return std::nullopt;
}

FolderEncoding EncodingForSize(std::int64_t totalBytes) {
    return FolderSizeKB(totalBytes) >= BlockEncodingFromKB ? FolderEncoding::Block
                                                           : FolderEncoding::Compressed;
}

namespace {

// The length must fit the single trailer byte, 1 to 255. ReadFolderFileLayout likewise refuses 0.
void AppendTrailer(FileHandle& out, const SecretBytes& verifier) {
    if (verifier.empty() || verifier.size() > 255) throw RuntimeError(ErrInvalidCall, "bad verifier length");
    SecretBytes trailer(verifier);
    trailer.push_back(static_cast<char>(verifier.size()));
    out.Append(trailer.view());
}

}  // namespace

FolderEncoding WriteFolderFile(State& st, Ui& ui, FileHandle& out, FolderTree& tree,
                               FolderProgress& progress) {
    // The encoding comes from the whole tree's size before any byte is written, and is returned so
    // the caller knows which verifier closes the file.
    const FolderEncoding encoding = EncodingForSize(tree.totalBytes);
    WriteFolderFile(st, ui, out, tree, progress, encoding);
    return encoding;
}

void WriteFolderFile(State& st, Ui& ui, FileHandle& out, FolderTree& tree, FolderProgress& progress,
                     FolderEncoding encoding) {
    // out is expected empty, so the coded name lands at offset 0, where ReadFolderFileLayout reads
    // it.
    out.Append(CodeDirName(tree.name));
    const std::int64_t chunk = FolderOf(st).FolderChunkSize;
    FolderStreamSource source(tree, encoding, chunk);
    // The compressed body uses neither the buffer size nor progress. The Normal verifier after it
    // is the only mark of its encoding.
    if (encoding == FolderEncoding::Compressed) {
        WriteCompressedBody(ui, out, source, KeysOf(st).NormalKey);
        AppendTrailer(out, KeysOf(st).NormalVerifier);
        return;
    }
    const auto size = static_cast<std::size_t>(FolderOf(st).FolderBufferSize);
    // Checked after the name is already appended, so a throw here leaves a partial file in out.
    if (chunk >= FolderOf(st).FolderBufferSize)
        throw RuntimeError(ErrInvalidCall, "chunk size not below the buffer size");
    // Progress restarts at zero against the tree's total KB, for the block writer to advance.
    progress.ProgressTotalKB = FolderSizeKB(tree.totalBytes);
    progress.ProgressDoneKB = 0;
    progress.ProgressDoneBytes = 0;
    BlockWriter writer(ui, out, KeysOf(st).StrongKey, size, progress);
    std::string element;
    while (source.Next(element)) writer.Append(element);
    // The trailer is appended only after Flush, so it follows whatever the writer still held.
    writer.Flush();
    AppendTrailer(out, KeysOf(st).StrongVerifier);
}

// This is the empty form: no body and no trailer. It is recognised on reading by a file length
// equal to the coded name's.
void WriteEmptyFolderFile(FileHandle& out, std::string_view name) {
    out.Append(CodeDirName(name));
}

FolderBodyReader::FolderBodyReader(State& st, Ui& ui, const FileHandle& in, const FolderFileLayout& layout,
                                   FolderEncoding encoding, FolderProgress& progress) {
    if (layout.emptyForm) throw RuntimeError(ErrInvalidCall, "the empty form has no body");
    StreamTaker* taker = nullptr;
    if (encoding == FolderEncoding::Block) {
        block_ =
            std::make_unique<BlockReader>(ui, in, layout.bodyStart, layout.bodyEnd, KeysOf(st).StrongKey,
                                          static_cast<std::size_t>(FolderOf(st).FolderBufferSize), progress);
        // The block reader is refilled before the parser exists, because ReadHead below reads from
        // it at once.
        block_->Refill();
        taker = block_.get();
    } else {
        compressed_ = std::make_unique<CompressedBodyReader>(ui, in, layout.bodyStart, layout.bodyEnd,
                                                             KeysOf(st).NormalKey);
        taker = compressed_.get();
    }
    parser_ = std::make_unique<FolderStreamParser>(*taker, encoding, FolderOf(st).FolderChunkSize,
                                                   layout.name, SettingsOf(st).PrivateFolderDrive,
                                                   LookOf(st).MaxFolderDirs, LookOf(st).MaxFolderFiles);
    parser_->ReadHead();
}

// Only one of the two readers is ever made, so only that one is finished.
void FolderBodyReader::Finish() const {
    if (block_) block_->Finish();
    if (compressed_) compressed_->Finish();
}

// Refuses an empty name, "." and "..", and any name holding a slash or NUL, so the name stays one
// component under the drive root.
bool IsOneComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Mirrors the head part of ReadFolderFileLayout without the trailer. It returns false rather than
// throwing on a short file, a length past the end, or a RuntimeError from decoding.
bool HasReadableFolderName(CipherState& cipher, const FileHandle& in) {
    const std::int64_t size = in.Size();
    if (size < 3) return false;
    const std::size_t coded = static_cast<unsigned char>(in.ReadAt(1, 1).at(0)) + 1u;
    if (static_cast<std::int64_t>(coded) > size) return false;
    try {
        return IsOneComponent(DecodeFolderName(cipher, in.ReadAt(0, coded)));
    } catch (const RuntimeError&) {
        return false;
    }
}

}  // namespace dorvane
