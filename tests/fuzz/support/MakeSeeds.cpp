// Writes the seeds of every fuzz target with the engine's own writers: small files each reader
// accepts (and so reaches its deepest paths from), plus a few it must refuse. Run through
// tests/fuzz/make-seeds.sh; the seeds live in the repository beside their targets.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/Packing.h"
#include "core/State.h"
#include "crypto/ByteCipher.h"
#include "crypto/Huffman.h"
#include "crypto/Lzw.h"
#include "crypto/Scramble.h"
#include "crypto/TextEncryption.h"
#include "fileenc/ArchiveProbe.h"
#include "fileenc/ArchiveWriter.h"
#include "folder/backup/BackupSet.h"
#include "folder/manager/ManagerFile.h"
#include "folder/store/FolderDataFile.h"
#include "folder/store/FolderOpen.h"
#include "folder/store/FolderScan.h"
#include "passwords/KeyMaterial.h"
#include "passwords/MemoFile.h"
#include "shell/SettingsFile.h"
#include "support/FolderUis.h"
#include "support/FuzzKeys.h"
#include "support/FuzzSupport.h"
#include "support/ScriptedArchiveUi.h"
#include "support/ScriptedUi.h"

namespace dorvane::fuzz {

// The seed writer checks nothing per input. CheckOne is declared for every program using the fuzz
// support, so it is defined empty here.
void CheckOne(std::string_view) {}

namespace {

// main sets this from its argument before any Seed call.
std::string seedRoot;

// Seeds go to <root>/<target>/seeds. Only the last folder is made, so <root>/<target> must already
// exist. An existing seeds folder is fine.
void Seed(const std::string& target, const std::string& name, std::string_view bytes) {
    const std::string dir = seedRoot + "/" + target + "/seeds";
    ::mkdir(dir.c_str(), 0755);
    WriteFile(dir + "/" + name, bytes);
}

// Text with repeats and variety, the same on every machine.
std::string SampleText(std::size_t size, unsigned seed) {
    static const char* const words[] = {"folder ", "the ",     "key ",  "data\r\n",
                                        "memo ",   "\x01\xFE", "1998 ", "wipe "};
    std::string out;
    unsigned x = seed;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        out += words[(x >> 16) % 8];
        if ((x >> 8) % 5 == 0) out.push_back(static_cast<char>(x >> 24));
    }
    out.resize(size);
    return out;
}

void CoderSeeds() {
    // Four texts of 1, 300, 3000 and 9000 bytes give both tiny and long inputs.
    const std::string texts[] = {"a", SampleText(300, 1), SampleText(3000, 2), SampleText(9000, 3)};
    int n = 0;
    for (const std::string& text : texts) {
        const std::string id = std::to_string(++n);
        // Each lzw seed leads with one byte. It is 1 before a whole compressed stream, and 0
        // before only its first 40*n bytes, which is 40, 80, 120 and 160 for texts 1 to 4.
        std::string last = "\x01";
        last += LzwCompress(text);
        Seed("lzw", "last-" + id, last);
        Seed("lzw", "earlier-" + id, std::string(1, '\0') + LzwCompress(text).substr(0, 40 * n));
        Seed("huffman", "coded-" + id, HuffmanEncode(text));
    }
    // A short text of nine distinct bytes, each used once, is one more Huffman case beside the
    // sampled texts.
    Seed("huffman", "stored", HuffmanEncode("\x01\x02\x03\x04\x05\x06\x07\x08\x09"));
}

void TextSeeds(const State& st) {
    for (int mode = 1; mode <= 3; ++mode) {
        const std::string password = "pass" + std::to_string(mode);
        // The first byte gives the mode (byte % 3 + 1) and the password's length (byte / 3 % 40 + 1).
        const char head = static_cast<char>((mode - 1) + 3 * (static_cast<int>(password.size()) - 1));
        // The seed is laid out as the text target parses it: the head byte, the password, then the
        // cipher text of a 100-byte sample.
        Seed("text", "mode-" + std::to_string(mode),
             std::string(1, head) + password + EncryptText(st.Cipher, SampleText(100, mode), password, mode));
    }
}

void SettingsSeeds(const State& prepared) {
    // This works on a copy, so the prepared state passed to later seed writers stays as it was.
    State st = prepared;
    st.Settings.LogFileOn = true;
    st.Settings.PrivateFolderDrive = "/media/usb/";
    st.Settings.PrivateFolderLocation = "/home/someone/.local/share/dorvane";
    Seed("settings", "current", BuildSettingsFile(st));
    st.Paths.ComputerKey = "anotherhost";
    // These are the same settings under a computer key other than the prepared "fuzzhost".
    Seed("settings", "another-computer", BuildSettingsFile(st));
    // This is a hand-written file in the plain-text form, with CRLF-separated lines, for the
    // reader's older path.
    Seed("settings", "text-form", "2\r\n1\r\n0\r\nC\r\n1\r\n167\r\n187\r\n184\r\n");
}

void MemoSeeds(State& st) {
    // The key comes from the same MemoPassword the memo target reads under.
    const SecretBytes key = MemoKeyPrefix(MemoPassword);
    Seed("memo", "created", MemoCreatedBytes(st, key));
    MemoRecords records;
    records.MemoPasswords[0] = "pw0";
    records.MemoDescriptions[0] = "bank";
    records.MemoAccounts[0] = "12-34";
    // Slot 0 is filled in full, slot 5 has only a description, and slot 63 has a 256-byte
    // password. This gives the seed full, partial and long slots among the empty ones.
    records.MemoPasswords[63] = std::string(256, 'z');
    records.MemoDescriptions[5] = "only a description";
    Seed("memo", "saved", MemoSavedBytes(st, key, records));
    const std::string path = st.Paths.WinDir + "/seed.mem";
    WriteFile(path, MemoSavedBytes(st, key, records));
    // The saved seed must read back as Ok under the same key, or the run fails.
    if (ReadMemoFile(st, path, key).Status != MemoReadStatus::Ok) Fail("the memo seed does not read");
}

void ManagerSeeds(const State& st) {
    Seed("manager", "created", ManagerCreatedBytes(st, ManagerGlobal));
    ManagerSlots rows;
    // Only slots 0 and 7 are filled. Slot 0's file base equals FolderBase.
    rows.ManagerFileBases[0] = "(abcdefgh)";
    rows.ManagerPasswords[0] = "Folder#Pass9";
    rows.ManagerFolderNames[0] = "Letters";
    rows.ManagerFileBases[7] = "(zyxwvuts)";
    rows.ManagerPasswords[7] = "Other-pw-42";
    rows.ManagerFolderNames[7] = "Docs";
    Seed("manager", "saved", ManagerSavedBytes(st, ManagerGlobal, rows));
    // The older form, which only a reader of ours still meets: no header, the global password
    // scrambled three times, every field added to it and scrambled twice.
    const CipherState& c = st.Cipher;
    // The verifier is the global password scrambled three times.
    const std::string verifier = ScrambleText(c, ScrambleText(c, ScrambleText(c, ManagerGlobal, 3), 3), 3);
    // Each value is written as a four-byte length from LongToStr4 followed by its bytes. An empty
    // slot is just a zero length. A filled slot has its three fields in turn.
    std::string older = LongToStr4(static_cast<std::int32_t>(verifier.size())) + verifier;
    for (int i = 0; i < ManagerSlots::Count; ++i) {
        if (rows.ManagerFileBases[i].empty()) {
            older += LongToStr4(0);
            continue;
        }
        for (const std::string_view field :
             {std::string_view(rows.ManagerFileBases[i]), rows.ManagerPasswords[i].view(),
              std::string_view(rows.ManagerFolderNames[i])}) {
            const std::string e =
                ScrambleText(c, ScrambleText(c, ByteAddEncrypt(c, field, ManagerGlobal, 3), 3), 3);
            older += LongToStr4(static_cast<std::int32_t>(e.size())) + e;
        }
    }
    Seed("manager", "older-form", older);
    const std::string path = st.Paths.WinDir + "/seed.pwa";
    // ReadManagerFile is given a copy, reader, and not st itself, which is a const reference here.
    State reader = st;
    // The same path is reused. The current form must read as Ok, and the older form as
    // OkOlderForm.
    WriteFile(path, ManagerSavedBytes(st, ManagerGlobal, rows));
    if (ReadManagerFile(reader, path, ManagerGlobal).Status != ManagerReadStatus::Ok)
        Fail("the manager seed does not read");
    WriteFile(path, older);
    if (ReadManagerFile(reader, path, ManagerGlobal).Status != ManagerReadStatus::OkOlderForm)
        Fail("the older manager seed does not read");
}

void LogSeeds() {
    // The lines cover CRLF, a lone LF, an empty line, a lone CR and a last line with no ending.
    Seed("folder_log", "lines",
         "03-07-2005  14:05:09  OPEN\r\n03-07-2005  14:06:00  CLOSE\r\n\nlast line\rwithout end");
    Seed("folder_log", "empty-lines", "\r\n\r\n\n\r");
}

void ArchiveSeeds(const State& prepared) {
    // The scratch is emptied first. Inputs are taken from in/, and every archive is written into
    // arch/.
    Scratch& scratch = Scratch::Get();
    scratch.Clean();
    State st = prepared;
    SetArchiveKeys(st);
    testing::ScriptedUi ui;
    testing::ScriptedArchiveUi aui;  // no answers: Cancel
    const std::string in = scratch.Dir("in");
    const std::string arch = scratch.Dir("arch");
    WriteFile(in + "/note.txt", SampleText(700, 4));
    WriteFile(in + "/empty", "");
    WriteFile(in + "/b.bin", SampleText(200, 5));
    st.Dialog.WorkFolder = in + "/";
    st.Dialog.DialogFolder = arch + "/";
    // Entry 0 stays empty and the count is 3, so the three names sit at 1 to 3.
    st.Lists.SelectedFiles = {"", "note.txt", "empty", "b.bin"};
    st.Lists.SelectedFileCount = 3;
    // Standard 1 uses the normal writers and 2 the strong ones. Each standard writes a regular
    // archive and one carried inside a file that has its own bytes.
    for (int standard = 1; standard <= 2; ++standard) {
        std::string name = "regular" + std::to_string(standard);
        const ArchiveWriteResult regular =
            standard == 1 ? WriteRegularNormal(st, ui, aui, name, ArchiveHost::FileSelectionList)
                          : WriteRegularStrong(st, ui, aui, name, ArchiveHost::FileSelectionList);
        const std::string carrier = "carrier" + std::to_string(standard);
        WriteFile(arch + "/" + carrier, "the carrier's own bytes");
        const ArchiveWriteResult carried =
            standard == 1 ? WriteCarrierNormal(st, ui, aui, carrier, ArchiveHost::FileSelectionList)
                          : WriteCarrierStrong(st, ui, aui, carrier, ArchiveHost::FileSelectionList);
        if (regular != ArchiveWriteResult::Written || carried != ArchiveWriteResult::Written)
            Fail("an archive seed was not written");
    }
    // Every name left in arch must probe as an archive before it becomes a seed under that name.
    for (const std::string& name : NamesIn(arch)) {
        if (ProbeArchiveFile(st, arch + "/" + name).Standard == StandardNone)
            Fail("an archive seed is no archive");
        Seed("archive", name, ReadFile(arch + "/" + name));
    }
}

// Any earlier data.dat is unlinked first, so the CreateExclusive open has its name free. The
// written file is returned as bytes.
std::string FolderFile(State& st, testing::ScriptedUi& ui, FolderTree& tree, FolderEncoding encoding) {
    const std::string path = Scratch::Get().Root() + "/data.dat";
    ::unlink(path.c_str());
    FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
    FolderProgress progress;
    WriteFolderFile(st, ui, out, tree, progress, encoding);
    out.Close();
    return ReadFile(path);
}

void FolderSeeds(const State& prepared) {
    Scratch& scratch = Scratch::Get();
    scratch.Clean();
    State st = prepared;
    SetFolderKeys(st);
    // These are the same small block sizes the folder targets read with, so block seeds stay
    // small.
    UseSmallFolderBlocks(st);
    testing::ScriptedUi ui;
    const std::string drive = scratch.Dir("drive") + "/";
    scratch.Dir("drive/Docs");
    scratch.Dir("drive/Docs/sub");
    scratch.Dir("drive/Docs/sub/empty");
    WriteFile(drive + "Docs/a.txt", "alpha");
    WriteFile(drive + "Docs/sub/Note.TXT", SampleText(900, 6));
    WriteFile(drive + "Docs/zero", "");
    ::chmod((drive + "Docs/a.txt").c_str(), 0400);
    FolderTree tree = ScanFolderTree(st, ui, drive, "Docs", ScanMode::Closing);
    const std::string compressed = FolderFile(st, ui, tree, FolderEncoding::Compressed);
    const std::string block = FolderFile(st, ui, tree, FolderEncoding::Block);
    const std::string path = scratch.Root() + "/empty.dat";
    FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
    // This is the data-file form for a Docs folder with nothing in it.
    WriteEmptyFolderFile(out, "Docs");
    out.Close();
    const std::string empty = ReadFile(path);
    // Both folder targets get the same three seeds.
    for (const char* target : {"folder_open", "folder_list"}) {
        Seed(target, "compressed", compressed);
        Seed(target, "block", block);
        Seed(target, "empty-form", empty);
    }
    // The data files open: the seeds reach the deepest paths of the reader.
    for (const std::string* data : {&compressed, &block}) {
        scratch.Clean();
        State opener = st;
        opener.Settings.PrivateFolderDrive = scratch.Dir("drive") + "/";
        WriteFile(opener.Settings.PrivateFolderLocation + "/" + std::string(FolderBase) + ".dat", *data);
        QuietFolderUi fui(ui);
        OpenFolderFromDataFile(opener, ui, fui);
        if (opener.Process.OpenFolderFileBase != FolderBase) Fail("a data file seed does not open");
    }
    // The compressed data file is followed by a four-byte count of 1 or 2.
    Seed("floppy_restore", "one-disk", compressed + LongToStr4(1));
    Seed("floppy_restore", "count-two", compressed + LongToStr4(2));
}

}  // namespace

}  // namespace dorvane::fuzz

int main(int argc, char** argv) {
    using namespace dorvane::fuzz;
    // There must be exactly one argument, the tests/fuzz folder. Otherwise the program exits with
    // 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <tests/fuzz folder>\n");
        return 2;
    }
    seedRoot = argv[1];
    // One prepared state is shared by every writer. Most writers copy it; MemoSeeds takes it
    // mutable.
    dorvane::State st = PreparedState();
    CoderSeeds();
    TextSeeds(st);
    SettingsSeeds(st);
    MemoSeeds(st);
    ManagerSeeds(st);
    LogSeeds();
    // The archive and folder writers run after the others, and each empties the scratch before it
    // starts.
    ArchiveSeeds(st);
    FolderSeeds(st);
    return 0;
}
