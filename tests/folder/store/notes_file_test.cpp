// The notes of opened folders and stored trees share one file shape: a kind line, then a base and
// its note as length-prefixed fields, in the order of the bases.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "../../core/CoreFixture.h"
#include "core/StateParts.h"
#include "core/state/Paths.h"
#include "folder/store/NotesFile.h"
#include "folder/store/OpenedFolder.h"
#include "folder/store/StoredTree.h"
#include "platform/RuntimeError.h"

namespace dorvane {
namespace {

using NotesFileTest = testing::CoreTest;

TEST_F(NotesFileTest, NotesKeepTheirBytesAndGoWithTheLastNote) {
    const std::string folder = PathsOf(st).WinDir;
    const NotesKind kind{"Dorvane.test", "DORVANE TEST NOTES 1", 1 << 10};
    const std::string path = folder + "/Dorvane.test";
    WriteNotes(folder, kind, {{"(b)", "two words"}, {"(a)", ""}});
    EXPECT_EQ(Read(path), "DORVANE TEST NOTES 1\n3:(a)\n0:\n3:(b)\n9:two words\n");
    EXPECT_EQ(ReadNotes(folder, kind, NotesRead::ForLook),
              (std::map<std::string, std::string>{{"(a)", ""}, {"(b)", "two words"}}));

    // A file of another kind, or cut short in a field, notes only its whole pairs.
    Write(path, "DORVANE TEST NOTES 1\n3:(a)\n1:x\n3:(b)\n9:two");
    EXPECT_EQ(ReadNotes(folder, kind, NotesRead::ForChange),
              (std::map<std::string, std::string>{{"(a)", "x"}}));
    Write(path, "DORVANE OTHER NOTES 1\n3:(a)\n1:x\n");
    EXPECT_TRUE(ReadNotes(folder, kind, NotesRead::ForChange).empty());

    // One that is not ours notes nothing; one that cannot be read throws only for a change.
    Write(path, "DORVANE TEST NOTES 1\n3:(a)\n1:x\n");
    ::chmod(path.c_str(), 0666);
    EXPECT_TRUE(ReadNotes(folder, kind, NotesRead::ForChange).empty());
    ::chmod(path.c_str(), 0600);
    if (::geteuid() != 0) {
        ::chmod(path.c_str(), 0);
        EXPECT_TRUE(ReadNotes(folder, kind, NotesRead::ForLook).empty());
        EXPECT_THROW(ReadNotes(folder, kind, NotesRead::ForChange), RuntimeError);
        ::chmod(path.c_str(), 0600);
    }

    WriteNotes(folder, kind, {});
    EXPECT_FALSE(PathExists(path));
    WriteNotes(folder, kind, {});
}

TEST_F(NotesFileTest, OpenedFoldersAndStoredTreesAreNotedUnderTheirOwnKinds) {
    const std::string docs = Folder("Docs");
    NoteFolderOpened(st, "(abcdefgh)", docs);
    const std::string opened = Read(PathsOf(st).WinDir + "/Dorvane.opened");
    EXPECT_EQ(opened.substr(0, 39), "DORVANE OPENED FOLDERS 1\n10:(abcdefgh)\n");

    const std::string data = PathsOf(st).WinDir + "/data.dat";
    Write(data, "stored");
    NoteTreeStored(st, "(abcdefgh)", data, FolderTree{});
    const std::string stored = Read(PathsOf(st).WinDir + "/Dorvane.stored");
    EXPECT_EQ(stored.substr(0, 37), "DORVANE STORED TREES 1\n10:(abcdefgh)\n");
    EXPECT_TRUE(IsTreeStoredIn(st, "(abcdefgh)", data, FolderTree{}));

    ForgetFolderOpened(st, "(abcdefgh)");
    ForgetTreeStored(st, "(abcdefgh)");
    EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.opened"));
    EXPECT_FALSE(PathExists(PathsOf(st).WinDir + "/Dorvane.stored"));
}

}  // namespace
}  // namespace dorvane
