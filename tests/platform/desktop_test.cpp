/*
 * Tests the desktop helpers: the autostart entry file (where it lies, how it is written, repointed
 * and removed), the host name, the single-instance lock, and conversion between Windows-1252 bytes
 * and UTF-8. The autostart tests point XDG_CONFIG_HOME or HOME into a TempHome, so every file
 * lands in a throw-away folder, and they compare the exact bytes written. The lock tests use one
 * path from several InstanceLock objects and a forked child to show that a held lock shuts out
 * both. The code-page tests convert in both directions and expect nullopt for UTF-8 that has no
 * single byte.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Desktop.h"
#include "platform/RuntimeError.h"
#include "platform/Windows1252.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

namespace dorvane {
namespace {

using testing::ScopedEnv;
using testing::TempHome;

// With XDG_CONFIG_HOME set, the entry sits in its autostart folder; with it unset, HOME/.config is
// used instead.
TEST(Autostart, PathFollowsXdgConfigHome) {
    TempHome home;
    {
        ScopedEnv config("XDG_CONFIG_HOME", home.Path("config"));
        EXPECT_EQ(AutostartFilePath(), home.Path("config/autostart/dorvane.desktop"));
    }
    ScopedEnv user("HOME", home.Path("user"));
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(AutostartFilePath(), home.Path("user/.config/autostart/dorvane.desktop"));
}

TEST(Autostart, EntryQuotesTheProgramPath) {
    TempHome home;
    ScopedEnv config("XDG_CONFIG_HOME", home.Path("config"));
    // Each pair is a program path and the Exec value expected for it. Inside the double quotes,
    // each $, backtick, quote and backslash gains a backslash, and that backslash is itself
    // doubled, so "$HOME" becomes \\$HOME. Each % is doubled, so "100%" becomes 100%%. A real line
    // feed becomes the two characters backslash and n, while ; and ~ stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/dorvane", R"("/usr/bin/dorvane")"},
        {"/opt/my apps/dorvane", R"("/opt/my apps/dorvane")"},
        {"/opt/$HOME/`x`/dorvane", R"("/opt/\\$HOME/\\`x\\`/dorvane")"},
        {"/opt/say \"hi\"/dorvane", R"("/opt/say \\"hi\\"/dorvane")"},
        {"/opt/back\\slash/dorvane", R"("/opt/back\\\\slash/dorvane")"},
        {"/opt/100%/%f/dorvane", R"("/opt/100%%/%%f/dorvane")"},
        {"/opt/line\nfeed;rm -rf ~/dorvane", R"("/opt/line\nfeed;rm -rf ~/dorvane")"},
    };
    for (const auto& [program, exec] : cases) {
        // Called again and again on the same file, each time replacing the whole entry.
        AddAutostartEntry(program);
        EXPECT_EQ(TempHome::ReadFile(AutostartFilePath()),
                  "[Desktop Entry]\nType=Application\nName=Dorvane\nExec=" + exec +
                      "\nX-GNOME-Autostart-enabled=true\n")
            << program;
    }
    // Replaced whole each time, nothing else left beside it.
    std::vector<std::string> names;
    // The folder listing shows that no temporary or backup file is left beside the entry after all
    // the replacements.
    for (const auto& entry : std::filesystem::directory_iterator(home.Path("config/autostart"))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"dorvane.desktop"});

    RemoveAutostartEntry();
    EXPECT_FALSE(std::filesystem::exists(AutostartFilePath()));
    // A second remove, with the file already gone, must not throw.
    RemoveAutostartEntry();  // nothing to remove: no error
}

// An entry written from a build folder follows the program to where it runs now, and keeps what
// the user changed in it; an entry the user removed is not brought back.
TEST(Autostart, RepointFollowsTheProgramAndKeepsTheRest) {
    TempHome home;
    ScopedEnv config("XDG_CONFIG_HOME", home.Path("config"));
    // With no entry present, repointing creates nothing, so an entry the user removed stays
    // removed.
    RepointAutostartEntry("/usr/bin/dorvane");
    EXPECT_FALSE(std::filesystem::exists(AutostartFilePath()));

    AddAutostartEntry("/home/me/src/build/release/dorvane");
    std::string entry = TempHome::ReadFile(AutostartFilePath());
    // 12 is the length of "enabled=true". Turning it to false and adding a Hidden line with no
    // final line feed stands for user edits that the repoint must keep byte for byte.
    entry.replace(entry.find("enabled=true"), 12, "enabled=false");
    TempHome::WriteFile(AutostartFilePath(), entry + "Hidden=true");
    // Only the Exec line changes, to the new quoted path.
    RepointAutostartEntry("/opt/my apps/dorvane");
    EXPECT_EQ(TempHome::ReadFile(AutostartFilePath()),
              "[Desktop Entry]\nType=Application\nName=Dorvane\nExec=\"/opt/my apps/dorvane\"\n"
              "X-GNOME-Autostart-enabled=false\nHidden=true");

    // Already right: left alone, not even rewritten.
    struct stat before {
    }, after{};
    // The same inode before and after shows the file was not replaced when its Exec line already
    // matched.
    ASSERT_EQ(::stat(AutostartFilePath().c_str(), &before), 0);
    RepointAutostartEntry("/opt/my apps/dorvane");
    ASSERT_EQ(::stat(AutostartFilePath().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);

    // No Exec line at all: the entry is written whole.
    TempHome::WriteFile(AutostartFilePath(), "[Desktop Entry]\nName=Dorvane\n");
    // An entry with no Exec line is overwritten with the full default entry, which resets the
    // enabled flag to true.
    RepointAutostartEntry("/usr/bin/dorvane");
    EXPECT_EQ(TempHome::ReadFile(AutostartFilePath()),
              "[Desktop Entry]\nType=Application\nName=Dorvane\nExec=\"/usr/bin/dorvane\"\n"
              "X-GNOME-Autostart-enabled=true\n");
}

TEST(Autostart, FailuresAreSilent) {
    TempHome home;
    // A regular file where the config folder should be makes creating the folder fail;
    // AddAutostartEntry must neither throw nor touch that file.
    TempHome::WriteFile(home.Path("config"), "a file where the folder should be");
    ScopedEnv config("XDG_CONFIG_HOME", home.Path("config"));
    AddAutostartEntry("/usr/bin/dorvane");
    EXPECT_EQ(TempHome::ReadFile(home.Path("config")), "a file where the folder should be");
}

TEST(ComputerName, IsTheHostName) {
    utsname system{};
    ASSERT_EQ(::uname(&system), 0);
    const std::string name = ComputerName();
    EXPECT_FALSE(name.empty());
    // The name must not be empty even when uname reports an empty node name; it is compared with
    // uname only when uname gives one.
    if (system.nodename[0] != '\0') {
        EXPECT_EQ(name, system.nodename);
    }
}

TEST(InstanceLock, OnlyOneHolderAtATime) {
    TempHome home;
    const std::string path = home.Path("Dorvane.lock");
    {
        InstanceLock first;
        // The lock file is created with owner-only mode 0600.
        ASSERT_TRUE(first.TryAcquire(path));
        EXPECT_TRUE(first.Held());
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);

        InstanceLock second;
        // A second object in the same process is refused while the first holds the lock.
        EXPECT_FALSE(second.TryAcquire(path));
        EXPECT_FALSE(second.Held());

        // Another process is refused as well.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            InstanceLock inChild;
            ::_exit(inChild.TryAcquire(path) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        first.Release();
        EXPECT_FALSE(first.Held());
        // After Release, the other object can take the lock.
        EXPECT_TRUE(second.TryAcquire(path));
    }
    // Destruction released it.
    InstanceLock again;
    // Leaving the scope destroyed the object that held the lock, and that must have freed it.
    EXPECT_TRUE(again.TryAcquire(path));
}

TEST(InstanceLock, NeverThroughASymlink) {
    TempHome home;
    // The link points to a file that does not exist; TryAcquire must throw rather than follow the
    // link and create that file.
    ASSERT_EQ(::symlink(home.Path("elsewhere").c_str(), home.Path("Dorvane.lock").c_str()), 0);
    InstanceLock lock;
    EXPECT_THROW(lock.TryAcquire(home.Path("Dorvane.lock")), RuntimeError);
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(std::filesystem::exists(home.Path("elsewhere")));
}

// All 256 bytes converted to UTF-8 and back must give the same bytes, including the five that the
// code page leaves undefined.
TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(Cp1252, KnownCharacters) {
    // Bytes the code page leaves undefined map to the C1 control of the same number, so 0x81
    // becomes U+0081, written as C2 81. A NUL byte inside the string must pass through in both
    // directions.
    const std::pair<std::string, std::string> cases[] = {
        {"A", "A"},
        {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\x81", "\xC2\x81"},      // undefined in the code page: the C1 control of that number
        {"\x8D\x8F\x90\x9D", "\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"\x8A", "\xC5\xA0"},
        {"\x99", "\xE2\x84\xA2"},
        {"\x9F", "\xC5\xB8"},
        {"\xA0", "\xC2\xA0"},
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"\xFF", "\xC3\xBF"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [bytes, utf8] : cases) {
        EXPECT_EQ(Cp1252ToUtf8(bytes), utf8);
        EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
    }
}

TEST(Cp1252, CharactersWithoutAByteAndBrokenUtf8Fail) {
    // U+0080 has no byte because byte 0x80 is taken by the euro sign; the rest are characters
    // outside the page or malformed UTF-8, and each must give nullopt.
    const char* cases[] = {
        "\xC2\x80",          // a C1 control the code page gives another character
        "\xC2\x9F",          //
        "\xC4\x80",          // U+0100
        "\xE2\x82\xAD",      // U+20AD, next to the euro sign
        "\xF0\x9F\x98\x80",  // outside the basic plane
        "abc\xC3",           // cut short
        "\xC3(",             // continuation missing
        "\x80",              // stray continuation byte
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xFF",
    };
    for (const char* utf8 : cases) EXPECT_EQ(Utf8ToCp1252(utf8), std::nullopt) << utf8;
}

}  // namespace
}  // namespace dorvane
