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

mode_t ModeOf(const std::string& path) {
    struct stat info;
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

bool IsDirectoryNoFollow(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(DataDirs, DorvaneHomeHoldsBothDirectoriesPrivately) {
    TempHome home;
    const std::string expected = home.Path("home");
    ScopedEnv withSlash("DORVANE_HOME", expected + "//");

    EXPECT_EQ(WinDir(), expected);
    EXPECT_EQ(ModeOf(expected), 0700u);
    EXPECT_EQ(TempDir(), expected + "/tmp/");
    EXPECT_EQ(ModeOf(expected + "/tmp"), 0700u);
    EXPECT_EQ(WinDir(), expected);  // a second call finds them in place
}

TEST(DataDirs, XdgAndHomeFallbacks) {
    TempHome home;
    ScopedEnv noDorvane("DORVANE_HOME", std::nullopt);
    ScopedEnv userHome("HOME", home.Path("user"));
    {
        ScopedEnv data("XDG_DATA_HOME", home.Path("data"));
        ScopedEnv cache("XDG_CACHE_HOME", home.Path("cache"));
        EXPECT_EQ(WinDir(), home.Path("data/dorvane"));
        EXPECT_EQ(TempDir(), home.Path("cache/dorvane/tmp/"));
        EXPECT_EQ(ModeOf(home.Path("cache/dorvane")), 0700u);
    }
    for (const std::optional<std::string>& unusable :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/dir")}) {
        ScopedEnv data("XDG_DATA_HOME", unusable);
        ScopedEnv cache("XDG_CACHE_HOME", unusable);
        EXPECT_EQ(WinDir(), home.Path("user/.local/share/dorvane"));
        EXPECT_EQ(TempDir(), home.Path("user/.cache/dorvane/tmp/"));
    }
    EXPECT_TRUE(IsDirectoryNoFollow(home.Path("user/.local/share/dorvane")));
    EXPECT_EQ(ModeOf(home.Path("user/.local")), 0700u);
}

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

TEST(DataDirs, TempDirModeIsForcedPrivate) {
    TempHome home;
    ASSERT_EQ(::mkdir(home.Path("home").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(home.Path("home/tmp").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(home.Path("home/tmp").c_str(), 0777), 0);
    EXPECT_EQ(TempDir(), home.Path("home/tmp/"));
    EXPECT_EQ(ModeOf(home.Path("home/tmp")), 0700u);
}

TEST(DataDirs, TempDirRefusesWhatIsNotOurOwnDirectory) {
    TempHome home;
    ASSERT_EQ(::mkdir(home.Path("home").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(home.Path("elsewhere").c_str(), 0755), 0);

    ASSERT_EQ(::symlink("../elsewhere", home.Path("home/tmp").c_str()), 0);
    EXPECT_THROW(TempDir(), RuntimeError);
    EXPECT_EQ(ModeOf(home.Path("elsewhere")), 0755u);  // the link's target is left alone
    ASSERT_EQ(::unlink(home.Path("home/tmp").c_str()), 0);

    TempHome::WriteFile(home.Path("home/tmp"), "");
    EXPECT_THROW(TempDir(), RuntimeError);
    ASSERT_EQ(::unlink(home.Path("home/tmp").c_str()), 0);

    // Owned by someone else: only root can set this up.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir(home.Path("home/tmp").c_str(), 0700), 0);
        ASSERT_EQ(::chown(home.Path("home/tmp").c_str(), 65534, 65534), 0);
        EXPECT_THROW(TempDir(), RuntimeError);
    }
}

TEST(DataDirs, PrivateUmaskHidesNewFiles) {
    TempHome home;
    const mode_t old = ::umask(022);
    SetPrivateUmask();
    TempHome::WriteFile(home.Path("file"), "x");
    ::umask(old);
    EXPECT_EQ(ModeOf(home.Path("file")), 0600u);
}

}  // namespace
}  // namespace dorvane
