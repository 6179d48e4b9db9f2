/*
 * Computes what the file list window shows without touching a widget. SortFileList reorders the
 * parallel name, date, size and index arrays in place. LayOutFileList reads their first rowCount
 * entries, measures them through the caller's MeasureTwips, and builds padded rows, per-column
 * cells and header places. The summary and selection texts make the caption.
 */
#include "folder/FileListView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Text.h"
#include "core/VisibleName.h"

namespace dorvane {

namespace {

// Compares as unsigned bytes, so a byte above 127 sorts after ASCII, and a shorter prefix comes
// first.
int CompareBytes(const std::string& a, const std::string& b) {
    // std::string compares as char, which is signed here: names are bytes 0 to 255.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

struct Range {
    int lo;
    int hi;
};

long RoundTwips(double value) {
    return static_cast<long>(std::nearbyint(value));
}

}  // namespace

double SizeTextValue(const std::string& text) {
    double value = 0;
    for (const char c : TrimView(text)) {
        // Stops at the first non-digit after trimming: "12a" gives 12, and "x1" gives 0.
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

void SortFileList(FileListCells& list, int column, int rowCount) {
    const bool descending = list.SortDescending;
    std::vector<double> sizes;
    if (column == ColumnSize) {
        sizes.resize(static_cast<std::size_t>(rowCount));
        // Sizes are parsed once here and then swapped along with the rows.
        for (int k = 0; k < rowCount; ++k) sizes[k] = SizeTextValue(list.FileListSizes[k]);
    }
    // Key of i against key of j: negative, zero or positive.
    const auto compare = [&](int i, int j) {
        if (column == ColumnSize) return sizes[i] < sizes[j] ? -1 : (sizes[i] > sizes[j] ? 1 : 0);
        if (column == ColumnDate) return CompareBytes(list.FileListDates[i], list.FileListDates[j]);
        return CompareBytes(list.FileListNames[i], list.FileListNames[j]);
    };
    const auto swapRows = [&](int i, int j) {
        std::swap(list.FileListNames[i], list.FileListNames[j]);
        std::swap(list.FileListDates[i], list.FileListDates[j]);
        std::swap(list.FileListSizes[i], list.FileListSizes[j]);
        std::swap(list.FileListIndex[i], list.FileListIndex[j]);
        if (!sizes.empty()) std::swap(sizes[i], sizes[j]);
    };
    // The pending ranges wait on a stack of their own; the larger part of each split waits and the
    // smaller is sorted next, so the stack never holds more than log2(rows) ranges. The ranges
    // split the same way whichever is sorted first, so the order is that of any other schedule.
    std::vector<Range> stack;
    if (rowCount > 1) stack.push_back({0, rowCount - 1});
    while (!stack.empty()) {
        Range range = stack.back();
        stack.pop_back();
        while (range.lo < range.hi) {
            int i = range.lo;
            int j = range.hi;
            int dir = -1;  // the pivot is the entry at hi: i moves first
            // The pivot is always at i or j; a swap moves it to the other end and reverses which
            // index steps. With ascending keys 3,1,2, 3>2 swaps to 2,1,3 and j steps. Then 2>1
            // swaps to 1,2,3 and i steps. They meet at 1, which is the pivot's final place.
            while (i < j) {
                const int c = compare(i, j);
                // Equal keys never swap, in either direction.
                if (descending ? c < 0 : c > 0) {
                    swapRows(i, j);
                    dir = -dir;
                }
                if (dir < 0) {
                    ++i;
                } else {
                    --j;
                }
            }
            // i equals j here, at the placed pivot, which neither part includes.
            const Range left{range.lo, i - 1};
            const Range right{i + 1, range.hi};
            if (left.hi - left.lo > right.hi - right.lo) {
                if (left.lo < left.hi) stack.push_back(left);
                range = right;
            } else {
                if (right.lo < right.hi) stack.push_back(right);
                range = left;
            }
        }
    }
    // Flipped after sorting, so the next sort goes the other way.
    list.SortDescending = !descending;
}

std::string FileListDateDisplay(const std::string& dateText) {
    // A text under 8 characters is shown unchanged. "200305059.05" gives month 5, day 5, year
    // "2003" and tail "9.05".
    if (dateText.size() < 8) return dateText;
    const int month = static_cast<int>(SizeTextValue(dateText.substr(4, 2)));
    const int day = static_cast<int>(SizeTextValue(dateText.substr(6, 2)));
    return MonthName(month) + "  " + std::to_string(day) + ",  " + dateText.substr(0, 4) + "    " +
           dateText.substr(8);
}

FileListLayout LayOutFileList(const FileListCells& list, int rowCount, const MeasureTwips& measure,
                              const FileListBox& box) {
    FileListLayout layout;
    std::vector<std::string> names(list.FileListNames.begin(), list.FileListNames.begin() + rowCount);
    long widest = 0;
    for (const std::string& name : names) widest = std::max(widest, measure(name));
    // From 11000 twips each name keeps only what follows its last slash. From 5500 the part before
    // the first slash becomes "..", so "Docs/a/b.txt" shows as "../a/b.txt".
    if (widest >= 11000) {
        layout.nameOnly = true;
        for (std::string& name : names) name = name.substr(name.rfind('/') + 1);
    } else if (widest >= 5500) {
        for (std::string& name : names) {
            const std::size_t slash = name.find('/');
            if (slash != std::string::npos) name.replace(0, slash, "..");
        }
    }
    long n = 0;
    std::vector<long> nameWidths;
    for (const std::string& name : names) {
        nameWidths.push_back(measure(name));
        n = std::max(n, nameWidths.back());
    }
    std::vector<std::string> sizeTexts;
    std::vector<long> sizeWidths;
    long s = 0;
    for (int k = 0; k < rowCount; ++k) {
        std::string digits = list.FileListSizes[k];
        sizeTexts.push_back(FormatThousands(digits));
        sizeWidths.push_back(measure(sizeTexts.back()));
        s = std::max(s, sizeWidths.back());
    }
    // At least 1, since the padding below divides by it.
    const long b = std::max(1L, measure(" "));
    for (int k = 0; k < rowCount; ++k) {
        if (layout.nameOnly) {
            layout.rows.push_back(names[k]);
            layout.cells.push_back({names[k], "", ""});
            continue;
        }
        layout.cells.push_back({names[k], sizeTexts[k], FileListDateDisplay(list.FileListDates[k])});
        // A widest name of 2000, this name at 1500 and a blank of 50 give p1 of 1100, so 22 blanks
        // follow. Sizes are padded the same way with 9 blanks.
        const long p1 = RoundTwips(static_cast<double>(n - nameWidths[k] + 12 * b));
        const long p2 = RoundTwips(static_cast<double>(s - sizeWidths[k] + 9 * b));
        std::string row = names[k];
        row.append(static_cast<std::size_t>(std::max(0L, p1 / b)), ' ');
        row += sizeTexts[k];
        row.append(static_cast<std::size_t>(std::max(0L, p2 / b)), ' ');
        row += FileListDateDisplay(list.FileListDates[k]);
        layout.rows.push_back(std::move(row));
    }

    const long l = box.width;
    // With n of 2000, s of 400 and b of 50, h0 is 2790 and h1 is 3640.
    const long h0 = RoundTwips(12.0 * b + (n + 240) - 50);
    const long h1 = RoundTwips(9.0 * b + (s + h0));
    layout.headerTop = box.top - box.headerHeight - 5;
    FileListHeader& head0 = layout.headers[0];
    FileListHeader& head1 = layout.headers[1];
    FileListHeader& head2 = layout.headers[2];
    head0 = {true, h0 >= 2000 ? "Path and File Name" : "Name", box.left, h0 < l ? h0 : l};
    head1.caption = "Size";
    // The size header is placed only when the name header ends inside the box width. At 300 twips
    // or less it stays hidden and the name header takes the whole width.
    if (h0 < l) {
        head1.left = head0.left + head0.width;
        head1.width = (h1 < l ? h1 : l) - h0;
        head1.visible = head1.width > 300;
        if (!head1.visible) head0.width = l;
    }
    // h1 always exceeds h0, so the size header has been placed whenever this runs. The date header
    // ends at the box width plus 240 twips.
    if (h1 < l) {
        head2.left = head1.left + head1.width;
        head2.width = l - head2.left + 240;
        head2.visible = true;
        head2.caption = head2.width >= 900 ? "Modified" : "";
    }
    // A name-only list overrides all header places with fixed widths.
    if (layout.nameOnly) {
        layout.listBoxWidth = 9940;
        layout.listFormWidth = 10540;
        head0 = {true, "File Name", box.left, layout.listBoxWidth};
        head1.visible = false;
        head2.visible = false;
    }
    return layout;
}

std::string FileListSummary(const FileListCells& list, int rowCount) {
    std::string total = std::to_string(list.FileListTotalBytes);
    return "Private Folder <" + NameInText(list.FileListFolderName) + "> :   " + std::to_string(rowCount) +
           " file" + PluralS(rowCount) + "  -  " + FormatThousands(total) + " bytes";
}

std::string FileListSelectionStatus(int selected) {
    // No selection gives 30 blanks rather than an empty tail.
    if (selected < 1) return std::string(30, ' ');
    return "  -  " + std::to_string(selected) + " file" + PluralS(selected) + " selected";
}

}  // namespace dorvane
