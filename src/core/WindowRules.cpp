/*
 * Plain helpers for window geometry and colour: rounding twips to pixels, black or white text
 * chosen from a background's summed components, a fixed table from topmost codes to window names,
 * and a hit test.
 */
#include "core/WindowRules.h"

#include <array>
#include <cmath>
#include <utility>

namespace dorvane {

int TwipsToPixels(long twips) {
    // The division is done in double so lround takes the nearest pixel: 22 twips is 1.47 and gives
    // 1, while 23 twips is 1.53 and gives 2.
    return static_cast<int>(std::lround(static_cast<double>(twips) / TwipsPerPixel));
}

Color BackgroundTextColorFor(Color background) {
    // The three low bytes are summed, from 0 to 765: a grey of 128 in each sums to 384 and gets
    // white text, while 129 in each sums to 387 and gets black.
    const int sum = static_cast<int>(background & 0xFF) + static_cast<int>((background >> 8) & 0xFF) +
                    static_cast<int>((background >> 16) & 0xFF);
    return sum < 385 ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
}

void SetBackgroundColors(const Settings& settings, Look& look) {
    look.BackgroundColor = Rgb(settings.BackgroundRed, settings.BackgroundGreen, settings.BackgroundBlue);
    // Derived from the colour just set, so the two stay matched.
    look.BackgroundTextColor = BackgroundTextColorFor(look.BackgroundColor);
}

std::string_view TopmostFormName(int formCode) {
    static constexpr std::array<std::pair<int, std::string_view>, 23> codes{{
        {1, "FormBackup"},
        {2, "FormShowLog"},
        {3, "FormWait"},
        {4, "FormHelp"},
        {5, "FileSelectionList"},
        {6, "ArchiveKindChoice"},
        {7, "InputFileChoice"},
        {8, "FormPassword"},
        {10, "FormAbout"},
        {11, "PasswordUseChoice"},
        {12, "FormEnter"},
        {13, "FormDrive"},
        {14, "FormList"},
        {15, "FormMessage"},
        {16, "FormLoad"},
        {17, "FormMemoryStatus"},
        {18, "FormAdministrator"},
        {19, "FormBackground"},
        {20, "DroppedFilesChoice"},
        {21, "DroppedFileList"},
        {22, "TransferChoice"},
        {23, "FormMemo"},
        {25, "FormWipe"},
    }};
    // A linear scan over the 23 entries; a code with no entry falls through to the empty view.
    for (const auto& [code, name] : codes) {
        if (code == formCode) return name;
    }
    return {};
}

bool CursorInsideWindow(int x, int y, int left, int top, int width, int height, int topMargin) {
    return left <= x && x <= left + width && top + topMargin <= y && y <= top + height;
}

}  // namespace dorvane
