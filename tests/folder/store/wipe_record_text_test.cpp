// The wipe record's bytes: a start of any later version reads what this one wrote, so its lines
// never change shape, whatever builds them.

#include <gtest/gtest.h>

#include "core/State.h"
#include "folder/store/WipeRecord.h"
#include "support/TempHome.h"

namespace dorvane::testing {
namespace {

// Each text field is written as "=" and its bytes in hex, two digits a byte: "(ab)" becomes
// =28616229.
TEST(WipeRecordText, KeepsItsLinesByteForByte) {
    TempHome home;
    State st;
    st.Paths.WinDir = home.Dir();
    WipeRecord r;
    r.base = "(ab)";
    r.standard = 1;
    r.root = "/d/Docs";
    // The newline in this path is written as 0a inside the hex, so it cannot split the record's
    // work line.
    r.work = "/d/.dorvane-wipe\n1";
    r.device = 2049;
    r.inode = 12;
    r.birth = {1700000000, 5};
    // The drive line leaves out the first value, 7, and writes 0xEF53 in decimal as 61267.
    r.drive = DriveIdentity{7, 2, {1600000000, 9}, 0xEF53, 77, "0a1b"};
    // Here an empty time is written as "0 0", while the dir and file lines below drop an empty
    // time altogether.
    r.data = ClosedDataFile{"/l/(ab).dat", 4096, 33, {}, std::string("\x01\xfe", 2)};
    // The top directory's empty relative name is written as a bare "=".
    r.dirs = {{"", 12, {1700000000, 5}}, {"sub", 13, {}}};
    // A negative second, -1, keeps its sign; the second file's empty second time is left off its
    // line.
    r.files = {{"a.txt", 2049, 14, 5, {1700000001, 123456789}, {1700000000, 0}},
               {"sub/\xe9 b", 2049, 15, 0, {-1, 0}, {}}};
    WriteWipeRecord(st, r);
    EXPECT_EQ(TempHome::ReadFile(WipeRecordPath(st)),
              "Dorvane wipe record 1\n"
              "base =28616229\n"
              "standard 1\n"
              "root =2f642f446f6373 2049 12 1700000000 5\n"
              "work =2f642f2e646f7276616e652d776970650a31\n"
              "drive 2 1600000000 9 61267 77 =30613162\n"
              "data =2f6c2f286162292e646174 4096 33 0 0 =01fe\n"
              "dir = 12 1700000000 5\n"
              "dir =737562 13\n"
              "file =612e747874 2049 14 5 1700000001 123456789 1700000000 0\n"
              "file =7375622fe92062 2049 15 0 -1 0\n"
              "end\n");
}

}  // namespace
}  // namespace dorvane::testing
