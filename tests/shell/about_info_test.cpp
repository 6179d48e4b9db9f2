/*
 * Tests the about box's pure helpers. They read the system name from an os-release text, build the
 * platform line, choose the link colour from the background, and look for the README in a fixed
 * order through a file test passed in.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/state/Color.h"
#include "shell/AboutInfo.h"

namespace dorvane {
namespace {

TEST(AboutInfo, SystemNameFromOsRelease) {
    // PRETTY_NAME wins over NAME. Double or single quotes are removed, backslash escapes are
    // undone, and a CR LF ending is trimmed. A commented or prefixed key does not count, and with
    // neither key the name is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Fedora Linux 40 (Workstation Edition)'\n", "Fedora Linux 40 (Workstation Edition)"},
        {"PRETTY_NAME=Alpine\n", "Alpine"},
        {"PRETTY_NAME=\"A \\\"quoted\\\" \\\\ name\"\r\n", "A \"quoted\" \\ name"},
        {"NAME=Gentoo\n", "Gentoo"},
        {"# PRETTY_NAME=\"commented\"\nXPRETTY_NAME=x\nNAME=Real\n", "Real"},
        {"ID=nothing\n", ""},
        {"", ""},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(OsReleaseName(text), name) << text;
    EXPECT_EQ(AboutPlatformLine("Debian GNU/Linux 12 (bookworm)"),
              "Current O.S. is Debian GNU/Linux 12 (bookworm)");
    // This reads the running machine's own system, so only a non-empty answer can be required.
    EXPECT_FALSE(RunningSystemName().empty());
}

TEST(AboutInfo, LinksAreBlueOnLightAndYellowOnDarkBackgrounds) {
    EXPECT_EQ(AboutLinkColor(Rgb(0, 0, 0)), Rgb(0, 0, 192));
    EXPECT_EQ(AboutLinkColor(Rgb(255, 255, 255)), Rgb(255, 255, 64));
}

TEST(AboutInfo, ReadmeIsFoundBesideTheProgramOrAboveItsBuildFolder) {
    const std::string dir = "/opt/x/build/release";
    std::set<std::string> files;
    // isFile answers from the set, so the lookup order is tested without touching the disk.
    const auto isFile = [&files](const std::string& path) { return files.count(path) > 0; };
    // Each insertion adds a place that ranks higher. Beside the program beats share/doc/dorvane,
    // which beats two folders up.
    EXPECT_EQ(FindReadme(dir, isFile), "");
    files.insert(dir + "/../../README.md");
    EXPECT_EQ(FindReadme(dir, isFile), dir + "/../../README.md");
    files.insert(dir + "/../share/doc/dorvane/README.md");
    EXPECT_EQ(FindReadme(dir, isFile), dir + "/../share/doc/dorvane/README.md");
    files.insert(dir + "/README.md");
    EXPECT_EQ(FindReadme(dir, isFile), dir + "/README.md");
}

}  // namespace
}  // namespace dorvane
