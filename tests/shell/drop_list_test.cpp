#include <gtest/gtest.h>

#include "core/DropList.h"
#include "core/State.h"

namespace dorvane {
namespace {

TEST(DropList, TakesADropBelowTheFileLimit) {
    State st;
    EXPECT_EQ(TakeDroppedFiles(st.Lists, st.Look, {"/a/x", "/a/y", "/b/z"}), 3);
    EXPECT_EQ(st.Lists.DroppedFileCount, 3);
    EXPECT_EQ(st.Lists.DroppedFiles[1], "/a/x");
    EXPECT_EQ(st.Lists.DroppedFiles[3], "/b/z");
    EXPECT_EQ(TakeDroppedFiles(st.Lists, st.Look, {}), 0);
    EXPECT_TRUE(st.Lists.DroppedFiles[1].empty()) << "an earlier drop does not linger";

    st.Look.MaxFolderFiles = 4;
    EXPECT_EQ(TakeDroppedFiles(st.Lists, st.Look, {"1", "2", "3"}), 3);
    // A drop of the limit or more never reaches the end of its list: nothing is taken.
    EXPECT_EQ(TakeDroppedFiles(st.Lists, st.Look, {"1", "2", "3", "4"}), 0);
    EXPECT_EQ(st.Lists.DroppedFileCount, 0);
    EXPECT_EQ(TakeDroppedFiles(st.Lists, st.Look, std::vector<std::string>(9, "f")), 0);
}

}  // namespace
}  // namespace dorvane
