#include <gtest/gtest.h>

#include <ios>
#include <string>
#include <utility>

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
        // Format characters the hand-kept table missed.
        {"sum\xD8\x80"
         "1.txt",
         "sum<U+0600>1.txt"},
        {"end\xDB\x9D.txt", "end<U+06DD>.txt"},
        {"kaithi\xF0\x91\x82\xBD.txt", "kaithi<U+110BD>.txt"},
        {"glyph\xF0\x93\x90\xB8.txt", "glyph<U+13438>.txt"},
        {"short\xF0\x9B\xB2\xA3hand.txt", "short<U+1BCA3>hand.txt"},
        // Text that reads as a written-out character is written out itself where it opens.
        {"invoice<U+202E>txt.exe", "invoice<U+003C>U+202E>txt.exe"},
        {"<U+", "<U+003C>U+"},
        {"a<b <U.txt", "a<b <U.txt"},
        // Blanks that look like a blank or like nothing.
        {"no\xC2\xA0"
         "break.txt",
         "no<U+00A0>break.txt"},
        {"narrow\xE2\x80\xAF"
         "space.txt",
         "narrow<U+202F>space.txt"},
        {"trailing.txt ", "trailing.txt<U+0020>"},
        {"two blanks  ", "two blanks<U+0020><U+0020>"},
        {"  ", "<U+0020><U+0020>"},
        {" leading.txt", " leading.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleName(c.name), c.shown) << c.shown;
}

// A name put into a text is written out as above and, when it is not UTF-8 (the window shows its
// bytes through Windows-1252, just like a UTF-8 name it resembles), marked.
TEST(VisibleNameTest, ANameInATextIsMarkedWhenNotUtf8) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"caf\xE9.txt", "caf\xE9.txt <not UTF-8>"},
        {"cut\xE2\x80.txt", "cut\xE2\x80.txt <not UTF-8>"},
        {"surrogate\xED\xA0\x80", "surrogate\xED\xA0\x80 <not UTF-8>"},
        {"a<U+202E> ", "a<U+003C>U+202E><U+0020>"},
        {"x <not UTF-8>", "x <U+003C>not UTF-8>"},
    };
    for (const auto& c : cases) EXPECT_EQ(NameInText(c.name), c.shown) << c.shown;
}

// The window writes out what is left of the concealing characters in every text it shows: a name
// written out here holds none, so it is written out once only.
TEST(VisibleNameTest, WrittenOutOnceOnly) {
    const std::string shown = VisibleName("invoice\xE2\x80\xAEtxt.exe \xC2\xA0<U+");
    EXPECT_EQ(shown, "invoice<U+202E>txt.exe <U+00A0><U+003C>U+");
    for (const char c : shown) EXPECT_FALSE(IsConcealingCharacter(static_cast<unsigned char>(c))) << shown;
}

// Every format character (category Cf) is written out, and all the hand-kept table held: controls,
// separators, fillers, selectors, joiners and tags; letters, marks, signs and the blank are not.
TEST(VisibleNameTest, TheTableHoldsEveryFormatCharacter) {
    const char32_t formats[] = {0x00AD,  0x0600,  0x0601,  0x0602,  0x0603,  0x0604,  0x0605,  0x061C,
                                0x06DD,  0x070F,  0x0890,  0x0891,  0x08E2,  0x180E,  0x200B,  0x200F,
                                0x202A,  0x202E,  0x2060,  0x2064,  0x2066,  0x206F,  0xFEFF,  0xFFF9,
                                0xFFFB,  0x110BD, 0x110CD, 0x13430, 0x13438, 0x1BCA0, 0x1BCA3, 0x1D173,
                                0x1D17A, 0xE0001, 0xE0020, 0xE007F};
    for (const char32_t c : formats)
        EXPECT_TRUE(IsConcealingCharacter(c)) << std::hex << static_cast<unsigned>(c);
    const std::pair<char32_t, char32_t> handKept[] = {
        {0x0000, 0x001F}, {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x034F, 0x034F},  {0x061C, 0x061C},
        {0x115F, 0x1160}, {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},  {0x2028, 0x202E},
        {0x2060, 0x206F}, {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},  {0xFFA0, 0xFFA0},
        {0xFFF9, 0xFFFB}, {0x1D173, 0x1D17A}, {0xE0000, 0xE007F}, {0xE0100, 0xE01EF}};
    for (const auto& [first, last] : handKept)
        for (char32_t c = first; c <= last; ++c)
            EXPECT_TRUE(IsConcealingCharacter(c)) << std::hex << static_cast<unsigned>(c);
    const char32_t plain[] = {U' ',   U'a',   U'<',   0x00A1, 0x00E9, 0x0300,  0x0627,
                              0x05D0, 0x2010, 0x20AC, 0x4E2D, 0xFFFD, 0x1F600, 0x10FFFF};
    for (const char32_t c : plain)
        EXPECT_FALSE(IsConcealingCharacter(c)) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(VisibleCodePoint(0x1BCA0), "<U+1BCA0>");
}

}  // namespace
}  // namespace dorvane
