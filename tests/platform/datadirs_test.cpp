/*
 * Checks the functions that choose and prepare the program's private folders: WinDir for data,
 * TempDir for a work folder, and HomeDir for the user's home. Each test points DORVANE_HOME, the
 * XDG variables or HOME into a fresh TempHome through ScopedEnv, which gives each variable back
 * its earlier value when its scope ends. The folder tests first create the target themselves, open
 * it up, or put a link or a file in its place. They then expect the call either to tighten the
 * target to mode 0700 or to throw RuntimeError without touching what it found.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/DataDirs.h"
#include "platform/RuntimeError.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::ScopedEnv;
using testing::TempHome;

// Returns only the permission bits, including the set-id and sticky bits, of the path itself;
// lstat keeps a symbolic link from being followed.
mode_t ModeOf(const std::string& path) {
    struct stat info;
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// True only for a real directory: a symbolic link to one gives false, because lstat does not
// follow it.
bool IsDirectoryNoFollow(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(DataDirs, DorvaneHomeHoldsBothDirectoriesPrivately) {
    TempHome home;
    const std::string expected = home.Path("home");
    // The doubled trailing slash checks that WinDir strips extra slashes: "home//" must come back
    // as the bare path.
    ScopedEnv withSlash("DORVANE_HOME", expected + "//");

    EXPECT_EQ(WinDir(), expected);
    EXPECT_EQ(ModeOf(expected), 0700u);
    // TempDir is expected to end in exactly one slash, while WinDir ends in none.
    EXPECT_EQ(TempDir(), expected + "/tmp/");
    EXPECT_EQ(ModeOf(expected + "/tmp"), 0700u);
    EXPECT_EQ(WinDir(), expected);  // a second call finds them in place
}

TEST(DataDirs, XdgAndHomeFallbacks) {
    TempHome home;
    // A nullopt value unsets the variable, so the XDG and HOME fallbacks are reached.
    ScopedEnv noDorvane("DORVANE_HOME", std::nullopt);
    ScopedEnv userHome("HOME", home.Path("user"));
    {
        ScopedEnv data("XDG_DATA_HOME", home.Path("data"));
        ScopedEnv cache("XDG_CACHE_HOME", home.Path("cache"));
        EXPECT_EQ(WinDir(), home.Path("data/dorvane"));
        EXPECT_EQ(TempDir(), home.Path("cache/dorvane/tmp/"));
        EXPECT_EQ(ModeOf(home.Path("cache/dorvane")), 0700u);
    }
    // An unset, empty or relative value is each treated as absent, so the paths fall back to HOME
    // plus .local/share and .cache.
    for (const std::optional<std::string>& unusable :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/dir")}) {
        ScopedEnv data("XDG_DATA_HOME", unusable);
        ScopedEnv cache("XDG_CACHE_HOME", unusable);
        EXPECT_EQ(WinDir(), home.Path("user/.local/share/dorvane"));
        EXPECT_EQ(TempDir(), home.Path("user/.cache/dorvane/tmp/"));
    }
    // The fallback folder must have been created as a real directory, not a link.
    EXPECT_TRUE(IsDirectoryNoFollow(home.Path("user/.local/share/dorvane")));
    // A folder the call had to create on the way, here .local, is made private too.
    EXPECT_EQ(ModeOf(home.Path("user/.local")), 0700u);
}

// However many trailing slashes HOME has, the result has exactly one; "/" stays "/"; with HOME
// unset a non-empty path ending in a slash is still expected.
TEST(DataDirs, HomeDirEndsWithOneSlash) {
    for (const char* value : {"/home/someone", "/home/someone/", "/home/someone//"}) {
        ScopedEnv userHome("HOME", std::string(value));
        EXPECT_EQ(HomeDir(), "/home/someone/") << value;
    }
    ScopedEnv root("HOME", std::string("/"));
    EXPECT_EQ(HomeDir(), "/");
    ScopedEnv none("HOME", std::nullopt);
    const std::string fromPasswd = HomeDir();
    ASSERT_FALSE(fromPasswd.empty());
    EXPECT_EQ(fromPasswd.back(), '/');
}

// The data folder and the work folder, each as the test's DORVANE_HOME names it.
struct PrivateDir {
    const char* name;
    // The function under test, called for its side effect of creating or checking the directory.
    std::string (*call)();
    const char* relative;  // below the test's home
    const char* parent;    // made first, when the directory lies below another of ours
};
// Only the work folder has a parent, since home/tmp can be made only once home exists.
const PrivateDir PrivateDirs[] = {
    {"data folder", &WinDir, "home", nullptr},
    {"work folder", &TempDir, "home/tmp", "home"},
};

TEST(DataDirs, AnExistingOpenDirectoryIsTightenedToPrivate) {
    for (const PrivateDir& dir : PrivateDirs) {
        TempHome home;
        if (dir.parent) {
            ASSERT_EQ(::mkdir(home.Path(dir.parent).c_str(), 0700), 0);
        }
        ASSERT_EQ(::mkdir(home.Path(dir.relative).c_str(), 0700), 0);
        // Both a widely readable and a fully open mode are tried in turn on the same directory;
        // each call must bring it back to 0700.
        for (const mode_t open : {0755u, 0777u}) {
            ASSERT_EQ(::chmod(home.Path(dir.relative).c_str(), open), 0);
            dir.call();
            EXPECT_EQ(ModeOf(home.Path(dir.relative)), 0700u) << dir.name << " " << open;
        }
    }
}

TEST(DataDirs, WhatIsNotOurOwnDirectoryIsRefused) {
    for (const PrivateDir& dir : PrivateDirs) {
        TempHome home;
        if (dir.parent) {
            ASSERT_EQ(::mkdir(home.Path(dir.parent).c_str(), 0700), 0);
        }
        ASSERT_EQ(::mkdir(home.Path("elsewhere").c_str(), 0755), 0);
        const std::string path = home.Path(dir.relative);

        // A link in place of the directory must be refused rather than followed, and the target's
        // 0755 mode must be left as it is.
        ASSERT_EQ(::symlink(home.Path("elsewhere").c_str(), path.c_str()), 0);
        EXPECT_THROW(dir.call(), RuntimeError) << dir.name;
        EXPECT_EQ(ModeOf(home.Path("elsewhere")), 0755u) << dir.name;  // the link's target is left alone
        ASSERT_EQ(::unlink(path.c_str()), 0);

        // A plain file in place of the directory is refused as well.
        TempHome::WriteFile(path, "");
        EXPECT_THROW(dir.call(), RuntimeError) << dir.name;
        ASSERT_EQ(::unlink(path.c_str()), 0);

        // Owned by someone else: only root can set this up.
        if (::geteuid() == 0) {
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
            // Hands the directory to another user, so only the owner check can reject it; its 0755
            // mode must stay untouched.
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
            EXPECT_THROW(dir.call(), RuntimeError) << dir.name;
            EXPECT_EQ(ModeOf(path), 0755u) << dir.name;
        }
    }
}

TEST(DataDirs, PrivateUmaskHidesNewFiles) {
    TempHome home;
    // The file must come out at 0600 although 022 was set just before, so SetPrivateUmask replaces
    // that mask; the old mask is restored afterwards for later tests.
    const mode_t old = ::umask(022);
    SetPrivateUmask();
    TempHome::WriteFile(home.Path("file"), "x");
    ::umask(old);
    EXPECT_EQ(ModeOf(home.Path("file")), 0600u);
}

}  // namespace
}  // namespace dorvane
