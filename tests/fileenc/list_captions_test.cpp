/*
 * Checks the caption texts of the file lists against exact strings: a leading blank, singular or
 * plural counts, the padding the wipe list adds when nothing is selected, the decode caption that
 * names an archive only up to 36 characters, and a folder line cut to its last 80 characters.
 */
#include <gtest/gtest.h>

#include "fileenc/ListCaptions.h"

namespace dorvane {
namespace {

TEST(ListCaptions, CountsWithTheirBlankAndPlural) {
    EXPECT_EQ(ListCaption(1, 0), " 1 file");
    EXPECT_EQ(ListCaption(16000, 0), " 16000 files");
    EXPECT_EQ(ListCaption(3, 1), " 3 files    -     1 file selected");
    EXPECT_EQ(ListCaption(3, 2), " 3 files    -     2 files selected");
    EXPECT_EQ(WipeListCaption(2, 0), " 2 files" + std::string(30, ' '));
    EXPECT_EQ(WipeListCaption(2, 2), " 2 files    -     2 files selected     ");
}

TEST(ListCaptions, DecodeCaptionNamesTheArchiveUpTo36Characters) {
    const std::string name36(36, 'n');
    EXPECT_EQ(DecodeListCaption(2, "pack.drx", 3),
              " 2 files    -     1 file selected   ----> [ pack.drx contains 3 ]");
    EXPECT_EQ(DecodeListCaption(1, name36, 1),
              " 1 file    -     1 file selected   ----> [ " + name36 + " contains 1 ]");
    // One character past 36, the name gives way to the words "selected file".
    EXPECT_EQ(DecodeListCaption(1, name36 + "x", 0),
              " 1 file    -     1 file selected   ----> [ selected file contains 0 ]");
}

TEST(ListCaptions, LongFoldersShowTheirLast80Characters) {
    const std::string f79(79, 'a');
    EXPECT_EQ(FolderLine(f79), " " + f79 + " ");
    // At 80 characters the line already takes the " ..." prefix; with 81 the first character
    // drops, so the same last 80 are shown.
    const std::string f80 = "b" + f79;
    EXPECT_EQ(FolderLine(f80), " ..." + f80 + " ");
    const std::string f81 = "c" + f80;
    EXPECT_EQ(FolderLine(f81), " ..." + f80 + " ");
    EXPECT_EQ(ScanningText(0), "Scanning file n\xB0 0");
}

}  // namespace
}  // namespace dorvane
