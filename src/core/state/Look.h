#pragma once
// The look part of the shared state (see core/State.h).

#include "core/state/Color.h"

namespace dorvane {

// Colours, sizes and fixed values set once at start-up, and the state derived from the settings.
struct Look {
    bool TrayModeActive = false;
    Color BackgroundColor = Rgb(167, 187, 184);
    Color BackgroundTextColor = Rgb(0, 0, 0);
    int DefaultBackgroundRed = 167;
    int DefaultBackgroundGreen = 187;
    int DefaultBackgroundBlue = 184;
    Color ButtonFaceColor = Rgb(240, 240, 240);
    Color HoverColor = Rgb(255, 255, 255);
    Color DialogHoverColor = Rgb(255, 255, 248);
    Color ControlBackColor = Rgb(255, 255, 255);
    Color ArchiveBarColor = Rgb(0, 0, 128);
    Color ListBarColor = Rgb(255, 220, 90);
    Color SaveBarColor = Rgb(220, 0, 0);
    Color RestoreBarColor = Rgb(30, 150, 100);
    int BarSegmentHeight = 170;
    int BarWidth = 0;
    int MainFormWidth = 8670;
    int MainFormHeight = 5000;
    int MainFormLeft = 0;
    int MainFormTop = 0;
    int LastWindowLeft = 0;
    int LastWindowTop = 0;
    int ButtonSpacing = 700;
    int PlainFileAttributes = 160;
    int MaxFolderFiles = 16000;
    int MaxFolderDirs = 600;
};

}  // namespace dorvane
