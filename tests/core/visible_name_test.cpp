#include <gtest/gtest.h>

#include <string>

#include "core/VisibleName.h"

namespace dorvane {
namespace {

// Names that would mislead as they are: each character that breaks the line, hides or turns the
// text is written out, so the name shown can only be read as the name on disk; an ordinary name,
// UTF-8 or not, stays byte for byte.
TEST(VisibleNameTest, WritesOutWhatWouldMislead) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"notes.txt", "notes.txt"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xC3\xB1.txt",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xC3\xB1.txt"},
        {"bad\xFF.txt", "bad\xFF.txt"},
        {"two\nlines.txt", "two<U+000A>lines.txt"},
        {"cr\rtab\t.txt", "cr<U+000D>tab<U+0009>.txt"},
        {"bell\x07\x7F.txt", "bell<U+0007><U+007F>.txt"},
        {"invoice\xE2\x80\xAEtxt.exe", "invoice<U+202E>txt.exe"},
        {"zero\xE2\x80\x8Bwidth.txt", "zero<U+200B>width.txt"},
        {"isolate\xE2\x81\xA6x\xE2\x81\xA9.txt", "isolate<U+2066>x<U+2069>.txt"},
        {"bom\xEF\xBB\xBF.txt", "bom<U+FEFF>.txt"},
        {"c1\xC2\x85.txt", "c1<U+0085>.txt"},
        {"line\xE2\x80\xA8sep.txt", "line<U+2028>sep.txt"},
        {"tag\xF3\xA0\x80\x81.txt", "tag<U+E0001>.txt"},
        // A cut sequence is no character: its bytes stay for the window to show one by one.
        {"cut\xE2\x80.txt", "cut\xE2\x80.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleName(c.name), c.shown) << c.shown;
}

TEST(VisibleNameTest, WrittenOutOnceOnly) {
    const std::string shown = VisibleName("invoice\xE2\x80\xAEtxt.exe");
    EXPECT_EQ(VisibleName(shown), shown);
}

}  // namespace
}  // namespace dorvane
