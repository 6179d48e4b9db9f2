#pragma once
// What the file list window shows of a listed data file, without the window: the sort of the
// file list cells by a column, the rows with their names shortened by measured width, the column
// headers' captions and places, and the caption. Widths are twips of the window's font.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/state/FileListCells.h"

namespace dorvane {

enum FileListColumn : int { ColumnName = 0, ColumnSize = 1, ColumnDate = 2 };

// Sorts the first rowCount rows of every cell array together by the column, descending when
// SortDescending is set and ascending otherwise, then flips SortDescending. Equal keys may end in
// any order. Names and dates compare byte by byte, sizes by their numeric value.
void SortFileList(FileListCells& list, int column, int rowCount);

// The numeric value of a size text: its leading digits (0 when it starts with none).
double SizeTextValue(const std::string& text);

// "May  5,  2003    9.05" of a date text "200305059.05".
std::string FileListDateDisplay(const std::string& dateText);

// The width of a text in twips, rounded to a whole number.
using MeasureTwips = std::function<long(const std::string& text)>;

struct FileListHeader {
    bool visible = false;
    std::string caption;
    long left = 0;
    long width = 0;
};

struct FileListLayout {
    std::vector<std::string> rows;  // rows 1..n as entries 0..n-1
    // The same rows cut into name, size and date, for a list that draws each under its header
    // (blanks line columns up only in a font whose characters are all as wide as a blank).
    std::vector<std::array<std::string, 3>> cells;
    bool nameOnly = false;  // only bare file names, under one "File Name" header
    FileListHeader headers[3];
    long headerTop = 0;
    long listFormWidth = 10440;  // the window's and the list's widths to apply
    long listBoxWidth = 9855;
};

// The list's place on the window, in twips.
struct FileListBox {
    long left = 240;
    long top = 600;
    long width = 9855;
    long headerHeight = 255;
};

// The rows and headers for the first rowCount rows as they stand in the cells.
FileListLayout LayOutFileList(const FileListCells& list, int rowCount, const MeasureTwips& measure,
                              const FileListBox& box);

// "Private Folder <Docs> :   12 files  -  1,234,567 bytes".
std::string FileListSummary(const FileListCells& list, int rowCount);
// The caption's tail: "  -  3 files selected", or 30 blanks when none is.
std::string FileListSelectionStatus(int selected);

}  // namespace dorvane
