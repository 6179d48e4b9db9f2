/*
 * These tests cover LinkOrCopyFile, the step hook of ReplaceFileAtomically, and SecureRandomText.
 * Each is checked through the files or text it leaves behind in a temporary home.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/RuntimeError.h"
#include "platform/SecureRandom.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::TempHome;

// Reads the inode of the name itself via lstat. It throws std::runtime_error if lstat fails, so a
// missing file fails loudly instead of comparing garbage.
ino_t InodeOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("lstat " + path);
    return info.st_ino;
}

TEST(LinkOrCopyFile, GivesTheFileASecondNameAndNeverReplaces) {
    TempHome home;
    TempHome::WriteFile(home.Path("a"), "bytes of a");
    LinkOrCopyFile(home.Path("a"), home.Path("b"));
    EXPECT_EQ(TempHome::ReadFile(home.Path("b")), "bytes of a");
    // Equal inodes show a hard link was made, not a copy.
    EXPECT_EQ(InodeOf(home.Path("a")), InodeOf(home.Path("b")));

    TempHome::WriteFile(home.Path("c"), "c stays");
    // An existing destination is refused and keeps its bytes. A missing source creates no
    // destination.
    EXPECT_THROW(LinkOrCopyFile(home.Path("a"), home.Path("c")), RuntimeError);
    EXPECT_EQ(TempHome::ReadFile(home.Path("c")), "c stays");
    EXPECT_THROW(LinkOrCopyFile(home.Path("missing"), home.Path("d")), RuntimeError);
    EXPECT_FALSE(PathExists(home.Path("d")));
}

TEST(ReplaceFileAtomically, RunsTheStepBeforeTheRenameAndStopsWhenItFails) {
    TempHome home;
    const std::string path = home.Path("file");
    TempHome::WriteFile(path, "old");
    std::string seenDuringStep;
    // The step runs while the old bytes are still at the path.
    ReplaceFileAtomically(path, "new", [&] { seenDuringStep = TempHome::ReadFile(path); });
    EXPECT_EQ(seenDuringStep, "old");  // the new bytes take the place only after the step
    EXPECT_EQ(TempHome::ReadFile(path), "new");

    // A throwing step aborts the replacement. The old content stays, and the directory holds only
    // "file", so the temporary was removed.
    EXPECT_THROW(ReplaceFileAtomically(path, "newer", [] { throw RuntimeError(ErrDiskFull); }), RuntimeError);
    EXPECT_EQ(TempHome::ReadFile(path), "new");
    std::set<std::string> names;
    for (const DirEntry& e : ListDirectory(home.Dir())) names.insert(e.name);
    EXPECT_EQ(names, std::set<std::string>{"file"});
}

TEST(SecureRandom, TextUsesOnlyTheAlphabet) {
    // With 2000 characters from a two-letter alphabet, both letters are all but certain to appear.
    // An empty alphabet throws.
    const std::string text = SecureRandomText("ab", 2000);
    EXPECT_EQ(text.size(), 2000u);
    EXPECT_EQ(text.find_first_not_of("ab"), std::string::npos);
    EXPECT_NE(text.find('a'), std::string::npos);
    EXPECT_NE(text.find('b'), std::string::npos);
    EXPECT_THROW(SecureRandomText("", 3), RuntimeError);
}

}  // namespace
}  // namespace dorvane
