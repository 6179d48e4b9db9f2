/*
 * These tests exercise the platform filesystem layer inside a temporary home. They cover path
 * queries that never follow symlinks, renames that never replace, atomic file replacement,
 * FileHandle open modes, positioned I/O, directory listing and unlinking. Failures surface as
 * thrown RuntimeError values, which ErrorNumberOf turns into numbers so a table of cases can
 * compare them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::TempHome;

// Returns the Number() of a RuntimeError thrown by action, or 0 when action returns normally.
// Tests therefore read 0 as success and an Err constant as a specific refusal. Any other exception
// type escapes this function.
long ErrorNumberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const RuntimeError& error) {
        return error.Number();
    }
    return 0;
}

// Uses lstat, so a symlink's own mode is read rather than its target's. The mask 07777 keeps only
// permission, setuid, setgid and sticky bits, so 0600 compares directly.
mode_t ModeOf(const std::string& path) {
    struct stat info;
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Names keep the order ListDirectory returns, so comparing against a vector also checks sorting.
std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : ListDirectory(dir)) names.push_back(entry.name);
    return names;
}

// Every symlink counts as existing but never as regular or directory, including one to a directory
// and a dangling one, which is how lstat reports them.
TEST(FileSystem, PathChecksNeverFollowSymlinks) {
    TempHome home;
    TempHome::WriteFile(home.Path("file"), "abc");
    ASSERT_EQ(::mkdir(home.Path("dir").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("file", home.Path("to-file").c_str()), 0);
    ASSERT_EQ(::symlink("dir", home.Path("to-dir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", home.Path("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(home.Path("fifo").c_str(), 0600), 0);

    struct Case {
        const char* name;
        bool exists, regular, directory, symlink;
    };
    // Worked rows: "to-dir" points at a directory yet gives IsDirectory false and IsSymlink true.
    // "fifo" exists but is none of regular, directory or link.
    const Case cases[] = {
        {"file", true, true, false, false},      {"dir", true, false, true, false},
        {"to-file", true, false, false, true},   {"to-dir", true, false, false, true},
        {"dangling", true, false, false, true},  {"fifo", true, false, false, false},
        {"missing", false, false, false, false},
    };
    for (const Case& c : cases) {
        const std::string path = home.Path(c.name);
        EXPECT_EQ(PathExists(path), c.exists) << c.name;
        EXPECT_EQ(IsRegularFile(path), c.regular) << c.name;
        EXPECT_EQ(IsDirectory(path), c.directory) << c.name;
        EXPECT_EQ(IsSymlink(path), c.symlink) << c.name;
    }

    // FileLength accepts only a regular file reached without following a link. "abc" gives 3,
    // while a symlink to that same file is refused with ErrPathFileAccess.
    EXPECT_EQ(FileLength(home.Path("file")), 3);
    EXPECT_EQ(ErrorNumberOf([&] { FileLength(home.Path("to-file")); }), ErrPathFileAccess);
    EXPECT_EQ(ErrorNumberOf([&] { FileLength(home.Path("missing")); }), ErrFileNotFound);
}

TEST(FileSystem, RenameNoReplaceMovesButNeverReplaces) {
    TempHome home;
    TempHome::WriteFile(home.Path("a"), "first");
    TempHome::WriteFile(home.Path("b"), "second");

    // A refused rename must leave both names with their old contents, which the two reads confirm.
    EXPECT_EQ(ErrorNumberOf([&] { RenameNoReplace(home.Path("a"), home.Path("b")); }), ErrFileAlreadyExists);
    EXPECT_EQ(TempHome::ReadFile(home.Path("a")), "first");
    EXPECT_EQ(TempHome::ReadFile(home.Path("b")), "second");

    // A dangling symlink is an existing name too.
    ASSERT_EQ(::symlink("nowhere", home.Path("link").c_str()), 0);
    EXPECT_EQ(ErrorNumberOf([&] { RenameNoReplace(home.Path("a"), home.Path("link")); }),
              ErrFileAlreadyExists);

    // Success removes the source name and the target holds its bytes. Moving the now-missing
    // source again reports ErrFileNotFound.
    RenameNoReplace(home.Path("a"), home.Path("c"));
    EXPECT_FALSE(PathExists(home.Path("a")));
    EXPECT_EQ(TempHome::ReadFile(home.Path("c")), "first");

    EXPECT_EQ(ErrorNumberOf([&] { RenameNoReplace(home.Path("a"), home.Path("d")); }), ErrFileNotFound);
}

TEST(FileSystem, LinkFallbackMovesButNeverReplaces) {
    TempHome home;
    TempHome::WriteFile(home.Path("a"), "first");
    TempHome::WriteFile(home.Path("b"), "second");

    // The link-based variant must give the same no-replace verdict as RenameNoReplace.
    EXPECT_EQ(ErrorNumberOf([&] { RenameNoReplaceByLink(home.Path("a"), home.Path("b")); }),
              ErrFileAlreadyExists);
    EXPECT_EQ(TempHome::ReadFile(home.Path("a")), "first");
    EXPECT_EQ(TempHome::ReadFile(home.Path("b")), "second");

    RenameNoReplaceByLink(home.Path("a"), home.Path("c"));
    EXPECT_FALSE(PathExists(home.Path("a")));
    EXPECT_EQ(TempHome::ReadFile(home.Path("c")), "first");
    // A link count of exactly 1 shows the source name was removed after linking, not left behind
    // as a second name.
    struct stat info;
    ASSERT_EQ(::lstat(home.Path("c").c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u);

    // A symlink moves as itself, its target untouched.
    ASSERT_EQ(::symlink("c", home.Path("link").c_str()), 0);
    RenameNoReplaceByLink(home.Path("link"), home.Path("moved-link"));
    EXPECT_TRUE(IsSymlink(home.Path("moved-link")));
    EXPECT_TRUE(IsRegularFile(home.Path("c")));

    // Directories cannot be linked: refused, nothing moved.
    ASSERT_EQ(::mkdir(home.Path("dir").c_str(), 0700), 0);
    // Only a nonzero number is required here; the exact error for a directory is not pinned.
    EXPECT_NE(ErrorNumberOf([&] { RenameNoReplaceByLink(home.Path("dir"), home.Path("dir2")); }), 0);
    EXPECT_TRUE(IsDirectory(home.Path("dir")));
    EXPECT_FALSE(PathExists(home.Path("dir2")));
}

TEST(FileSystem, ReplaceFileAtomicallyWritesWholeFileAndLeavesNoTemporary) {
    TempHome home;
    ASSERT_EQ(::mkdir(home.Path("d").c_str(), 0700), 0);
    const std::string path = home.Path("d/Dorvane.ini");

    // The content has a NUL at byte 3 and an explicit length of 8, so the write must use the full
    // length. A newly created file gets mode 0600.
    ReplaceFileAtomically(path, std::string("new\0file", 8));
    EXPECT_EQ(TempHome::ReadFile(path), std::string("new\0file", 8));
    EXPECT_EQ(ModeOf(path), 0600u);

    // Just over 3 MB with a changed byte every 997 positions, so a lost or reordered chunk in a
    // split write would fail the comparison.
    std::string big(3'000'001, 'x');
    for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>(i);
    ReplaceFileAtomically(path, big);
    EXPECT_EQ(TempHome::ReadFile(path), big);
    // Empty content must truncate to zero bytes. After three replacements the directory holds only
    // the final name, so no temporary survives success.
    ReplaceFileAtomically(path, "");
    EXPECT_EQ(TempHome::ReadFile(path), "");
    EXPECT_EQ(NamesIn(home.Path("d")), std::vector<std::string>{"Dorvane.ini"});

    // A symlink at the path is replaced itself; the file it pointed to is not written.
    TempHome::WriteFile(home.Path("d/target"), "keep");
    ASSERT_EQ(::symlink("target", home.Path("d/link").c_str()), 0);
    ReplaceFileAtomically(home.Path("d/link"), "mine");
    EXPECT_TRUE(IsRegularFile(home.Path("d/link")));
    EXPECT_EQ(TempHome::ReadFile(home.Path("d/target")), "keep");
}

TEST(FileSystem, ReplaceFileAtomicallyFailureKeepsOldStateAndRemovesTemporary) {
    TempHome home;
    ASSERT_EQ(::mkdir(home.Path("d").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(home.Path("d/occupied").c_str(), 0700), 0);
    TempHome::WriteFile(home.Path("d/occupied/inner"), "x");

    // The final rename fails (a non-empty directory holds the name).
    EXPECT_NE(ErrorNumberOf([&] { ReplaceFileAtomically(home.Path("d/occupied"), "bytes"); }), 0);
    // The failed replacement leaves the directory in place, and the parent lists only "occupied",
    // so the temporary written before the rename was removed.
    EXPECT_TRUE(IsDirectory(home.Path("d/occupied")));
    EXPECT_EQ(NamesIn(home.Path("d")), std::vector<std::string>{"occupied"});

    // A missing parent directory is reported as ErrFileNotFound.
    EXPECT_EQ(ErrorNumberOf([&] { ReplaceFileAtomically(home.Path("missing/file"), "bytes"); }),
              ErrFileNotFound);
}

TEST(FileSystem, OpenForReadingAcceptsRegularFilesOnly) {
    TempHome home;
    TempHome::WriteFile(home.Path("file"), "abc");
    ASSERT_EQ(::mkdir(home.Path("dir").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("file", home.Path("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(home.Path("fifo").c_str(), 0600), 0);

    struct Case {
        const char* name;
        long error;
    };
    const Case cases[] = {
        {"file", 0},
        {"dir", ErrPathFileAccess},
        {"link", ErrPathFileAccess},  // never through a symlink
        {"fifo", ErrPathFileAccess},  // and without blocking on it
        {"missing", ErrFileNotFound},
    };
    // Read and ReadWrite must give the same verdict for every case.
    for (const auto mode : {FileHandle::Mode::Read, FileHandle::Mode::ReadWrite}) {
        for (const Case& c : cases) {
            EXPECT_EQ(ErrorNumberOf([&] { FileHandle::Open(home.Path(c.name), mode); }), c.error) << c.name;
        }
    }
}

TEST(FileSystem, CreateModesNeverFollowLinksOrClobberOtherFiles) {
    TempHome home;
    TempHome::WriteFile(home.Path("target"), "precious");
    ASSERT_EQ(::symlink("target", home.Path("link").c_str()), 0);
    ASSERT_EQ(::symlink("absent", home.Path("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(home.Path("fifo").c_str(), 0600), 0);

    using Mode = FileHandle::Mode;
    // CreateExclusive refuses any existing name, including a dangling symlink. The link's target
    // "absent" must stay uncreated, as checked below.
    EXPECT_EQ(ErrorNumberOf([&] { FileHandle::Open(home.Path("target"), Mode::CreateExclusive); }),
              ErrFileAlreadyExists);
    EXPECT_EQ(ErrorNumberOf([&] { FileHandle::Open(home.Path("dangling"), Mode::CreateExclusive); }),
              ErrFileAlreadyExists);
    // A planted FIFO is refused by the exclusive create itself, before any open could wait on it.
    EXPECT_EQ(ErrorNumberOf([&] { FileHandle::Open(home.Path("fifo"), Mode::CreateExclusive); }),
              ErrFileAlreadyExists);
    EXPECT_FALSE(PathExists(home.Path("absent")));
    // CreateOrTruncate and Append refuse a symlink outright rather than writing through it. The
    // target's content is checked unchanged afterwards.
    for (const auto mode : {Mode::CreateOrTruncate, Mode::Append}) {
        EXPECT_EQ(ErrorNumberOf([&] { FileHandle::Open(home.Path("link"), mode); }), ErrPathFileAccess);
        // Refused without blocking (a write-only open of a FIFO with no reader fails even earlier).
        EXPECT_NE(ErrorNumberOf([&] { FileHandle::Open(home.Path("fifo"), mode); }), 0);
    }
    EXPECT_EQ(TempHome::ReadFile(home.Path("target")), "precious");

    // The new file is 0600 and its descriptor lacks O_NONBLOCK, so later reads and writes on it
    // block normally.
    auto created = FileHandle::Open(home.Path("new"), Mode::CreateExclusive);
    EXPECT_EQ(ModeOf(home.Path("new")), 0600u);
    EXPECT_EQ(::fcntl(created.Fd(), F_GETFL) & O_NONBLOCK, 0);
    created.Append("abc");
    created.Close();
    EXPECT_FALSE(created.IsOpen());

    // Append keeps existing bytes: "abc" then "def" gives "abcdef". CreateOrTruncate on an
    // existing file then empties it.
    FileHandle::Open(home.Path("new"), Mode::Append).Append("def");
    EXPECT_EQ(TempHome::ReadFile(home.Path("new")), "abcdef");
    auto truncated = FileHandle::Open(home.Path("new"), Mode::CreateOrTruncate);
    EXPECT_EQ(truncated.Size(), 0);
}

TEST(FileSystem, PositionedReadsAndWrites) {
    TempHome home;
    auto file = FileHandle::Open(home.Path("f"), FileHandle::Mode::CreateExclusive);
    // Writing 4 bytes at offset 4 of an empty file leaves bytes 0-3 as a hole, and the file
    // becomes 8 bytes long.
    file.WriteAt(4, "tail");
    EXPECT_EQ(file.ReadAt(0, 100), std::string("\0\0\0\0tail", 8));  // a hole reads as zeros
    file.WriteAt(0, "head");
    file.Append("+");  // at the end, wherever the last positioned write was
    EXPECT_EQ(file.ReadAt(0, 100), "headtail+");
    EXPECT_EQ(file.ReadAt(6, 2), "il");
    // Reads starting at or beyond the end return an empty result rather than failing.
    EXPECT_EQ(file.ReadAt(9, 5), "");
    EXPECT_EQ(file.ReadAt(1'000'000, 5), "");

    char buffer[8];
    // The buffer form returns the count actually read. From offset 5 of the 9-byte "headtail+"
    // only 4 bytes remain, so asking for 8 gives 4.
    EXPECT_EQ(file.ReadAt(5, buffer, sizeof buffer), 4u);  // short only at the end
    EXPECT_EQ(std::string(buffer, 4), "ail+");

    // Truncating to 4 keeps "head". A negative offset is rejected with ErrInvalidCall.
    file.Truncate(4);
    EXPECT_EQ(file.Size(), 4);
    EXPECT_EQ(file.ReadAt(0, 10), "head");
    EXPECT_EQ(ErrorNumberOf([&] { file.WriteAt(-1, "x"); }), ErrInvalidCall);
    file.Sync();
    file.SyncData();

    // A moved-from handle owns nothing; the new owner still reads.
    FileHandle other = std::move(file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(other.ReadAt(0, 4), "head");

    // Large writes arrive whole.
    std::string big(5'000'000, '\0');
    // Mixing i*7 with i/251 makes both neighbouring and distant bytes differ. A 5 MB write in one
    // call must therefore read back byte for byte.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    other.WriteAt(0, big);
    EXPECT_EQ(other.ReadAt(0, big.size()), big);
}

TEST(FileSystem, ReadOnlyHandleRefusesWrites) {
    TempHome home;
    TempHome::WriteFile(home.Path("f"), "abc");
    auto file = FileHandle::Open(home.Path("f"), FileHandle::Mode::Read);
    // A write through a Read handle must fail and leave the bytes "abc" unchanged.
    EXPECT_NE(ErrorNumberOf([&] { file.WriteAt(0, "x"); }), 0);
    EXPECT_EQ(TempHome::ReadFile(home.Path("f")), "abc");
}

TEST(FileSystem, ListDirectoryIsSortedBytewiseAndTellsKinds) {
    TempHome home;
    ASSERT_EQ(::mkdir(home.Path("d").c_str(), 0700), 0);
    // The names mix case, a leading dot, a space and bytes of 0x80 and above. The expected order
    // is plain byte comparison: '.' before uppercase, uppercase before lowercase, and high bytes
    // last, so bytes compare as unsigned.
    for (const char* name : {"b", "B", "a", ".hidden", "\xC3\xA9t\xC3\xA9", "a b", "Z", "a.txt"}) {
        TempHome::WriteFile(home.Path("d/") + name, "");
    }
    ASSERT_EQ(::mkdir(home.Path("d/sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("sub", home.Path("d/sublink").c_str()), 0);

    const auto entries = ListDirectory(home.Path("d"));
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "B", "Z", "a", "a b", "a.txt", "b", "sub",
                                               "sublink", "\xC3\xA9t\xC3\xA9"}));
    // Kinds are as lstat reports them: "sublink" points at a directory yet is neither directory
    // nor regular.
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.isDirectory, entry.name == "sub") << entry.name;
        EXPECT_EQ(entry.isRegular, entry.name != "sub" && entry.name != "sublink") << entry.name;
    }
    EXPECT_EQ(ErrorNumberOf([&] { ListDirectory(home.Path("missing")); }), ErrFileNotFound);
}

TEST(FileSystem, UnlinkFileRemovesLinksNotTargetsAndRefusesDirectories) {
    TempHome home;
    TempHome::WriteFile(home.Path("target"), "x");
    ASSERT_EQ(::symlink("target", home.Path("link").c_str()), 0);
    // Unlinking a symlink removes only the link. Directories are refused with a nonzero number,
    // and a missing name gives ErrFileNotFound.
    UnlinkFile(home.Path("link"));
    EXPECT_FALSE(PathExists(home.Path("link")));
    EXPECT_TRUE(IsRegularFile(home.Path("target")));

    ASSERT_EQ(::mkdir(home.Path("dir").c_str(), 0700), 0);
    EXPECT_NE(ErrorNumberOf([&] { UnlinkFile(home.Path("dir")); }), 0);
    EXPECT_TRUE(IsDirectory(home.Path("dir")));
    EXPECT_EQ(ErrorNumberOf([&] { UnlinkFile(home.Path("missing")); }), ErrFileNotFound);
}

}  // namespace
}  // namespace dorvane
