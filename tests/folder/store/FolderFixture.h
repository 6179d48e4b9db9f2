#pragma once
// What the Private Folder storage tests share: a fresh state with a folder key set and the sizes
// start-up sets, a drive root inside the test's home, trees written by hand, and a reader that
// takes a data file back apart into plain values.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../../core/CoreFixture.h"
#include "core/StateParts.h"
#include "core/state/CipherState.h"
#include "core/state/FolderState.h"
#include "core/state/PasswordKeySet.h"
#include "core/state/Settings.h"
#include "folder/store/FolderDataFile.h"
#include "folder/store/FolderTree.h"
#include "platform/Attributes.h"
#include "platform/RuntimeError.h"

namespace dorvane::testing {

// splitmix64: the same bytes on every machine.
inline std::uint64_t NextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

inline std::string RandomBytes(std::size_t size, std::uint64_t seed) {
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(NextRandom(seed));
    return out;
}

struct ReadBackFile {
    int directory = 0;
    std::string storedName;
    std::string path;
    long attributes = 0;
    FileTimes times;
    std::string contents;
};

struct ReadBack {
    std::string name;
    bool emptyForm = false;
    std::optional<FolderEncoding> encoding;
    std::vector<std::string> storedDirs;
    std::vector<std::string> dirs;
    std::int32_t sizeKB = 0;
    std::vector<ReadBackFile> files;
};

class FolderTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        FolderOf(st).FolderChunkSize = 65536;
        FolderOf(st).FolderBufferSize = 262143;
        TypeFolderKeys();
        drive = Folder("drive") + "/";
        SettingsOf(st).PrivateFolderDrive = drive;
    }

    // The keys of the folder password, as the password dialog leaves them. A refused password is
    // forgotten with its keys: an attempt after one types them again.
    void TypeFolderKeys() {
        KeysOf(st).NormalKey = "normal-key-17";
        KeysOf(st).NormalKeyLen = 13;
        KeysOf(st).NormalVerifier = "NV:abc";
        KeysOf(st).StrongKey = std::string_view("Strong\x01\xFEkey-of-thirty-one-chars!", 31);
        KeysOf(st).StrongKeyLen = 31;
        KeysOf(st).StrongVerifier = "SV:0123456789";
    }

    std::string Make(const std::string& relative) {
        const std::string path = drive + relative;
        ::mkdir(path.c_str(), 0700);
        return path;
    }
    std::string Put(const std::string& relative, const std::string& bytes) {
        const std::string path = drive + relative;
        Write(path, bytes);
        return path;
    }

    // A tree of the folder name: dirs and files below the drive, in the order given (each file
    // in the directory it lies in).
    FolderTree HandTree(const std::string& name, const std::vector<std::string>& dirs,
                        const std::vector<std::string>& files) {
        FolderTree tree;
        tree.drive = drive;
        tree.name = name;
        for (const std::string& d : dirs) tree.dirs.push_back(drive + d);
        for (const std::string& f : files) {
            FolderTreeFile file;
            file.path = drive + f;
            const std::string parent = file.path.substr(0, file.path.rfind('/'));
            for (std::size_t d = 0; d < tree.dirs.size(); ++d)
                if (tree.dirs[d] == parent) file.directory = static_cast<int>(d + 1);
            file.size = FileLength(file.path);
            file.attributes = GetFileAttributes(file.path);
            file.times = GetFileTimes(file.path);
            tree.totalBytes += file.size;
            tree.files.push_back(file);
        }
        return tree;
    }

    std::string WriteData(FolderTree& tree, const std::string& fileName = "data.dat") {
        const std::string path = home.Path(fileName);
        FileHandle out = FileHandle::Open(path, FileHandle::Mode::CreateExclusive);
        FolderProgress progress;
        WriteFolderFile(st, ui, out, tree, progress);
        out.Close();
        return path;
    }

    ReadBack ReadData(const std::string& path) {
        ReadBack back;
        const FileHandle in = FileHandle::Open(path, FileHandle::Mode::Read);
        const FolderFileLayout layout = ReadFolderFileLayout(CipherOf(st), in);
        back.name = layout.name;
        back.emptyForm = layout.emptyForm;
        if (layout.emptyForm) return back;
        back.encoding = EncodingByTrailer(layout, KeysOf(st));
        if (!back.encoding) return back;
        FolderProgress progress;
        FolderBodyReader reader(st, ui, in, layout, *back.encoding, progress);
        FolderStreamParser& parser = reader.Parser();
        back.storedDirs = parser.StoredDirs();
        back.dirs = parser.Dirs();
        back.sizeKB = parser.SizeKB();
        StoredFileHead head;
        while (parser.NextFile(head)) {
            ReadBackFile file{head.directory, head.storedName, head.path, head.attributes, head.times, {}};
            std::string_view piece;
            while (parser.NextPiece(piece)) file.contents.append(piece);
            back.files.push_back(std::move(file));
        }
        reader.Finish();
        return back;
    }

    std::string drive;
};

}  // namespace dorvane::testing
