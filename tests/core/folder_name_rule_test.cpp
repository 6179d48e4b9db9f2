/*
 * Checks FolderNameRefusal. It answers an empty string for an accepted name. For a refused name it
 * answers a message that names the first forbidden character, giving control characters by their
 * decimal code, or that rejects a name made only of dots and blanks.
 */
#include "core/FolderNameRule.h"

#include <gtest/gtest.h>

namespace dorvane {
namespace {

TEST(FolderNameRule, RefusesForbiddenCharactersNamingTheFirst) {
    struct Case {
        std::string name;
        std::string message;
    };
    const std::string tail = " > character is not allowed in folder name !";
    const Case cases[] = {
        {"a:b", "< :" + tail},
        {"a*b:c", "< *" + tail},  // only the first is reported
        {"x\"y", "< \"" + tail},
        {"x/y", "< /" + tail},
        {"x\\y", "< \\" + tail},
        {"<x>", "< <" + tail},
        {"x>", "< >" + tail},
        {"why?", "< ?" + tail},
        {"a|b", "< |" + tail},
        {"tab\there", "< 9" + tail},  // control characters by their code
        {std::string("nul\0x", 5), "< 0" + tail},
        {"line\x1F", "< 31" + tail},
        {".", "< . > is not allowed as folder name !"},
        {"..", "< .. > is not allowed as folder name !"},
        {". .", "< . . > is not allowed as folder name !"},
        {"...:", "< :" + tail},
    };
    // "...:" shows that a forbidden character is reported instead of the dots rule. ". ." shows
    // that blanks among dots still count as a dots-only name.
    for (const Case& c : cases) EXPECT_EQ(FolderNameRefusal(c.name), c.message) << c.name;
}

TEST(FolderNameRule, AcceptsOrdinaryNames) {
    // A byte above ASCII, a leading dot, trailing dots and even the empty name all pass this rule.
    for (const std::string name : {"Private", "my folder", ".hidden", "a.b", "caf\xE9", "x..", "~tmp", ""}) {
        EXPECT_EQ(FolderNameRefusal(name), "") << name;
    }
}

}  // namespace
}  // namespace dorvane
